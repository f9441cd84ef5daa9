#include "Printer.h"

#include "ExitGate.h"

#include <cerrno>
#include <cstring>

namespace quillane {

void Printer::ClearStatus()
{
    if (m_drawn == 0) return;
    // Spaces over the old line, as a console without escapes takes them too.
    std::string blank(m_drawn + 2, ' ');
    blank.front() = blank.back() = '\r';
    std::fwrite(blank.data(), 1, blank.size(), m_out);
    m_drawn = 0;
}

void Printer::DrawStatus()
{
    if (m_status.empty()) return;
    std::fwrite(m_status.data(), 1, m_status.size(), m_out);
    m_drawn = m_status.size();
}

void Printer::Print(const std::string& outText, const std::string& errText, const std::string* status)
{
    bool outputGone = false;
    int error = 0;
    {
        std::lock_guard lock(m_mutex);
        const ExitPass pass;
        ClearStatus();
        std::fwrite(outText.data(), 1, outText.size(), m_out);
        if (std::fflush(m_out) != 0 || std::ferror(m_out)) {
            outputGone = true;
            error = errno;
        }
        std::fwrite(errText.data(), 1, errText.size(), m_err);
        // A full device would take no more results either; unlike a closed
        // pipe, someone is there to read why the run stopped.
        if (outputGone && error != EPIPE) {
            const std::string why = std::string("quillane-get: the output cannot be written: ") +
                                    (error != 0 ? std::strerror(error) : "the write failed") + "\n";
            std::fwrite(why.data(), 1, why.size(), m_err);
        }
        std::fflush(m_err);
        // The status line goes below the error output too, which a terminal
        // shows in the same place.
        if (status) m_status = *status;
        if (!outputGone) {
            DrawStatus();
            std::fflush(m_out);
        }
    }
    // Nobody reads the results any more (a closed pipe): what is left would
    // be saved for no one.
    if (outputGone) ExitWhenNoPass(error == EPIPE ? 141 : 1);
}

void Printer::Error(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    ClearStatus();
    std::fflush(m_out);
    std::fwrite(line.data(), 1, line.size(), m_err);
    std::fflush(m_err);
    DrawStatus();
    std::fflush(m_out);
}

void Printer::Status(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    if (line == m_status && (m_drawn > 0 || line.empty())) return;
    ClearStatus();
    m_status = line;
    DrawStatus();
    std::fflush(m_out);
}

}  // namespace quillane
