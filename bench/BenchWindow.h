/*
 * Gives the Download command a window made of plain fields, which a benchmark sets before the call
 * and reads after it. The command reads the link and the four options through the getters. It
 * writes the caption, the preview picture, the two button flags and the success flag back into
 * public fields. The HTTP client's work events are handed to quillane::IdHTTPWorkBegin and
 * quillane::IdHTTPWork on bar2. Both bars keep their position inside 0 to max after every change.
 */
#pragma once
// The main window's controls as plain values, for driving the Download command
// without a window. Starts as the window does: empty link, options off,
// ProgressBar1 full and paused, both picture buttons disabled.

#include "retrieval/Controls.h"
#include "retrieval/TransferProgress.h"

#include <algorithm>

namespace quillane::bench {

class BenchProgressBar : public ProgressBarControl {
public:
    // The constructor takes its values as given, without clamping; later changes go through SetMax
    // and SetPosition.
    BenchProgressBar(int max, int position, ProgressState state) : m_max(max), m_position(position), m_state(state) {}

    // Re-clamps the current position to the new max: max 100 at position 80, then SetMax(50),
    // leaves position 50. std::max(m_max, 0) keeps the upper bound at 0 or more, as std::clamp
    // needs, so a negative max sets the position to 0.
    void SetMax(int max) override { m_max = max; m_position = std::clamp(m_position, 0, std::max(m_max, 0)); }
    // With max 100, a position of 150 becomes 100 and a position of -5 becomes 0.
    void SetPosition(int position) override { m_position = std::clamp(position, 0, std::max(m_max, 0)); }
    void SetState(ProgressState state) override { m_state = state; }
    int Max() const override { return m_max; }
    int Position() const override { return m_position; }
    ProgressState State() const override { return m_state; }

private:
    int m_max, m_position;
    ProgressState m_state;
};

class BenchWindow : public MainWindowControls {
public:
    String link;
    bool checkBox1 = false, checkBox2 = false, checkBox3 = false, checkBox4 = false;
    // SetStateCaption replaces the whole text, prefix included; the benchmarks compare it against
    // the full expected caption.
    String stateCaption = u"Currently: ";
    bool speedButton3 = false, speedButton4 = false;
    JpegPicture previm;
    BenchProgressBar bar1{100, 100, ProgressState::pbsPaused};
    // ProgressBar2 starts empty and normal; it is the bar the HTTP work events move.
    BenchProgressBar bar2{100, 0, ProgressState::pbsNormal};

    String Edit1Text() const override { return link; }
    bool CheckBox1Checked() const override { return checkBox1; }
    bool CheckBox2Checked() const override { return checkBox2; }
    bool CheckBox3Checked() const override { return checkBox3; }
    bool CheckBox4Checked() const override { return checkBox4; }
    void SetStateCaption(const String& caption) override { stateCaption = caption; }
    ProgressBarControl& ProgressBar1() override { return bar1; }
    ProgressBarControl& ProgressBar2() override { return bar2; }
    // The client and the work mode are ignored; only max reaches the shared handler, along with
    // bar2.
    void IdHTTPWorkBegin(HttpClient*, TWorkMode, std::int64_t max) override { quillane::IdHTTPWorkBegin(bar2, max); }
    void IdHTTPWork(HttpClient*, TWorkMode, std::int64_t count) override { quillane::IdHTTPWork(bar2, count); }
    void SetPrevimPicture(const JpegPicture& picture) override { previm = picture; }
    void SetSpeedButton3Enabled(bool enabled) override { speedButton3 = enabled; }
    void SetSpeedButton4Enabled(bool enabled) override { speedButton4 = enabled; }
    // Asks nothing and gives no answer, so a command that calls it carries on without input.
    void InputBox(const String&, const String&, const String&) override {}

    // Records only that a download succeeded; the outcome itself is dropped.
    void DownloadSucceeded(const DownloadOutcome&) noexcept override { succeeded = true; }

    bool succeeded = false;
};

}  // namespace quillane::bench
