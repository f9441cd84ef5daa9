/*
 * Keeps two check-box options as empty marker files and the main window's position as a two-line
 * text file, all in the settings folder. SyncMarker and WritePosition write them; RestoreSettings
 * reads them back and drives the window only through the RestoreTarget callbacks. The settings
 * folder is created only as the last step of a restore.
 */
#include "SettingsStore.h"

#include "platform/Convert.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace quillane {

namespace {

String InSettingsFolder(StringView name)
{
    // kSettingsFolder ends with a backslash, so the name is appended directly with no separator
    // added.
    return String(kSettingsFolder) + String(name);
}

}  // namespace

void SyncMarker(StringView markerName, bool checked)
{
    const String path = InSettingsFolder(markerName);
    if (checked) {
        TextFile marker(path);
        marker.Rewrite();
        marker.Close();
    } else if (FileExists(path)) {
        RemoveFile(path);
    }
}

void WritePosition(int left, int top)
{
    TextFile position(InSettingsFolder(kPositionFile));
    position.Rewrite();
    position.WriteLine(left);
    position.WriteLine(top);
    position.Close();
}

void RestoreSettings(const RestoreTarget& target)
{
    const String positionPath = InSettingsFolder(kPositionFile);
    if (FileExists(positionPath)) {
        // The file object closes itself when a step below raises.
        TextFile position(positionPath);
        position.Reset();
        const String left = position.ReadLine();
        // Left is applied before the second line is read, so a bad or missing Top line still
        // leaves the window moved horizontally.
        target.setLeft(StrToInt(left));
        const String top = position.ReadLine();
        target.setTop(StrToInt(top));
        position.Close();
    }
    // Switching a box on runs its handler, which rewrites that marker; dwnfld is handled before
    // vidname.
    if (FileExists(InSettingsFolder(kDownloadsMarker))) target.switchCheckBox3On();
    if (FileExists(InSettingsFolder(kTitleNameMarker))) target.switchCheckBox1On();
    if (!DirectoryExists(kSettingsFolder)) CreateDir(kSettingsFolder);
}

}  // namespace quillane
