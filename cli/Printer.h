#pragma once
// The output of a quillane-get run, shared by its jobs: each link's lines
// printed whole, never mixed with another's.

#include <cstdio>
#include <mutex>
#include <string>

namespace quillane {

class Printer {
public:
    Printer(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    /// A link's closing lines, together: `outText` on the output, then
    /// `errText` on the error output. An output nobody reads any more ends
    /// the program (ExitWhenNoPass), with 141 for a closed pipe, else 1.
    void Print(const std::string& outText, const std::string& errText);

    /// A line of the error output, at once, between two links' lines.
    void Error(const std::string& line);

private:
    std::mutex m_mutex;
    std::FILE* m_out;
    std::FILE* m_err;
};

}  // namespace quillane
