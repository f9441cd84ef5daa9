#include "LineReader.h"

#include "platform/Errors.h"

#include <cstring>

namespace quillane {

namespace {

// The bytes asked of the source at once, at the least.
constexpr std::size_t kPiece = 64 * 1024;
constexpr std::size_t kRoom = LineReader::kMaxLine + 2 + kPiece;

}  // namespace

void LineReader::RaiseTooLong() const
{
    throw Exception(u"line " + IntToStr(static_cast<std::int64_t>(m_line) + 1) + u" is longer than 64 KiB");
}

std::optional<std::string_view> LineReader::Next()
{
    for (;;) {
        const char* begin = m_buffer.get() + m_start;
        const std::size_t held = m_end - m_start;
        const void* lf = held ? std::memchr(m_buffer.get() + m_scanned, '\n', m_end - m_scanned) : nullptr;
        if (lf || (m_ended && held > 0)) {
            std::size_t length = lf ? static_cast<const char*>(lf) - begin : held;
            const std::size_t taken = lf ? length + 1 : length;
            if (lf && length > 0 && begin[length - 1] == '\r') --length;
            if (length > kMaxLine) RaiseTooLong();
            m_start += taken;
            m_scanned = m_start;
            m_consumed += taken;
            m_lastByte = begin[taken - 1];
            ++m_line;
            return std::string_view(begin, length);
        }
        if (m_ended) return std::nullopt;
        // No line end in what is held: a line that cannot end within the
        // limit (its CR LF end aside) ends the reading here.
        if (held > kMaxLine + 1) RaiseTooLong();
        if (!m_buffer) m_buffer = std::make_unique_for_overwrite<char[]>(kRoom);
        std::memmove(m_buffer.get(), m_buffer.get() + m_start, held);
        m_start = 0;
        m_scanned = m_end = held;
        const std::size_t n = m_source(m_buffer.get() + m_end, kRoom - m_end);
        m_end += n;
        if (n == 0) m_ended = true;
    }
}

}  // namespace quillane
