#pragma once
// The lines of a file quillane-get reads (a batch file, the download
// archive), taken as a stream: however long the file is, and whatever it
// holds, no more than one line and one piece of it are held at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillane {

class LineReader {
public:
    /// The longest line taken, its line end not counted.
    static constexpr std::size_t kMaxLine = 64 * 1024;

    /// Fills at most `size` bytes at `into` and returns how many it did, 0
    /// at the end only; may raise.
    using Source = std::function<std::size_t(char* into, std::size_t size)>;

    explicit LineReader(Source source) : m_source(std::move(source)) {}

    /// The next line without its line end (LF, or CR LF), byte for byte; a
    /// last line may lack its end. Nothing after the last line end. Raises
    /// "line N is longer than 64 KiB" (an Exception of Errors.h) for a line
    /// over kMaxLine, and passes on what the source raises. The view lasts
    /// until the next call.
    std::optional<std::string_view> Next();

    /// The number of the line Next gave last, counted from 1.
    std::uint64_t LineNumber() const { return m_line; }
    /// The bytes of the lines Next gave so far, each line's end included.
    std::uint64_t Consumed() const { return m_consumed; }
    /// Whether what was consumed ends with LF, or is nothing: a line added
    /// after it starts a line of its own.
    bool EndsWithLineEnd() const { return m_lastByte == '\n' || m_consumed == 0; }

private:
    [[noreturn]] void RaiseTooLong() const;

    Source m_source;
    // Room for the longest line, its CR LF, and one piece more, made once.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_start = 0;    // where the next line starts in m_buffer
    std::size_t m_scanned = 0;  // up to where m_buffer holds no LF after m_start
    std::size_t m_end = 0;      // the end of what m_buffer holds
    bool m_ended = false;
    std::uint64_t m_line = 0;
    std::uint64_t m_consumed = 0;
    char m_lastByte = 0;
};

}  // namespace quillane
