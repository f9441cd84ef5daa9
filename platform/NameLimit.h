#pragma once
// How long a file name a folder takes.

#include "Text.h"

#include <cstddef>

namespace quillane {

/// The longest name of one entry, in the units the folder's system counts.
struct NameLimit {
    enum class Unit {
        Utf8Bytes,   // the bytes of the name in UTF-8 (a lone surrogate is U+FFFD, three bytes)
        Utf16Units,  // UTF-16 code units
    };
    Unit unit = Unit::Utf8Bytes;
    std::size_t size = 255;
};

/// The name limit of `folder`, a folder path in the program's Windows form
/// ("" and ".\" are the current folder). Windows: 255 UTF-16 units, whatever
/// the folder. Elsewhere: pathconf(_PC_NAME_MAX) of the folder in bytes, and
/// 255 bytes when the system cannot say (a folder that does not exist among
/// them). Never fails.
NameLimit FolderNameLimit(const String& folder);

/// The longest full path the system takes, its terminating zero not counted.
/// Windows: 259 UTF-16 units (MAX_PATH), the program declaring no long paths.
/// Elsewhere: PATH_MAX less one, in bytes.
NameLimit HostPathLimit();

}  // namespace quillane
