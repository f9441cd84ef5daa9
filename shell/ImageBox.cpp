#include "ImageBox.h"

#include <QPainter>

namespace quillane {

ImageBox::ImageBox(Fit fit, QWidget* parent) : QWidget(parent), m_fit(fit)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageBox::setPixmap(const QPixmap& pixmap)
{
    m_pendingFile.clear();
    m_pixmap = pixmap;
    update();
}

void ImageBox::setPictureFile(const QString& fileName)
{
    m_pendingFile = fileName;
    m_pixmap = QPixmap();
    update();
}

const QPixmap& ImageBox::pixmap() const
{
    // The built-in pictures are far larger than their controls, and most of
    // the controls showing them start hidden: decoding waits for first use.
    if (!m_pendingFile.isEmpty()) {
        m_pixmap = QPixmap(m_pendingFile);
        m_pendingFile.clear();
    }
    return m_pixmap;
}

QRect ImageBox::pictureRect() const
{
    if (pixmap().isNull()) return {};
    if (m_fit == Fit::Stretch) return rect();
    QSize size = m_pixmap.deviceIndependentSize().toSize();
    if (size.width() > width() || size.height() > height()) size = size.scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    return target;
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (pixmap().isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_pixmap);
}

}  // namespace quillane
