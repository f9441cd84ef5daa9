#include "CurlLibrary.h"

namespace quillane {

// The Windows programs always carry libcurl linked in: they are one file each,
// with no library beside them to load.
std::string OpenCurlFunctions(CurlFunctions& functions)
{
    functions = LinkedCurlFunctions();
    return {};
}

}  // namespace quillane
