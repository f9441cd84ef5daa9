#include "SpeedButton.h"

namespace quillane {

// Qt's push button already centres icon and caption together with a 4-pixel
// gap and draws the icon's disabled form when the button is disabled.
SpeedButton::SpeedButton(const QIcon& icon, const QString& caption, QWidget* parent) : QPushButton(icon, caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setDefault(false);
    setIconSize(QSize(20, 20));
}

}  // namespace quillane
