#pragma once
// Keys as the key handlers see them: Windows virtual-key codes and the set of
// modifier keys and mouse buttons held.

#include <Qt>

#include <cstdint>

namespace quillane {

enum ShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
};
using TShiftState = unsigned;

/// The virtual-key codes the handlers compare with. They bear no VK_ names:
/// <windows.h> defines those as macros, which would rewrite a declaration of
/// the same name in any file that includes it first.
namespace VirtualKey {
inline constexpr std::uint16_t F1 = 112;
}

/// The virtual-key code of a Qt key: F1..F24 are 112..135, letters and digits
/// their upper-case ASCII codes, the common editing and modifier keys their
/// Windows codes; 0 for a key without one.
std::uint16_t VirtualKeyFromQt(int qtKey);

/// The shift state of Qt's modifier and mouse-button flags.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace quillane
