#include "FullDevice.h"

#include <windows.h>

namespace quillane {

const char16_t kFullDevice[] = u"Z:\\dev\\full";
const char kFullDeviceHost[] = "Z:\\dev\\full";

// A device has no attributes there: it is found by opening it.
bool FullDeviceExists()
{
    HANDLE device = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) return false;
    CloseHandle(device);
    return true;
}

}  // namespace quillane
