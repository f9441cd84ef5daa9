#pragma once
// Turning a page body into text by its character set.

#include "Text.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quillane {

/// The character set that applies to a body:
///  1. the charset parameter of the Content-Type header;
///  2. for an HTML body (text/html, text/html-sandboxed, application/xhtml+xml)
///     a charset declared in the page's own meta tags (a charset attribute, or
///     an http-equiv Content-Type tag) replaces the header's;
///  3. with no declaration at all: text/xml, text/xml-external-parsed-entity
///     and text/*+xml count as "us-ascii", any other text/* as "ISO-8859-1";
///  otherwise the empty name.
std::string PageCharset(const Bytes& body, std::string_view contentType);

/// Decodes with a character set name: "utf-8" as UTF-8, other known sets
/// through ICU; an empty, unknown or undecodable name turns each byte into the
/// character of the same code.
String DecodeText(const Bytes& body, std::string_view charset);

/// DecodeText(body, PageCharset(body, contentType)).
String DecodePageText(const Bytes& body, std::string_view contentType);

/// DecodeText(body, charset) a stretch at a time, for the character sets that
/// read every ASCII byte as the character of its code and no other byte as, or
/// as part of, an ASCII character, whatever stands next to it. In such a text
/// the ASCII characters are the body's ASCII bytes, in the same order and with
/// nothing between neighbours, so an ASCII string is found in the bytes exactly
/// where it stands in the text; and a stretch of the body that starts and ends
/// at the edge of an ASCII byte decodes alone to its own part of the whole
/// text. So the bytes can be searched and only what is cut out decoded.
/// These sets are "utf-8" (read as Utf8ToString reads it: a sequence broken
/// off by an ASCII byte is replaced as in the whole text), the names DecodeText
/// reads byte for byte (empty, unknown or unusable names, and every name of
/// ISO-8859-1), and ICU's US-ASCII and single-byte tables whose 256 bytes read
/// as one unit each, ASCII as itself and the rest as no ASCII (windows-1252,
/// KOI8-R, ISO-8859-15 ...). Every other set has no such reading: UTF-16 and
/// UTF-32, the double-byte and multibyte tables (Shift_JIS, GBK, Big5, EUC
/// ...), whose trail bytes can be ASCII, sets with shift states (ISO-2022, HZ,
/// UTF-7), ICU's own UTF-8 and CESU-8 converters, EBCDIC, and single-byte
/// tables that move an ASCII character or read another byte as one.
class AsciiTransparentText {
public:
    /// The reading of `body` (which must outlive it) in `charset`, or nullopt
    /// for a set without one.
    static std::optional<AsciiTransparentText> Of(const Bytes& body, std::string_view charset);

    std::string_view Body() const noexcept;
    /// The part of the decoded text that the bytes [from, to) give; `from`
    /// and `to` are each 0, the body's size, the place of an ASCII byte or the
    /// place just after one. Decode(0, Body().size()) is the whole text.
    String Decode(std::size_t from, std::size_t to) const;

private:
    explicit AsciiTransparentText(const Bytes& body) : m_body(&body) {}

    const Bytes* m_body;
    bool m_utf8 = false;
    std::array<char16_t, 256> m_units{};  // the unit each byte reads as, where not UTF-8
};

}  // namespace quillane
