#pragma once
// The About window: title "About", client 411 x 197, a fixed dialog frame with
// a close button only. Owned by the main window: no taskbar entry, stays in
// front of it. Closing it only hides it. Nothing on it reacts to input.
// Its labels are sized to their texts by the first ShowAbout, not when it is
// made.

#include "ui_About_u.h"

#include <QWidget>

namespace quillane {

/// The seven controls are the members of Ui::TAbout (About_u.ui), by their names.
class TAbout : public QWidget, public Ui::TAbout {
    Q_OBJECT
public:
    explicit TAbout(QWidget* owner);

private:
    friend void ShowAbout(TAbout& about, const QWidget& mainWindow);
    bool m_placed = false;
};

/// Shows the About window modeless, brings it to the front and activates it;
/// an About window already visible is only brought to the front. The first
/// showing sizes its labels to their texts and places the window by
/// FirstAboutPlace over the main window, within the work area of the main
/// window's screen; later showings leave it where it was last.
void ShowAbout(TAbout& about, const QWidget& mainWindow);

}  // namespace quillane
