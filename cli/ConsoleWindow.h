#pragma once
// The controls of the Download command as a console sees them: status texts
// become lines, the picture transfer a progress bar when the output is a
// terminal, the thumbnail link a printed line instead of a box.

#include "retrieval/Controls.h"

#include <cstdio>
#include <string>

namespace quillane {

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

/// One link's run of the Download command.
class ConsoleWindow : public MainWindowControls {
public:
    struct Style {
        /// The status texts, and with showLink "Thumbnail Link: ...", as lines.
        bool stageLines = true;
        /// The transfer bar, drawn on the error output.
        bool progressBar = false;
    };

    /// The lines go to `out` as they come; with `out` null they are kept for
    /// HeldLines() instead.
    ConsoleWindow(std::FILE* out, std::FILE* err, Style style) : m_out(out), m_style(style), m_bar2(err, style.progressBar) {}

    String link;
    bool titleName = false, showLink = false, downloads = false;
    /// The run takes its picture from elsewhere than the page's og:image
    /// (DownloadPlan::pictures), so a page without one is no failure's reason.
    bool pictureNotFromPage = false;

    bool Succeeded() const { return m_succeeded; }
    /// Why the run failed: the text of the innermost failure, or that the page
    /// held no og:image or an empty one, when that is why.
    const std::string& FailureText() const { return m_failure; }
    const DownloadOutcome& Outcome() const { return m_outcome; }
    const std::string& HeldLines() const { return m_held; }

    String Edit1Text() const override { return link; }
    bool CheckBox1Checked() const override { return titleName; }
    bool CheckBox2Checked() const override { return showLink; }
    bool CheckBox3Checked() const override { return downloads; }
    bool CheckBox4Checked() const override { return true; }
    void SetStateCaption(const String& caption) override;
    ProgressBarControl& ProgressBar1() override { return m_bar1; }
    ProgressBarControl& ProgressBar2() override { return m_bar2; }
    void SetPrevimPicture(const JpegPicture&) override {}
    void SetSpeedButton3Enabled(bool) override {}
    void SetSpeedButton4Enabled(bool) override {}
    void IdHTTPWorkBegin(HttpClient* ASender, TWorkMode AWorkMode, std::int64_t AWorkCountMax) override;
    void IdHTTPWork(HttpClient* ASender, TWorkMode AWorkMode, std::int64_t AWorkCount) override;
    void InputBox(const String& caption, const String& prompt, const String& text) override;
    void DownloadSucceeded(const DownloadOutcome& outcome) noexcept override;
    void DownloadFailed(std::exception_ptr failure, const DownloadOutcome& soFar) noexcept override;

private:
    void Line(const std::string& text);

    std::FILE* m_out;
    Style m_style;
    ConsoleProgressBar m_bar1{nullptr, false};
    ConsoleProgressBar m_bar2;
    std::string m_held;
    bool m_succeeded = false;
    std::string m_failure;
    DownloadOutcome m_outcome;
};

}  // namespace quillane
