#include "SizedFilesIconEngine.h"

#include "PictureFile.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace quillane {

namespace {

qint64 Area(const QSize& size)
{
    return qint64(size.width()) * size.height();
}

// The N of a file named `name-N.ext`, or 0. Read by hand: a regular
// expression costs more to compile than the whole icon does until drawn.
int SizeInName(const QString& file)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot <= 0 || file.indexOf(u'/', dot) >= 0) return 0;
    const qsizetype dash = file.lastIndexOf(u'-', dot - 1);
    if (dash < 0 || dot - dash - 1 < 1 || dot - dash - 1 > 5) return 0;
    int pixels = 0;
    for (qsizetype i = dash + 1; i < dot; ++i) {
        if (file[i] < u'0' || file[i] > u'9') return 0;
        pixels = pixels * 10 + (file[i].unicode() - u'0');
    }
    return pixels;
}

}  // namespace

SizedFilesIconEngine::SizedFilesIconEngine(const QStringList& files)
{
    for (const QString& file : files) {
        if (const int pixels = SizeInName(file); pixels > 0) m_entries.push_back({file, pixels, QIcon()});
    }
}

SizedFilesIconEngine::Entry* SizedFilesIconEngine::bestFor(const QSize& size)
{
    const qint64 wanted = Area(size);
    Entry* best = nullptr;
    for (Entry& entry : m_entries) {
        if (!best) {
            best = &entry;
            continue;
        }
        const qint64 area = qint64(entry.pixels) * entry.pixels;
        const qint64 bestArea = qint64(best->pixels) * best->pixels;
        const bool bothCover = std::min(area, bestArea) >= wanted;
        // Between equal sizes the later file wins, as among files added to a QIcon.
        if (bothCover ? area <= bestArea : area >= bestArea) best = &entry;
    }
    return best;
}

QPixmap SizedFilesIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    while (Entry* entry = bestFor(size)) {
        if (entry->decoded.isNull()) {
            const QPixmap decoded = QPixmap::fromImage(ReadPictureFile(entry->file));
            if (decoded.isNull()) {
                m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
                continue;
            }
            entry->decoded = QIcon(decoded);
        }
        // Device pixels are asked for here already: no second scaling by the
        // screen's ratio.
        return entry->decoded.pixmap(size, 1.0, mode, state);
    }
    return {};
}

QSize SizedFilesIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    const Entry* entry = bestFor(size);
    if (!entry) return {};
    QSize actual(entry->pixels, entry->pixels);
    if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

void SizedFilesIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QString SizedFilesIconEngine::key() const
{
    return QStringLiteral("SizedFilesIconEngine");
}

QIconEngine* SizedFilesIconEngine::clone() const
{
    return new SizedFilesIconEngine(*this);
}

QList<QSize> SizedFilesIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    // The files are all of the Normal mode and the Off state, as added by file.
    QList<QSize> sizes;
    if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
    for (const Entry& entry : m_entries) sizes.push_back(QSize(entry.pixels, entry.pixels));
    return sizes;
}

bool SizedFilesIconEngine::isNull()
{
    return m_entries.empty();
}

}  // namespace quillane
