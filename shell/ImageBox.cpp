/*
 * Shows one picture in a widget and puts off the costly work until it is needed. pictureRect
 * places the picture by its size, which for a pending file comes from the file's header.
 * paintEvent measures how many device pixels that place covers, and sourceFor uses that count to
 * pick a rendition file of exactly that size, or else the full picture, decoded on first use. The
 * mutable caches m_pixmap, m_size and m_rendition are filled by const calls, and each setter
 * resets them.
 */
#include "ImageBox.h"

#include "PictureFile.h"

#include <QFile>
#include <QPainter>

#include <cmath>

namespace quillane {

namespace {

// The device pixels `rect` covers under `painter`, or an invalid size when
// they are not whole pixels or the painter rotates or shears.
QSize DevicePixels(const QPainter& painter, const QRect& rect)
{
    const QTransform& transform = painter.deviceTransform();
    // Only identity, translation and scaling pass; under a rotation, shear or projection the
    // picture's place does not match a rectangle of device pixels.
    if (transform.type() > QTransform::TxScale) return {};
    const QSizeF size = transform.mapRect(QRectF(rect)).size();
    const double width = std::round(size.width());
    const double height = std::round(size.height());
    // For example, a 24 by 24 place at ratio 1.25 covers exactly 30 by 30 pixels, but a 25 by 25
    // place covers 31.25, so the result is invalid and the full picture is scaled.
    if (std::abs(size.width() - width) > 1e-6 || std::abs(size.height() - height) > 1e-6) return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QString RenditionFile(const QString& file, int pixels)
{
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype slash = file.lastIndexOf(u'/');
    // A name with no extension, or whose only dot is in a folder or starts the name, has no
    // rendition; ":/img/logo.png" at 32 gives ":/img/logo-32.png", while "dir.x/logo" gives an
    // empty name.
    if (dot <= slash + 1) return {};
    return file.left(dot) + u'-' + QString::number(pixels) + file.mid(dot);
}

}  // namespace

ImageBox::ImageBox(Fit fit, QWidget* parent) : QWidget(parent), m_fit(fit)
{
    setFocusPolicy(Qt::NoFocus);
}

ImageBox::ImageBox(QWidget* parent) : ImageBox(Fit::Stretch, parent) {}

void ImageBox::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

void ImageBox::setPixmap(const QPixmap& pixmap)
{
    m_file.clear();
    m_pixmap = pixmap;
    // deviceIndependentSize divides by the pixmap's pixel ratio, so a 64 by 64 pixmap at ratio 2
    // is placed as 32 by 32.
    m_size = pixmap.deviceIndependentSize().toSize();
    m_rendition.reset();
    update();
}

void ImageBox::setPictureFile(const QString& fileName)
{
    m_file = fileName;
    // An empty optional marks the file as pending; the member's initial null pixmap means a new
    // box has no picture at all.
    m_pixmap.reset();
    m_size.reset();
    m_rendition.reset();
    update();
}

const QPixmap& ImageBox::pixmap() const
{
    // The built-in pictures are far larger than their controls, and most of
    // the controls showing them start hidden: decoding waits for first use.
    if (!m_pixmap) m_pixmap = QPixmap::fromImage(ReadPictureFile(m_file));
    return *m_pixmap;
}

QSize ImageBox::pictureSize() const
{
    // Placing the picture must not decode it: drawing may take a rendition.
    if (!m_size) m_size = m_pixmap ? m_pixmap->deviceIndependentSize().toSize() : PictureFileSize(m_file);
    // Once decoding has failed, the header's size no longer counts, and the picture loses its
    // place.
    if (m_pixmap && m_pixmap->isNull()) return {};
    return m_size->isValid() ? *m_size : QSize();
}

QRect ImageBox::pictureRect() const
{
    QSize size = pictureSize();
    if (size.isEmpty()) return {};
    if (m_fit == Fit::Stretch) return rect();
    // The picture is only ever shrunk: in a 100 by 50 control, a 200 by 200 picture becomes 50 by
    // 50, centred at x 25, while a 40 by 30 picture keeps its size.
    if (size.width() > width() || size.height() > height()) size = size.scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    return target;
}

const QPixmap& ImageBox::sourceFor(QSize pixels) const
{
    // Renditions are square and come only from a file, so a decoded picture, an invalid size or a
    // non-square size goes straight to the full picture.
    if (m_file.isEmpty() || !pixels.isValid() || pixels.width() != pixels.height()) return pixmap();
    if (!m_rendition || m_rendition->pixels != pixels) {
        // Only one size is cached; a rendition that is missing or has the wrong size is cached as
        // null, so its file is not looked for again at that size.
        m_rendition = Rendition{pixels, QPixmap()};
        const QString file = RenditionFile(m_file, pixels.width());
        if (!file.isEmpty() && QFile::exists(file)) {
            const QPixmap rendition = QPixmap::fromImage(ReadPictureFile(file));
            if (rendition.size() == pixels) m_rendition->pixmap = rendition;
        }
    }
    return m_rendition->pixmap.isNull() ? pixmap() : m_rendition->pixmap;
}

void ImageBox::paintEvent(QPaintEvent*)
{
    const QRect target = pictureRect();
    if (target.isEmpty()) return;
    QPainter painter(this);
    // When DevicePixels returns an invalid size, sourceFor falls back to the full picture.
    const QPixmap& source = sourceFor(DevicePixels(painter, target));
    if (source.isNull()) return;
    // Smoothing matters when the full picture is scaled; a rendition of the exact size is drawn
    // pixel for pixel anyway.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, source);
}

}  // namespace quillane
