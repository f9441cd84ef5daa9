#include "CarbonTheme.h"

#include "DefaultReport.h"
#include "Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

#include <functional>
#include <vector>

namespace quillane {

namespace {

struct Theme {
    QString name;
    std::function<void(QApplication&)> apply;
};

const std::vector<Theme>& Themes()
{
    static const std::vector<Theme> themes{{QStringLiteral("Carbon"), ApplyCarbonTheme}};
    return themes;
}

class CarbonStyle : public QProxyStyle {
public:
    CarbonStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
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
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x4e, 0x55));
    return p;
}

}  // namespace

QStringList ThemeNames()
{
    QStringList names;
    for (const Theme& theme : Themes()) names << theme.name;
    return names;
}

bool ApplyTheme(QApplication& app, const QString& name)
{
    for (const Theme& theme : Themes()) {
        if (theme.name.compare(name, Qt::CaseInsensitive) == 0) {
            theme.apply(app);
            return true;
        }
    }
    ShowMessage({ApplicationTitle(), QStringLiteral("Style '%1' not found").arg(name), QMessageBox::Critical,
                 QMessageBox::Close, nullptr});
    return false;
}

void ApplyCarbonTheme(QApplication& app)
{
    app.setStyle(new CarbonStyle);
    app.setPalette(CarbonPalette());
    QFile sheet(QStringLiteral(":/theme/carbon.qss"));
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text)) app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

}  // namespace quillane
