#include "PageBody.h"

#include "Parse.h"

#include <algorithm>
#include <string>

namespace quillane {

namespace {

bool IsAscii(StringView text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
}

std::string Narrow(StringView ascii)
{
    return std::string(ascii.begin(), ascii.end());
}

}  // namespace

PageBody::PageBody(const Bytes& body, std::string_view contentType)
{
    const std::string charset = PageCharset(body, contentType);
    m_bytes = AsciiTransparentText::Of(body, charset);
    if (!m_bytes) m_text = DecodeText(body, charset);
}

String PageBody::Parse(StringView L, StringView R) const
{
    if (!m_bytes) return quillane::Parse(m_text, L, R);
    if (!IsAscii(L) || !IsAscii(R)) return quillane::Parse(m_bytes->Decode(0, m_bytes->Body().size()), L, R);
    return ParseBytes(Narrow(L), Narrow(R));
}

bool PageBody::Holds(StringView marker) const
{
    if (marker.empty()) return false;
    if (!m_bytes) return m_text.find(marker) != String::npos;
    if (!IsAscii(marker)) return m_bytes->Decode(0, m_bytes->Body().size()).find(marker) != String::npos;
    return FindFirst(m_bytes->Body(), Narrow(marker)) != std::string_view::npos;
}

// Parse's four steps over the bytes. In an ASCII-transparent text an ASCII
// marker stands at an ASCII byte for each place it stands in the text, in the
// same order, and every byte reads as at least one unit, so the first
// occurrence in the bytes is the first in the text, and the stretches between
// markers decode alone to what lies between them in the text.
String PageBody::ParseBytes(std::string_view L, std::string_view R) const
{
    const std::string_view bytes = m_bytes->Body();
    // An empty R is never found; an empty source has no R to find.
    if (R.empty() || bytes.empty()) return {};

    if (!L.empty()) {
        const std::size_t at = FindFirst(bytes, L);
        if (at != std::string_view::npos) {
            const std::size_t from = at + L.size();
            const std::size_t b = FindFirst(bytes.substr(from), R);
            if (b == std::string_view::npos) return {};
            return m_bytes->Decode(from, from + b);
        }
    }

    // No L: the first len(L) - 1 units of the text are dropped, and they may
    // take more bytes than that (or end inside a character of two units), so
    // the text before each R in turn is decoded until it holds them. No
    // stretch reads as more units than it has bytes (a four-byte sequence
    // gives two), so no R before byte `drop` stands at or past unit `drop`.
    const std::size_t drop = L.empty() ? 0 : L.size() - 1;
    String head;
    std::size_t decoded = 0;
    for (std::size_t from = std::min(drop, bytes.size());; ++from) {
        const std::size_t found = FindFirst(bytes.substr(from), R);
        if (found == std::string_view::npos) return {};
        from += found;
        head += m_bytes->Decode(decoded, from);
        decoded = from;
        if (head.size() >= drop) return head.substr(drop);
    }
}

}  // namespace quillane
