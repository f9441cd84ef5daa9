/*
 * Writes JSON text in compact form. JsonString first replaces malformed UTF-8 through
 * WellFormedUtf8, and then AppendEscaped copies the bytes, escaping the quote, the backslash,
 * control characters, U+0080 to U+009F, U+2028 and U+2029. JsonStringOfUtf16 converts the runs of
 * UTF-16 between unpaired surrogates to UTF-8 and escapes each lone surrogate on its own.
 * JsonObject and JsonArray only join text that is already JSON, with commas between the parts.
 */
#include "JsonText.h"

#include <cstdio>

namespace quillane {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void Escaped(std::string& out, unsigned c)
{
    char escape[8];
    // Writes four lowercase hex digits. Every code passed in is at most 0xDFFF, so the eight bytes
    // hold the six characters and the terminating zero.
    std::snprintf(escape, sizeof escape, "\\u%04x", c);
    out += escape;
}

// Appends well-formed UTF-8 with JsonString's escapes. The characters
// escaped beyond ASCII are U+0080 to U+009F (C2 80 to C2 9F) and U+2028 and
// U+2029 (E2 80 A8 and E2 80 A9); no other sequence holds those bytes.
void AppendEscaped(std::string& out, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        // Gives 0 past the end, and 0 passes none of the continuation tests below, so a sequence
        // cut off at the end is copied byte by byte.
        const auto next = [&](std::size_t k) { return i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0u; };
        if (c < 0x20 || c == 0x7F) {
            Escaped(out, c);
        } else if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            Escaped(out, next(1));
            ++i;
        } else if (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            // The third byte gives the code point: E2 80 A8 gives 0x2000 + 0xA8 - 0x80 = 0x2028.
            Escaped(out, 0x2000 + next(2) - 0x80);
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
}

}  // namespace

std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    AppendEscaped(out, WellFormedUtf8(utf8));
    out += '"';
    return out;
}

std::string JsonStringOfUtf16(StringView text)
{
    // Written a run at a time between the surrogates that have no partner,
    // which UTF-8 cannot hold.
    std::string out = "\"";
    out.reserve(text.size() + 2);
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair stays inside the run, and stepping past its low half keeps that half from
        // being treated as a lone surrogate.
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            // Flushes the run before the lone surrogate, so the output keeps the order of the
            // text.
            AppendEscaped(out, StringToUtf8(text.substr(run, i - run)));
            Escaped(out, c);
            run = i + 1;
        }
    }
    AppendEscaped(out, StringToUtf8(text.substr(run)));
    out += '"';
    return out;
}

std::string JsonValue(const std::string& utf8)
{
    return JsonString(std::string_view(utf8));
}

std::string JsonValue(const char* utf8)
{
    return JsonString(std::string_view(utf8));
}

std::string JsonValue(bool value)
{
    return value ? "true" : "false";
}

JsonObject& JsonObject::Raw(std::string_view name, const std::string& value)
{
    // A comma goes only between fields, so the first field gets none.
    if (!m_fields.empty()) m_fields += ',';
    m_fields += JsonString(name);
    m_fields += ':';
    m_fields += value;
    return *this;
}

std::string JsonArray(const std::vector<std::string>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ',';
        text += values[i];
    }
    return text + "]";
}

}  // namespace quillane
