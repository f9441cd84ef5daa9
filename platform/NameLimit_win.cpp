#include "NameLimit.h"

namespace quillane {

NameLimit FolderNameLimit(const String&)
{
    // NTFS, FAT with long names and exFAT all take 255 UTF-16 units; what a
    // volume reports of its own is not consulted, so a name that fits on one
    // fits on another.
    NameLimit limit;
    limit.unit = NameLimit::Unit::Utf16Units;
    limit.size = 255;
    return limit;
}

NameLimit HostPathLimit()
{
    NameLimit limit;
    limit.unit = NameLimit::Unit::Utf16Units;
    limit.size = 259;
    return limit;
}

}  // namespace quillane
