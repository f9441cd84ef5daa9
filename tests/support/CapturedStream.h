#pragma once
// A stream that a run in process writes to, read back whole afterwards, for
// tests of a front end's output that need no process of its own.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace quillane::test {

class CapturedStream {
public:
    /// A new file at `hostPath`, open for writing and reading back.
    explicit CapturedStream(const std::string& hostPath) : m_file(std::fopen(hostPath.c_str(), "w+b")) {}
    ~CapturedStream()
    {
        if (m_file) std::fclose(m_file);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* File() const { return m_file; }
    /// Everything written so far.
    std::string Text() const
    {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;) text.append(buffer, n);
        return text;
    }

private:
    std::FILE* m_file;
};

/// `text`'s lines, without their line ends (LF, or CR LF as a Windows
/// program writes them).
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace quillane::test
