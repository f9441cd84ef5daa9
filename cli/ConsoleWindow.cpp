/*
 * Turns the Download command's callbacks into console output. ConsoleProgressBar keeps its
 * position clamped to 0..max and redraws a 40-cell text bar in place on each change. ConsoleWindow
 * writes status captions as lines, or keeps them in m_held when it has no stream. It sends the
 * HTTP work events to the second bar and stores the outcome and failure text for the caller to
 * read once the run ends.
 */
#include "ConsoleWindow.h"

#include "TerminalText.h"

#include "platform/Errors.h"
#include "retrieval/TransferProgress.h"

#include <algorithm>

namespace quillane {

void ConsoleProgressBar::SetMax(int max)
{
    m_max = max;
    // A negative max is treated as 0, so clamp's upper bound is never below its lower one.
    m_position = std::clamp(m_position, 0, std::max(m_max, 0));
    Draw();
}

void ConsoleProgressBar::SetPosition(int position)
{
    m_position = std::clamp(position, 0, std::max(m_max, 0));
    Draw();
}

void ConsoleProgressBar::Draw()
{
    if (!m_draw || !m_out) return;
    constexpr int kWidth = 40;
    // The product is taken in long long so a large position times 40 cannot overflow int; for
    // example, position 50 of max 200 gives 50*40/200 = 10 '#' and 30 '.'.
    const int filled = m_max > 0 ? static_cast<int>(static_cast<long long>(m_position) * kWidth / m_max) : 0;
    std::string bar(filled, '#');
    bar.resize(kWidth, '.');
    // With no positive max the total is unknown, so only the byte count is shown.
    if (m_max > 0)
        std::fprintf(m_out, "\r[%s] %d / %d bytes", bar.c_str(), m_position, m_max);
    else
        std::fprintf(m_out, "\r[%s] %d bytes", bar.c_str(), m_position);
    std::fflush(m_out);
    // Finish ends the line only when this is set.
    m_drawn = true;
}

void ConsoleProgressBar::Finish()
{
    if (m_drawn) std::fputc('\n', m_out);
    m_drawn = false;
}

void ConsoleWindow::Line(const std::string& text)
{
    if (!m_out) {
        m_held += text;
        m_held += '\n';
        return;
    }
    std::fprintf(m_out, "%s\n", text.c_str());
    std::fflush(m_out);
}

void ConsoleWindow::SetStateCaption(const String& caption)
{
    // Ending the bar's line first keeps the caption from being printed after the bar's carriage
    // return.
    m_bar2.Finish();
    if (m_style.stageLines) Line(StringToUtf8(caption));
}

void ConsoleWindow::IdHTTPWorkBegin(HttpClient*, TWorkMode, std::int64_t AWorkCountMax)
{
    // The qualified name calls the free function of TransferProgress.h, not this member again.
    quillane::IdHTTPWorkBegin(m_bar2, AWorkCountMax);
}

void ConsoleWindow::IdHTTPWork(HttpClient*, TWorkMode, std::int64_t AWorkCount)
{
    quillane::IdHTTPWork(m_bar2, AWorkCount);
}

void ConsoleWindow::InputBox(const String&, const String&, const String& text)
{
    if (m_style.stageLines) Line("Thumbnail Link: " + MessageText(StringToUtf8(text)));
}

void ConsoleWindow::DownloadSucceeded(const DownloadOutcome& outcome) noexcept
{
    m_succeeded = true;
    m_outcome = outcome;
}

void ConsoleWindow::DownloadFailed(std::exception_ptr failure, const DownloadOutcome& soFar) noexcept
{
    // The partial outcome is kept on failure too, so the caller can still read what the run
    // reached.
    m_outcome = soFar;
    // Without the marker the cut text is no link, and its failure no reason.
    if (soFar.thumbnailLink && !soFar.imageMarkerFound && !pictureNotFromPage) {
        m_failure = "the page has no og:image (a consent page, an unavailable video, or not a watch page)";
        return;
    }
    // An empty link fails as a link without a host, which says nothing of the page.
    if (soFar.thumbnailLink && soFar.thumbnailLink->empty() && !pictureNotFromPage) {
        m_failure = "the page's og:image is empty";
        return;
    }
    // Rethrowing is the way to reach the exception's type; anything not derived from
    // std::exception becomes "unknown failure".
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        m_failure = StringToUtf8(InnermostMessage(e));
    } catch (...) {
        m_failure = "unknown failure";
    }
    // An innermost message that is empty still yields a text, so FailureText is never empty after
    // a failure.
    if (m_failure.empty()) m_failure = "unknown failure";
}

}  // namespace quillane
