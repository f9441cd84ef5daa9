/*
 * On Windows the cap holds no state and changes no limit.
 */
#include "AddressSpaceCap.h"

namespace quillane {

struct AddressSpaceCap::SavedLimit {};

AddressSpaceCap::AddressSpaceCap() = default;

AddressSpaceCap::~AddressSpaceCap() = default;

}  // namespace quillane
