#include "FullDevice.h"

#include <filesystem>

namespace quillane {

const char16_t kFullDevice[] = u"\\dev\\full";
const char kFullDeviceHost[] = "/dev/full";

bool FullDeviceExists()
{
    return std::filesystem::exists(kFullDeviceHost);
}

}  // namespace quillane
