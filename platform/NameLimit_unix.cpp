#include "NameLimit.h"

#include "Paths.h"

#include <climits>

#include <unistd.h>

namespace quillane {

NameLimit FolderNameLimit(const String& folder)
{
    const std::string host = HostPath(folder);
    // -1 both when the folder cannot be asked and when it sets no limit;
    // either way the common limit is the safe guess.
    const long max = ::pathconf(host.empty() ? "." : host.c_str(), _PC_NAME_MAX);
    NameLimit limit;
    limit.unit = NameLimit::Unit::Utf8Bytes;
    limit.size = max > 0 ? static_cast<std::size_t>(max) : 255;
    return limit;
}

NameLimit HostPathLimit()
{
    NameLimit limit;
    limit.unit = NameLimit::Unit::Utf8Bytes;
    limit.size = PATH_MAX - 1;
    return limit;
}

}  // namespace quillane
