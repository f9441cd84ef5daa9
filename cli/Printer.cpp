#include "Printer.h"

#include "ExitGate.h"

#include <cerrno>

namespace quillane {

void Printer::Print(const std::string& outText, const std::string& errText)
{
    bool outputGone = false;
    int error = 0;
    {
        std::lock_guard lock(m_mutex);
        const ExitPass pass;
        std::fwrite(outText.data(), 1, outText.size(), m_out);
        if (std::fflush(m_out) != 0 || std::ferror(m_out)) {
            outputGone = true;
            error = errno;
        }
        std::fwrite(errText.data(), 1, errText.size(), m_err);
        std::fflush(m_err);
    }
    // Nobody reads the results any more (a closed pipe): what is left would
    // be saved for no one.
    if (outputGone) ExitWhenNoPass(error == EPIPE ? 141 : 1);
}

void Printer::Error(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_err);
    std::fflush(m_err);
}

}  // namespace quillane
