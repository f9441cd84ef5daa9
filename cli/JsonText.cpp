/*
 * Builds JSON text from UTF-16 text. JsonString walks the code units one by one, and each
 * JsonValue overload converts its input and passes it to JsonString. JsonObject::Raw and JsonArray
 * join pieces that are already JSON text.
 */
#include "JsonText.h"

#include <cstdio>

namespace quillane {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void Escaped(std::string& out, char16_t c)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
    out += escape;
}

}  // namespace

std::string JsonString(StringView text)
{
    std::string out = "\"";
    // Only a lower bound: escapes and multibyte characters grow the string further.
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\b': out += "\\b"; continue;
        case u'\f': out += "\\f"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        // This runs after the switch, so the controls with short escapes have already taken them.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            Escaped(out, c);
        } else if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            out += StringToUtf8(text.substr(i, 2));
            // Skips the low half already written.
            ++i;
        } else if (IsHigh(c) || IsLow(c)) {
            Escaped(out, c);
        } else {
            out += StringToUtf8(text.substr(i, 1));
        }
    }
    out += '"';
    return out;
}

std::string JsonValue(StringView text)
{
    return JsonString(text);
}

std::string JsonValue(const std::string& utf8)
{
    return JsonString(Utf8ToString(utf8));
}

std::string JsonValue(const char* utf8)
{
    return JsonValue(std::string(utf8));
}

std::string JsonValue(bool value)
{
    return value ? "true" : "false";
}

JsonObject& JsonObject::Raw(std::string_view name, const std::string& value)
{
    // The value goes in unescaped and must already be JSON text; only the name is escaped here.
    if (!m_fields.empty()) m_fields += ',';
    m_fields += JsonString(AsciiToString(name));
    m_fields += ':';
    m_fields += value;
    return *this;
}

// The values are joined as they are, so each must already be JSON text; no values give "[]".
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
