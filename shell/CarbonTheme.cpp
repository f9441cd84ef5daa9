/*
 * Applies visual themes by name from a fixed table. ApplyTheme looks the name up without regard to
 * case and runs the matching entry's apply function; an unknown name shows an error box and
 * changes nothing. The single entry, Carbon, installs a proxy over the Fusion style that shortens
 * the tooltip delay and paints its own check box indicator, sets a dark palette, and loads a style
 * sheet from the resources when that resource opens.
 */
#include "CarbonTheme.h"

#include "DefaultReport.h"
#include "Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>
#include <QProxyStyle>
#include <QStyleFactory>

#include <functional>
#include <vector>

namespace quillane {

namespace {

// A name, compared case-insensitively, and the function that installs the theme on the
// application.
struct Theme {
    QString name;
    std::function<void(QApplication&)> apply;
};

const std::vector<Theme>& Themes()
{
    // Built once, on first use; the lookup goes in this order, so the first matching name wins.
    static const std::vector<Theme> themes{{QStringLiteral("Carbon"), ApplyCarbonTheme}};
    return themes;
}

class CarbonStyle : public QProxyStyle {
public:
    // Fusion, made by the style factory, becomes the base style; QProxyStyle takes ownership of
    // it.
    CarbonStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        // Tooltips wake after 500 ms; every other hint is passed to Fusion.
        if (hint == SH_ToolTip_WakeUpDelay) return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // Fusion frames its check boxes in a shade of the window colour, which
    // vanishes on a dark window; these are drawn with a visible edge instead.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        // Only the check box indicator is drawn here; every other primitive goes to Fusion.
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPalette& pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        const bool on = option->state & State_On;
        const bool partial = option->state & State_NoChange;
        // The half-pixel inset puts the 1-pixel pen on pixel centres: a 14 x 14 rect gives a box
        // at (0.5, 0.5) of size 13 x 13.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);

        // Saved and restored so that the pen, brush and antialiasing set here do not reach later
        // drawing.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor edge = (option->state & State_MouseOver) && enabled ? pal.color(QPalette::Highlight) : QColor(0x7a, 0x80, 0x89);
        // A disabled box always takes the Mid edge, overriding both the hover highlight and the
        // fixed colour.
        if (!enabled) edge = pal.color(QPalette::Mid);
        // A checked or partial box that is disabled fills with Base, and its mark uses the
        // disabled text colour instead.
        const QColor fill = (on || partial) && enabled ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        painter->setPen(QPen(edge, 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 2, 2);
        if (on || partial) {
            const QColor mark = enabled ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Disabled, QPalette::Text);
            painter->setPen(QPen(mark, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            const qreal w = box.width(), h = box.height();
            const QPointF o = box.topLeft();
            // The partial state wins when both flags are set, and it draws a flat dash from 25% to
            // 75% of the width.
            if (partial) {
                painter->drawLine(o + QPointF(w * 0.25, h * 0.5), o + QPointF(w * 0.75, h * 0.5));
            } else {
                // The tick's points are fractions of the box: on a 13-pixel box they sit at (2.86,
                // 6.76), (5.46, 9.36) and (10.14, 3.9) from its corner.
                const QPointF tick[] = {o + QPointF(w * 0.22, h * 0.52), o + QPointF(w * 0.42, h * 0.72), o + QPointF(w * 0.78, h * 0.3)};
                painter->drawPolyline(tick, 3);
            }
        }
        painter->restore();
    }
};

QPalette CarbonPalette()
{
    const QColor window(0x26, 0x28, 0x2c);
    const QColor base(0x1b, 0x1c, 0x1f);
    const QColor button(0x34, 0x37, 0x3c);
    const QColor text(0xe4, 0xe6, 0xea);
    const QColor dimmed(0x7c, 0x80, 0x87);
    const QColor accent(0x3d, 0x8e, 0xd6);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // Alternate rows are the window colour made 12% lighter.
    p.setColor(QPalette::AlternateBase, window.lighter(112));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, dimmed);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, QColor(0x4a, 0x4e, 0x55));
    p.setColor(QPalette::Dark, QColor(0x16, 0x17, 0x19));
    p.setColor(QPalette::Shadow, QColor(0x0c, 0x0c, 0x0d));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent.lighter(130));
    p.setColor(QPalette::LinkVisited, accent.lighter(110));
    p.setColor(QPalette::ToolTipBase, button);
    p.setColor(QPalette::ToolTipText, text);

    const QColor disabledText(0x68, 0x6c, 0x73);
    // The four text roles share one disabled colour; disabled buttons take the window colour.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x4e, 0x55));
    return p;
}

}  // namespace

bool ApplyTheme(QApplication& app, const QString& name)
{
    for (const Theme& theme : Themes()) {
        if (theme.name.compare(name, Qt::CaseInsensitive) == 0) {
            theme.apply(app);
            return true;
        }
    }
    // The box has no owner.
    ShowMessage({ApplicationTitle(), QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Critical,
                 QMessageBox::Close, nullptr});
    return false;
}

void ApplyCarbonTheme(QApplication& app)
{
    // QApplication takes ownership of the style object.
    app.setStyle(new CarbonStyle);
    app.setPalette(CarbonPalette());
    QFile sheet(QStringLiteral(":/theme/carbon.qss"));
    // When the resource does not open, no style sheet is set; the style and palette above still
    // apply.
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text)) app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

}  // namespace quillane
