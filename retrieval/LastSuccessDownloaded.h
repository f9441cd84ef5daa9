#pragma once

#include "platform/Text.h"

namespace quillane {

/// The picture the Download command saved and showed last: the Downloads
/// folder path + file name, or a bare file name in the current folder. Empty at
/// start; set only by the Download command, read by the saved-file actions.
extern String LastSuccessDownloaded;

}  // namespace quillane
