#pragma once
// The picture transfer of a quillane-get run as a progress bar on a terminal.

#include "retrieval/ProgressBarControl.h"

#include <cstdio>

namespace quillane {

/// A bar of 40 characters and the bytes so far, redrawn in place at each
/// change; driven by TransferProgress.h's rules.
class ConsoleProgressBar : public ProgressBarControl {
public:
    /// Draws itself on `out` only when `draw` is set.
    ConsoleProgressBar(std::FILE* out, bool draw) : m_out(out), m_draw(draw) {}
    void SetMax(int max) override;
    void SetPosition(int position) override;
    void SetState(ProgressState state) override { m_state = state; }
    int Max() const override { return m_max; }
    int Position() const override { return m_position; }
    ProgressState State() const override { return m_state; }
    /// Ends the bar's line when one was drawn.
    void Finish();

private:
    void Draw();

    std::FILE* m_out;
    bool m_draw;
    bool m_drawn = false;
    int m_max = 100;
    int m_position = 0;
    ProgressState m_state = ProgressState::pbsNormal;
};

}  // namespace quillane
