#include "ProgressBar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>

namespace quillane {

namespace {

// What assistive technology reads of a bar: the role of a progress bar, and
// its range and position as a value that only the program sets.
class AccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleProgressBar(ProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // A reader speaks the value as a share of the whole, as for any bar.
        if (t == QAccessible::Value) return QStringLiteral("%1%").arg(qRound(Bar().FillRatio() * 100));
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return Bar().Position(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Bar().Max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    const ProgressBar& Bar() const { return *static_cast<const ProgressBar*>(widget()); }
};

QAccessibleInterface* AccessibleProgressBarFor(const QString&, QObject* object)
{
    auto* bar = qobject_cast<ProgressBar*>(object);
    return bar ? new AccessibleProgressBar(bar) : nullptr;
}

}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleProgressBarFor), true);
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::NoFocus);
}

void ProgressBar::SetMax(int max)
{
    m_max = std::max(max, 0);
    m_position = std::clamp(m_position, 0, m_max);
    ValueChanged();
}

void ProgressBar::SetPosition(int position)
{
    m_position = std::clamp(position, 0, m_max);
    ValueChanged();
}

void ProgressBar::ValueChanged()
{
    update();
    // Told only while assistive technology listens.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_position);
        QAccessible::updateAccessibility(&event);
    }
}

void ProgressBar::SetState(ProgressState state)
{
    // Nothing to repaint: the state does not change the drawing.
    m_state = state;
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
