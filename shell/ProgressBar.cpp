#include "ProgressBar.h"

#include <QPainter>

#include <algorithm>

namespace quillane {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ProgressBar::SetMax(int max)
{
    m_max = std::max(max, 0);
    m_position = std::clamp(m_position, 0, m_max);
    update();
}

void ProgressBar::SetPosition(int position)
{
    m_position = std::clamp(position, 0, m_max);
    update();
}

void ProgressBar::SetState(ProgressState state)
{
    m_state = state;
    update();
}

double ProgressBar::FillRatio() const
{
    return m_max > 0 ? static_cast<double>(m_position) / m_max : 0.0;
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(pal.color(QPalette::Mid));
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawRect(outer);

    const QRect inner = rect().adjusted(2, 2, -2, -2);
    const int filled = static_cast<int>(inner.width() * FillRatio() + 0.5);
    if (filled <= 0) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::Highlight));
    painter.drawRect(QRect(inner.left(), inner.top(), filled, inner.height()));
}

}  // namespace quillane
