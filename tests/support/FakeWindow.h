/*
 * Plays the main window for tests of the core. FakeWindow keeps each control as a field the test
 * sets or reads, and every setter the core calls also appends a line to `log`. Its two
 * FakeProgressBar members append to that same vector through a reference. HTTP work events are
 * passed on to the core's own IdHTTPWorkBegin and IdHTTPWork against the second bar. Each ending
 * of a download run is kept in `endings`, so a test can check both what a run showed and how it
 * ended.
 */
#pragma once
// The main window's controls as plain values, with a log of every write in
// the order the core made it, for comparing whole runs.

#include "retrieval/Controls.h"
#include "retrieval/TransferProgress.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quillane::test {

class FakeProgressBar : public ProgressBarControl {
public:
    FakeProgressBar(std::string name, std::vector<std::string>& log, int max, int position, ProgressState state)
        : m_name(std::move(name)), m_log(log), m_max(max), m_position(position), m_state(state) {}

    // The position is clamped into 0..max, with a negative max taken as 0, and SetMax re-clamps
    // the current position too. The log records the raw argument. For example, with max 100,
    // SetPosition(150) stores 100 but logs "pb1.pos 150".
    void SetMax(int max) override { m_max = max; m_position = std::clamp(m_position, 0, std::max(m_max, 0)); m_log.push_back(m_name + ".max " + std::to_string(max)); }
    void SetPosition(int position) override { m_position = std::clamp(position, 0, std::max(m_max, 0)); m_log.push_back(m_name + ".pos " + std::to_string(position)); }
    void SetState(ProgressState state) override { m_state = state; m_log.push_back(m_name + ".state " + StateName(state)); }
    int Max() const override { return m_max; }
    int Position() const override { return m_position; }
    ProgressState State() const override { return m_state; }

    // Gives the names used in state log lines; any value outside the three handled logs as "?".
    static std::string StateName(ProgressState s)
    {
        switch (s) {
        case ProgressState::pbsNormal: return "normal";
        case ProgressState::pbsPaused: return "paused";
        case ProgressState::pbsError: return "error";
        }
        return "?";
    }

private:
    std::string m_name;
    // Refers to the owning window's log, so a bar must not outlive that vector.
    std::vector<std::string>& m_log;
    int m_max, m_position;
    ProgressState m_state;
};

/// Starts as the window does: empty link, options off, ProgressBar1 full and
/// paused, ProgressBar2 empty, both picture buttons disabled.
class FakeWindow : public MainWindowControls {
public:
    String link;
    bool checkBox1 = false, checkBox2 = false, checkBox3 = false, checkBox4 = false;
    String stateCaption = u"Currently: ";
    bool speedButton3 = false, speedButton4 = false;
    JpegPicture previm;
    int previmAssignments = 0;
    std::vector<String> inputBoxTexts;
    std::vector<std::string> log;
    // These are declared after `log` because members initialise in declaration order, so the
    // reference each bar takes already points at a constructed vector.
    FakeProgressBar bar1{"pb1", log, 100, 100, ProgressState::pbsPaused};
    FakeProgressBar bar2{"pb2", log, 100, 0, ProgressState::pbsNormal};
    /// How each Download run ended, in order, with what it reported.
    struct Ending {
        bool ok;
        DownloadOutcome outcome;
        std::exception_ptr failure;
    };
    std::vector<Ending> endings;

    String Edit1Text() const override { return link; }
    bool CheckBox1Checked() const override { return checkBox1; }
    bool CheckBox2Checked() const override { return checkBox2; }
    bool CheckBox3Checked() const override { return checkBox3; }
    bool CheckBox4Checked() const override { return checkBox4; }
    void SetStateCaption(const String& caption) override { stateCaption = caption; log.push_back("state " + StringToUtf8(caption)); }
    ProgressBarControl& ProgressBar1() override { return bar1; }
    ProgressBarControl& ProgressBar2() override { return bar2; }
    // Both work events drive ProgressBar2 only, through the core's handlers; the HttpClient and
    // work-mode arguments are ignored.
    void IdHTTPWorkBegin(HttpClient*, TWorkMode, std::int64_t max) override { quillane::IdHTTPWorkBegin(bar2, max); }
    void IdHTTPWork(HttpClient*, TWorkMode, std::int64_t count) override { quillane::IdHTTPWork(bar2, count); }
    void SetPrevimPicture(const JpegPicture& picture) override
    {
        previm = picture;
        ++previmAssignments;
        // An empty picture is logged as such; any other is logged by its size, e.g. a 120 by 90
        // picture logs "previm 120x90".
        log.push_back(picture.Empty() ? "previm empty"
                                      : "previm " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()));
    }
    void SetSpeedButton3Enabled(bool enabled) override { speedButton3 = enabled; log.push_back(std::string("open-picture ") + (enabled ? "on" : "off")); }
    void SetSpeedButton4Enabled(bool enabled) override { speedButton4 = enabled; log.push_back(std::string("delete-file ") + (enabled ? "on" : "off")); }
    void InputBox(const String& caption, const String& prompt, const String& text) override
    {
        inputBoxTexts.push_back(text);
        log.push_back("inputbox " + StringToUtf8(caption) + " | " + StringToUtf8(prompt) + " | " + StringToUtf8(text));
    }
    // Only records the ending. A failure keeps the exception_ptr as given, so a test can rethrow
    // it to check its type.
    void DownloadSucceeded(const DownloadOutcome& outcome) noexcept override { endings.push_back({true, outcome, nullptr}); }
    void DownloadFailed(std::exception_ptr failure, const DownloadOutcome& soFar) noexcept override
    {
        endings.push_back({false, soFar, failure});
    }
};

}  // namespace quillane::test
