#include "ImageBox.h"

#include <QPainter>

namespace quillane {

ImageBox::ImageBox(Fit fit, QWidget* parent) : QWidget(parent), m_fit(fit)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageBox::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

QRect ImageBox::pictureRect() const
{
    if (m_pixmap.isNull()) return {};
    if (m_fit == Fit::Stretch) return rect();
    QSize size = m_pixmap.deviceIndependentSize().toSize();
    if (size.width() > width() || size.height() > height()) size = size.scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    return target;
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_pixmap);
}

}  // namespace quillane
