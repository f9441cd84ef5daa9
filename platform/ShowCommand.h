#pragma once
// How the program's first window was asked to show when it was started.

namespace quillane {

enum class ShowCommand {
    /// Shown as usual: no command given, or one the program does not follow.
    Normal,
    /// A shortcut set to "Maximized" (SW_SHOWMAXIMIZED).
    Maximized,
    /// A shortcut set to "Minimized": minimized, without taking the focus
    /// (SW_SHOWMINNOACTIVE).
    MinimizedWithoutActivating,
};

/// The show command the process was started with; always Normal outside
/// Windows, where nothing asks for either.
ShowCommand StartupShowCommand();

}  // namespace quillane
