/*
 * Draws a held JPEG stretched over the whole widget, decoding it on the first paint and caching
 * the result until setPicture replaces the picture. A failed decode caches a null image, so it is
 * not retried on each paint.
 */
#include "PreviewImage.h"

#include <QPainter>

namespace quillane {

PreviewImage::PreviewImage(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PreviewImage::setPicture(const JpegPicture& picture)
{
    m_picture = picture;
    m_decoded.reset();
    update();
}

QImage PreviewImage::drawnImage()
{
    if (m_picture.Empty()) return {};
    if (!m_decoded) {
        // Decoding runs inside a paint event: nothing may escape into Qt.
        try {
            const RgbImage rgb = m_picture.DecodeToCover(width(), height());
            // copy() gives the image its own pixels, since rgb's buffer is freed when this block
            // ends.
            m_decoded = QImage(rgb.rgb.data(), rgb.width, rgb.height, rgb.width * 3, QImage::Format_RGB888).copy();
        } catch (...) {
            m_decoded = QImage();
        }
    }
    return *m_decoded;
}

void PreviewImage::paintEvent(QPaintEvent*)
{
    const QImage image = drawnImage();
    if (image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
}

}  // namespace quillane
