#pragma once
// Choosing the file a picture is saved to.

#include "platform/NameLimit.h"
#include "platform/Text.h"

#include <functional>

namespace quillane {

/// The title made safe as a plain file name: each of U+0000..U+001F \ / : * ?
/// " < > | becomes "_", and a title whose name part (before its first ".",
/// trailing spaces ignored) is a reserved device name (CON, PRN, AUX, NUL,
/// COM1..COM9, LPT1..LPT9, any case) gets "_" in front. Nothing else changes.
String SafeTitle(StringView title);

/// The length of `name` in the units of `unit`: UTF-16 units, or the bytes of
/// its UTF-8 with a lone surrogate as U+FFFD (three bytes), as the name is
/// handed to the system.
std::size_t NameLength(StringView name, NameLimit::Unit unit);

/// `safeTitle` (a SafeTitle result) shortened at its end so that it and
/// `extension` together take at most limit.size units; unchanged when they
/// fit. The cut falls on a grapheme boundary (Graphemes.h): never inside a
/// UTF-8 sequence or a surrogate pair, a combining sequence, a ZWJ emoji
/// sequence or a pair of regional indicators. Only a grapheme that alone
/// takes more than the room left for the title is cut between its code
/// points, keeping as many as fit. A cut that leaves a reserved device name
/// (SafeTitle's rule) gets its "_" in front and is cut again. Empty when
/// `extension` alone takes the whole limit.
String CutToNameLimit(StringView safeTitle, StringView extension, const NameLimit& limit);

/// Rule 1, shortened to the target folder's limit:
/// CutToNameLimit(SafeTitle(title), extension, limit) + extension, where the
/// extension is ".jpg" or another, such as ".webp".
String DefaultFileName(StringView title, const NameLimit& limit, StringView extension = u".jpg");

/// "C:\Users\" + userName + "\Downloads\".
String DownloadsFolderPath(StringView userName);

/// Rules 1 to 3. With the title-name option off, every N from 1000 down to 1 is
/// tested with fileExists(folder + "image<N>.jpg") and the lowest free one is
/// kept; when all are taken the default name stays. The default name is cut
/// to `limit`, the target folder's (FolderNameLimit); the numbered names are
/// never cut. With the Downloads option on, the Downloads folder path is put
/// in front. Another `extension` than ".jpg" stands in the numbered names and
/// the title's name alike.
String ChooseFileName(StringView title, bool titleNameOption, bool downloadsOption,
                      StringView downloadsFolderPath, const NameLimit& limit,
                      const std::function<bool(const String&)>& fileExists, StringView extension = u".jpg");

/// ChooseFileName's name, and whether it is a numbered one ("image<N>" and the
/// extension, the lowest free N) rather than the default name.
struct FileNameChoice {
    String name;
    bool numbered = false;
};
FileNameChoice ChooseFile(StringView title, bool titleNameOption, bool downloadsOption, StringView downloadsFolderPath,
                          const NameLimit& limit, const std::function<bool(const String&)>& fileExists,
                          StringView extension = u".jpg");

}  // namespace quillane
