/*
 * Works out the character set of a page body and decodes the body to UTF-16 text. PageCharset
 * starts from the Content-Type charset. For an HTML body, the first meta declaration found before
 * </head> or <body> replaces it, and when neither gives a name the media type decides. ReadingOf
 * turns a name into one of three readings: UTF-8, widening each byte, or an ICU converter.
 * DecodeText falls back to widening when ICU fails. AsciiTransparentText uses the same readings,
 * but accepts a converter only when ByteTable shows it to be a table of one unit per byte, so that
 * a slice of bytes can be decoded on its own.
 */
#include "PageText.h"

#include "Ascii.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace quillane {

namespace {

std::string_view Unquote(std::string_view s)
{
    s = TrimAsciiSpace(s);
    // Removes one pair of matching quotes, single or double, and the space around them: ` "utf-8"
    // ` gives utf-8.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return TrimAsciiSpace(s);
}

struct MediaType {
    std::string type;  // lower case, without parameters
    std::string charset;
};

MediaType ParseContentType(std::string_view contentType)
{
    MediaType m;
    size_t semi = contentType.find(';');
    // substr(0, npos) takes the whole value when there are no parameters.
    m.type = AsciiLowered(TrimAsciiSpace(contentType.substr(0, semi)));
    // Each pass moves past the next ';'. A parameter without '=' is skipped, and the first charset
    // parameter ends the search, so "text/html; q; charset=UTF-8" gives text/html and UTF-8.
    while (semi != std::string_view::npos) {
        contentType.remove_prefix(semi + 1);
        semi = contentType.find(';');
        std::string_view param = contentType.substr(0, semi);
        size_t eq = param.find('=');
        if (eq == std::string_view::npos) continue;
        if (EqualsNoCase(TrimAsciiSpace(param.substr(0, eq)), "charset")) {
            m.charset = std::string(Unquote(param.substr(eq + 1)));
            break;
        }
    }
    return m;
}

bool IsHtml(const std::string& type)
{
    return type == "text/html" || type == "text/html-sandboxed" || type == "application/xhtml+xml";
}

bool IsXmlText(const std::string& type)
{
    if (type == "text/xml" || type == "text/xml-external-parsed-entity") return true;
    // size > 9 requires at least one character between "text/" (5 characters) and "+xml" (4
    // characters), so "text/svg+xml" counts and "text/+xml" does not.
    return type.rfind("text/", 0) == 0 && type.size() > 9 && type.compare(type.size() - 4, 4, "+xml") == 0;
}

// The value after "charset=" in an http-equiv tag's content, e.g.
// "text/html; charset=windows-1252".
std::string CharsetFromContent(std::string_view content)
{
    // The bound leaves room for "charset" and at least one more character for '='. A "charset" not
    // followed by '=' is passed over and the search goes on.
    for (size_t i = 0; i + 8 <= content.size(); ++i) {
        if (!StartsWithNoCase(content.substr(i), "charset")) continue;
        size_t j = i + 7;
        while (j < content.size() && IsAsciiSpace(content[j])) ++j;
        if (j >= content.size() || content[j] != '=') continue;
        ++j;
        while (j < content.size() && IsAsciiSpace(content[j])) ++j;
        if (j < content.size() && (content[j] == '"' || content[j] == '\'')) {
            char quote = content[j++];
            size_t end = content.find(quote, j);
            // An unclosed quote gives no charset rather than the rest of the text.
            if (end == std::string_view::npos) return {};
            return std::string(TrimAsciiSpace(content.substr(j, end - j)));
        }
        size_t end = j;
        while (end < content.size() && !IsAsciiSpace(content[end]) && content[end] != ';') ++end;
        return std::string(content.substr(j, end - j));
    }
    return {};
}

// Attributes of one tag, read from just after its name; `pos` ends after the
// closing '>' (or at the end of the document).
struct MetaAttributes {
    std::string charset;
    bool httpEquivContentType = false;
    std::string content;
};

MetaAttributes ReadMetaAttributes(std::string_view doc, size_t& pos)
{
    MetaAttributes a;
    const size_t n = doc.size();
    while (pos < n) {
        while (pos < n && (IsAsciiSpace(doc[pos]) || doc[pos] == '/')) ++pos;
        if (pos >= n) break;
        if (doc[pos] == '>') {
            ++pos;
            break;
        }
        size_t nameStart = pos;
        while (pos < n && !IsAsciiSpace(doc[pos]) && doc[pos] != '/' && doc[pos] != '>' && doc[pos] != '=') ++pos;
        std::string_view name = doc.substr(nameStart, pos - nameStart);
        while (pos < n && IsAsciiSpace(doc[pos])) ++pos;
        std::string_view value;
        if (pos < n && doc[pos] == '=') {
            ++pos;
            while (pos < n && IsAsciiSpace(doc[pos])) ++pos;
            if (pos < n && (doc[pos] == '"' || doc[pos] == '\'')) {
                char quote = doc[pos++];
                size_t end = doc.find(quote, pos);
                // An unclosed quote runs to the end of the document and leaves pos at n, which
                // stops this loop and the caller's.
                if (end == std::string_view::npos) end = n;
                value = doc.substr(pos, end - pos);
                pos = end < n ? end + 1 : n;
            } else {
                size_t start = pos;
                while (pos < n && !IsAsciiSpace(doc[pos]) && doc[pos] != '>') ++pos;
                value = doc.substr(start, pos - start);
            }
        }
        if (EqualsNoCase(name, "charset")) {
            // Only the first charset attribute counts, while a later http-equiv or content
            // replaces an earlier one.
            if (a.charset.empty()) a.charset = std::string(TrimAsciiSpace(value));
        } else if (EqualsNoCase(name, "http-equiv")) {
            a.httpEquivContentType = EqualsNoCase(TrimAsciiSpace(value), "content-type");
        } else if (EqualsNoCase(name, "content")) {
            a.content = std::string(value);
        }
    }
    return a;
}

bool TagNameEnds(std::string_view doc, size_t pos)
{
    // Keeps "<metadata" or "<bodyguard" from being taken for meta or body.
    return pos >= doc.size() || IsAsciiSpace(doc[pos]) || doc[pos] == '>' || doc[pos] == '/';
}

// The first charset declared by a meta tag before the body starts.
std::string MetaCharset(std::string_view doc)
{
    size_t pos = 0;
    const size_t n = doc.size();
    while (pos < n) {
        const void* hit = std::memchr(doc.data() + pos, '<', n - pos);
        if (!hit) break;
        pos = static_cast<size_t>(static_cast<const char*>(hit) - doc.data());
        std::string_view rest = doc.substr(pos);
        // A comment is skipped whole, so a meta tag inside one is not read. An unclosed comment
        // ends the scan with no charset.
        if (rest.compare(0, 4, "<!--") == 0) {
            size_t end = doc.find("-->", pos + 4);
            if (end == std::string_view::npos) break;
            pos = end + 3;
        } else if (StartsWithNoCase(rest, "</head") && TagNameEnds(doc, pos + 6)) {
            break;
        } else if (StartsWithNoCase(rest, "<body") && TagNameEnds(doc, pos + 5)) {
            break;
        } else if (StartsWithNoCase(rest, "<meta") && TagNameEnds(doc, pos + 5)) {
            pos += 5;
            MetaAttributes a = ReadMetaAttributes(doc, pos);
            // In one tag a charset attribute wins over http-equiv. A tag that gives neither lets
            // the scan go on, from just past its '>', to later meta tags.
            if (!a.charset.empty()) return a.charset;
            if (a.httpEquivContentType) {
                std::string fromContent = CharsetFromContent(a.content);
                if (!fromContent.empty()) return fromContent;
            }
        } else {
            // Any other '<' is passed by one byte, so the next memchr finds the next tag.
            ++pos;
        }
    }
    return {};
}

String BytesAsChars(const Bytes& body)
{
    // Each byte becomes the unit of the same code, the ISO-8859-1 reading.
    return String(body.begin(), body.end());
}

bool IsUtf8Name(std::string_view name)
{
    return EqualsNoCase(name, "utf-8") || EqualsNoCase(name, "utf8");
}

// ICU reads a name holding a path separator as a converter file to load, and
// takes options after a comma; page-supplied names get neither.
bool IsPlainCharsetName(std::string_view name)
{
    // An empty name, a name over 64 characters, or one with any other character (space and comma
    // among them) is read byte for byte and never reaches ucnv_open.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == ':' || c == '+';
    });
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// How DecodeText reads a body in a named set.
struct Reading {
    enum Kind { Utf8, ByteForByte, ByConverter } kind;
    Converter converter;  // for ByConverter
};

Reading ReadingOf(std::string_view charset)
{
    charset = TrimAsciiSpace(charset);
    // Both spellings, in any case, go to the program's own UTF-8 reading rather than to an ICU
    // converter.
    if (IsUtf8Name(charset)) return {Reading::Utf8, nullptr};
    if (!IsPlainCharsetName(charset)) return {Reading::ByteForByte, nullptr};
    UErrorCode err = U_ZERO_ERROR;
    Converter converter(ucnv_open(std::string(charset).c_str(), &err));
    // A name ICU does not know gets the same reading as no name at all.
    if (U_FAILURE(err) || !converter) return {Reading::ByteForByte, nullptr};
    // Every name of ISO-8859-1 maps each byte to the character of its code;
    // widening does that without the converter's per-call overhead.
    if (ucnv_getType(converter.get()) == UCNV_LATIN_1) return {Reading::ByteForByte, nullptr};
    return {Reading::ByConverter, std::move(converter)};
}

std::optional<String> DecodeWithIcu(UConverter* converter, const Bytes& body)
{
    String out;
    // Starts at one unit per byte plus slack. When ICU reports overflow the buffer grows by half,
    // and the call goes on where it stopped.
    out.resize(body.size() + 16);
    const char* source = reinterpret_cast<const char*>(body.data());
    const char* sourceEnd = source + body.size();
    size_t written = 0;
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(out.data()) + written;
        UChar* targetStart = target;
        UChar* targetEnd = reinterpret_cast<UChar*>(out.data()) + out.size();
        UErrorCode err = U_ZERO_ERROR;
        // flush is true because the whole body is given at once, so a sequence cut off at the end
        // is settled now rather than held for more input.
        ucnv_toUnicode(converter, &target, targetEnd, &source, sourceEnd, nullptr, true, &err);
        // Counts only the units this call wrote. source already points past what was consumed, so
        // a retry resumes there.
        written += static_cast<size_t>(target - targetStart);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() + out.size() / 2 + 16);
            continue;
        }
        // Any other error discards the whole decode, and DecodeText then widens the bytes instead.
        if (U_FAILURE(err)) return std::nullopt;
        break;
    }
    out.resize(written);
    return out;
}

// The unit each byte reads as, where `converter` reads every byte by itself,
// as one unit, ASCII as itself and no other byte as ASCII. ICU's US-ASCII and
// its single-byte (SBCS) converters are stateless tables of one byte each; the
// 256 bytes read in one call, with the source offset of every unit, rule out
// the tables of that kind that read some byte as two units or as none (GSM
// 03.38), move an ASCII character (EBCDIC, national ISO 646 variants) or read
// a byte above 0x7F as ASCII. Multibyte sets, whose trail bytes can be ASCII,
// and sets with shift states (ISO-2022, HZ, UTF-7, ISCII) are never tables.
std::optional<std::array<char16_t, 256>> ByteTable(UConverter* converter)
{
    const UConverterType type = ucnv_getType(converter);
    // Only these two converter types can be stateless tables of one byte each. Any other type has
    // no table.
    if (type != UCNV_SBCS && type != UCNV_US_ASCII) return std::nullopt;
    char bytes[256];
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    UChar units[512];
    int32_t offsets[512];
    UChar* target = units;
    const char* source = bytes;
    UErrorCode err = U_ZERO_ERROR;
    // The 512 units leave room for a table that reads some bytes as two units. Such a table is
    // then refused by the checks below.
    ucnv_toUnicode(converter, &target, units + 512, &source, bytes + 256, offsets, true, &err);
    // 256 units only says one per byte on average. The offset check below refuses a byte giving
    // none next to one giving two: if byte 5 gave none and byte 6 gave two, offsets[5] would be 6.
    if (U_FAILURE(err) || target - units != 256) return std::nullopt;
    std::array<char16_t, 256> table;
    for (int b = 0; b < 256; ++b) {
        // Byte b must give its unit at offset b. Bytes below 0x80 must read as themselves, and
        // bytes from 0x80 up must read as no ASCII character.
        if (offsets[b] != b || (b < 0x80 ? units[b] != b : units[b] < 0x80)) return std::nullopt;
        table[static_cast<size_t>(b)] = static_cast<char16_t>(units[b]);
    }
    return table;
}

std::string_view AsChars(const Bytes& body)
{
    return std::string_view(reinterpret_cast<const char*>(body.data()), body.size());
}

}  // namespace

std::string PageCharset(const Bytes& body, std::string_view contentType)
{
    MediaType media = ParseContentType(contentType);
    std::string charset = media.charset;
    if (IsHtml(media.type)) {
        // A meta declaration in an HTML body, when found, replaces the header's charset.
        std::string declared = MetaCharset(AsChars(body));
        if (!declared.empty()) charset = std::move(declared);
    }
    if (!charset.empty()) return charset;
    if (IsXmlText(media.type)) return "us-ascii";
    if (media.type.rfind("text/", 0) == 0) return "ISO-8859-1";
    return {};
}

String DecodeText(const Bytes& body, std::string_view charset)
{
    Reading reading = ReadingOf(charset);
    switch (reading.kind) {
    case Reading::Utf8:
        return Utf8ToString(AsChars(body));
    case Reading::ByConverter:
        // A failed ICU decode falls through to widening the bytes, the same as a byte-for-byte
        // name.
        if (std::optional<String> decoded = DecodeWithIcu(reading.converter.get(), body)) return std::move(*decoded);
        break;
    case Reading::ByteForByte:
        break;
    }
    return BytesAsChars(body);
}

String DecodePageText(const Bytes& body, std::string_view contentType)
{
    return DecodeText(body, PageCharset(body, contentType));
}

std::optional<AsciiTransparentText> AsciiTransparentText::Of(const Bytes& body, std::string_view charset)
{
    Reading reading = ReadingOf(charset);
    // Keeps a pointer to body, so the caller's Bytes must outlive the result.
    AsciiTransparentText text(body);
    switch (reading.kind) {
    case Reading::Utf8:
        // m_units stays all zero here, because Decode uses Utf8SliceToString instead.
        text.m_utf8 = true;
        return text;
    case Reading::ByteForByte:
        // The identity table gives the same text as BytesAsChars.
        for (std::size_t b = 0; b < 256; ++b) text.m_units[b] = static_cast<char16_t>(b);
        return text;
    case Reading::ByConverter:
        if (std::optional<std::array<char16_t, 256>> table = ByteTable(reading.converter.get())) {
            text.m_units = *table;
            return text;
        }
        // A converter that fails ByteTable's checks has no such reading.
        break;
    }
    return std::nullopt;
}

std::string_view AsciiTransparentText::Body() const noexcept
{
    return AsChars(*m_body);
}

String AsciiTransparentText::Decode(std::size_t from, std::size_t to) const
{
    const std::string_view body = Body();
    // to is clamped to the body's size. In the table reading, from at or past to gives empty text.
    to = std::min(to, body.size());
    if (m_utf8) return Utf8SliceToString(body, from, to);
    String out;
    if (from >= to) return out;
    out.resize(to - from);
    // Each byte is looked up by itself. The one-unit-per-byte table is what lets a slice decode
    // without its neighbours.
    for (std::size_t i = from; i < to; ++i) out[i - from] = m_units[static_cast<unsigned char>(body[i])];
    return out;
}

}  // namespace quillane
