#pragma once
// The actions on the save folder and on the last saved picture.

#include "Controls.h"
#include "Services.h"

namespace quillane {

/// "Open Directory": the Downloads folder path when CheckBox3 is checked (an
/// EOSError from the user name leaves, and nothing opens), else ".\".
void OpDirClick(MainWindowControls& ui, Services& services);

/// "Open Picture": asks the shell to open ui.LastSuccessDownloaded unchanged.
void Button2Click(MainWindowControls& ui, Services& services);

/// "Delete File": deletes the file at ui.LastSuccessDownloaded when one exists,
/// then disables "Delete File" and "Open Picture" whatever happened.
void Button3Click(MainWindowControls& ui, Services& services);

}  // namespace quillane
