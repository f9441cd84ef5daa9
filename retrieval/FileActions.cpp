#include "FileActions.h"

#include "FileNaming.h"
#include "LastSuccessDownloaded.h"

namespace quillane {

void OpDirClick(MainWindowControls& ui, Services& services)
{
    const String target = ui.CheckBox3Checked() ? DownloadsFolderPath(services.UserName()) : String(u".\\");
    services.ShellOpen(target);
}

void Button2Click(MainWindowControls&, Services& services)
{
    services.ShellOpen(LastSuccessDownloaded);
}

void Button3Click(MainWindowControls& ui, Services& services)
{
    if (services.FileExists(LastSuccessDownloaded)) services.RemoveFile(LastSuccessDownloaded);
    ui.SetSpeedButton4Enabled(false);
    ui.SetSpeedButton3Enabled(false);
}

}  // namespace quillane
