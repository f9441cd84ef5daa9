#pragma once
// Choosing the file a picture is saved to.

#include "platform/Text.h"

#include <functional>

namespace quillane {

/// The title made safe as a plain file name: each of U+0000..U+001F \ / : * ?
/// " < > | becomes "_", and a title whose name part (before its first ".",
/// trailing spaces ignored) is a reserved device name (CON, PRN, AUX, NUL,
/// COM1..COM9, LPT1..LPT9, any case) gets "_" in front. Nothing else changes.
String SafeTitle(StringView title);

/// Rule 1: SafeTitle(title) + ".jpg" (or another extension, such as ".webp").
String DefaultFileName(StringView title, StringView extension = u".jpg");

/// "C:\Users\" + userName + "\Downloads\".
String DownloadsFolderPath(StringView userName);

/// Rules 1 to 3. With the title-name option off, every N from 1000 down to 1 is
/// tested with fileExists(folder + "image<N>.jpg") and the lowest free one is
/// kept; when all are taken the default name stays. With the Downloads option
/// on, the Downloads folder path is put in front. Another `extension` than
/// ".jpg" stands in the numbered names and the title's name alike.
String ChooseFileName(StringView title, bool titleNameOption, bool downloadsOption,
                      StringView downloadsFolderPath,
                      const std::function<bool(const String&)>& fileExists, StringView extension = u".jpg");

}  // namespace quillane
