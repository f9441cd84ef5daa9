#pragma once
// A progress bar as the core drives it: the window's two, and a console's.

namespace quillane {

enum class ProgressState { pbsNormal, pbsPaused, pbsError };

/// A progress bar: range 0 to Max, a position it clamps into that range
/// itself, and a state. None of the setters fails.
class ProgressBarControl {
public:
    virtual ~ProgressBarControl() = default;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void SetState(ProgressState state) = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    virtual ProgressState State() const = 0;
};

}  // namespace quillane
