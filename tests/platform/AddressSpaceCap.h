#pragma once
// Keeps the address space small while it lives, so an attempt to allocate
// gigabytes fails at once instead of exhausting the machine. Windows has no
// such limit for a process on its own: there the cap is none, and such an
// attempt fails only slowly (AddressSpaceCap_<system>.cpp).

#include <memory>

namespace quillane {

class AddressSpaceCap {
public:
    AddressSpaceCap();
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    struct SavedLimit;  // the system's limit before the cap, to put back
    std::unique_ptr<SavedLimit> m_saved;
};

}  // namespace quillane
