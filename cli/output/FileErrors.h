#pragma once
// The failures of saving a file, told in the console's words instead of the
// window's codes ("Invalid filename", "I/O error 32").

#include "platform/Errors.h"

#include <functional>

namespace quillane {

/// What went wrong with `path` (the program's form), a file that was to be
/// saved or a folder that was to be made, when `e` was raised for it. Paths
/// are named in the host's form (FullHostPath), F being the folder that holds
/// `path`:
/// - kNameTooLong: "a name in the path is too long for this system (N bytes,
///   at most M)" ("characters" where the limit counts UTF-16 units) for a
///   level longer than F takes (FolderNameLimit), else "the path is too long
///   for this system (N characters)", N the characters of `path` in full;
/// - kPathNotFound, kFileNotFound: as kNameTooLong for a path longer than the
///   system takes (HostPathLimit), else "L is a file, not a folder" for a level
///   L of F that is a file, else "the folder F does not exist";
/// - kAccessDenied, kSharingViolation: "P is a folder" for a folder at `path`,
///   "the file P cannot be replaced" for a file there, else "the folder F
///   cannot be written";
/// - kNoSpaceOnDisk, kDiskFull: "the disk that holds F is full".
/// Any other code keeps the message of `e`, but for a path longer than the
/// system takes, told as kNameTooLong's. The file system is looked at
/// again to tell the cases apart.
String FileErrorInWords(const EInOutError& e, const String& path);

/// Runs `operation` on `path`; an EInOutError it raises is raised again with
/// the same code and FileErrorInWords' text.
void InConsoleWords(const String& path, const std::function<void()>& operation);

}  // namespace quillane
