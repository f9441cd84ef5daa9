#pragma once
// The output of a quillane-get run, shared by its jobs: each link's lines
// printed whole, never mixed with another's, and on a terminal one status
// line kept below them.

#include <cstdio>
#include <mutex>
#include <string>

namespace quillane {

class Printer {
public:
    Printer(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    /// A link's closing lines, together: `outText` on the output, then
    /// `errText` on the error output, the status line drawn again after
    /// them. An output nobody reads any more ends the program
    /// (ExitWhenNoPass), with 141 for a closed pipe; one that cannot be
    /// written (a full device) with 1, after saying so on the error output.
    /// With `status`, that is the status line from now on.
    void Print(const std::string& outText, const std::string& errText, const std::string* status = nullptr);

    /// A line of the error output, at once, between two links' lines.
    void Error(const std::string& line);

    /// The status line, one line of ASCII without a line end, shown on the
    /// output (a terminal) below everything printed and replaced in place;
    /// empty: none.
    void Status(const std::string& line);

private:
    // Under m_mutex.
    void ClearStatus();
    void DrawStatus();

    std::mutex m_mutex;
    std::FILE* m_out;
    std::FILE* m_err;
    std::string m_status;
    std::size_t m_drawn = 0;
};

}  // namespace quillane
