#pragma once
// The settings store: two options as marker files and the main window's
// position as a two-line text file, in the settings folder
// "C:\ProgramData\JUB\". Nothing here catches an error: a failed step raises
// EInOutError (or EConvertError for a position line that is no integer) and
// ends the operation at that point. Every file opened is closed on every path.

#include "platform/Text.h"

#include <functional>

namespace quillane {

inline constexpr char16_t kSettingsFolder[] = u"C:\\ProgramData\\JUB\\";
inline constexpr char16_t kTitleNameMarker[] = u"vidname";  // CheckBox1
inline constexpr char16_t kDownloadsMarker[] = u"dwnfld";   // CheckBox3
inline constexpr char16_t kPositionFile[] = u"oldposition";

/// Makes the marker file match the box: on creates it empty (or cuts it to
/// zero length), open and close each tested; off deletes it when a file exists
/// there, the outcome not examined.
void SyncMarker(StringView markerName, bool checked);

/// Writes Left and Top, each in decimal followed by CR LF, nothing else.
void WritePosition(int left, int top);

/// What the restore changes on the main window, in the order it does so.
struct RestoreTarget {
    std::function<void(int)> setLeft;
    std::function<void(int)> setTop;
    /// Switches CheckBox3 on; its handler then writes its marker again.
    std::function<void()> switchCheckBox3On;
    /// Switches CheckBox1 on; likewise.
    std::function<void()> switchCheckBox1On;
};

/// The restore steps, in order: the position (Left set before line 2 is read),
/// CheckBox3 when "dwnfld" is a file, CheckBox1 when "vidname" is a file, then
/// the settings folder created when no folder exists there.
void RestoreSettings(const RestoreTarget& target);

}  // namespace quillane
