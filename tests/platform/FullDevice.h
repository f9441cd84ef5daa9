#pragma once
// A device every write to fails as on a full disk, one definition per system
// (FullDevice_<system>.cpp): Linux's /dev/full; on Windows under Wine the same
// device, as drive Z: is the host's root.

namespace quillane {

/// The device in the program's form of a path, and as the host names it.
extern const char16_t kFullDevice[];
extern const char kFullDeviceHost[];

/// Whether the device is there to open.
bool FullDeviceExists();

}  // namespace quillane
