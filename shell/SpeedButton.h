#pragma once

#include <QPushButton>

namespace quillane {

/// A push button worked with the mouse only: it never takes the focus, is
/// never a default button, and shows a 20 x 20 icon left of its caption, both
/// centred together with 4 pixels between; a disabled button greys both.
class SpeedButton : public QPushButton {
    Q_OBJECT
public:
    SpeedButton(const QIcon& icon, const QString& caption, QWidget* parent = nullptr);
};

}  // namespace quillane
