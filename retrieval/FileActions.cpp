/*
 * Runs the folder and saved-picture buttons: each reads window state from the controls and hands a
 * path to the shell or disk services.
 */
#include "FileActions.h"

#include "FileNaming.h"

namespace quillane {

void OpDirClick(MainWindowControls& ui, Services& services)
{
    // For a user name U the target is C:\Users\U\Downloads\.
    const String target = ui.CheckBox3Checked() ? DownloadsFolderPath(services.UserName()) : String(u".\\");
    services.ShellOpen(target);
}

void Button2Click(MainWindowControls& ui, Services& services)
{
    services.ShellOpen(ui.LastSuccessDownloaded);
}

void Button3Click(MainWindowControls& ui, Services& services)
{
    if (services.FileExists(ui.LastSuccessDownloaded)) services.RemoveFile(ui.LastSuccessDownloaded);
    ui.SetSpeedButton4Enabled(false);
    ui.SetSpeedButton3Enabled(false);
}

}  // namespace quillane
