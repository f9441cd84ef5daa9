#pragma once
// JSON text, written: the program's one JSON writer, for quillane-get --json
// and for the requests the listings send. It writes UTF-8 as it stands and
// escapes what a terminal or a script would take for more than text, so that
// what the program prints and what it sends read alike. JSON is read with
// nlohmann-json (retrieval/ListingReader.cpp), never written with it.

#include "Text.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quillane {

/// `utf8` as a JSON string, quotes included, each malformed sequence written
/// as U+FFFD (Text.h's WellFormedUtf8). Quote and backslash are
/// escaped, as are the control characters U+0000 to U+001F, U+007F and
/// U+0080 to U+009F (by their short escapes where JSON has one; JSON allows
/// the last ones raw, but a terminal that shows the file takes them for
/// commands), and U+2028 and U+2029, which
/// JavaScript takes as line ends. Everything else stands as it is.
std::string JsonString(std::string_view utf8);
/// The same of the UTF-16 text the page gave (the title, the thumbnail link).
/// A surrogate without its partner is no character and has no UTF-8 form: it
/// is written as its \uXXXX escape, so that nothing of the text is lost.
std::string JsonStringOfUtf16(StringView text);

/// JSON values as text: strings as JsonString (UTF-8), true and false,
/// integers in decimal, an empty optional as null.
std::string JsonValue(const std::string& utf8);
std::string JsonValue(const char* utf8);
std::string JsonValue(bool value);
template <typename T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
std::string JsonValue(T value)
{
    return std::to_string(value);
}
template <typename T>
std::string JsonValue(const std::optional<T>& value)
{
    return value ? JsonValue(*value) : "null";
}
/// A text that is null when empty (a field nothing filled in).
inline std::optional<std::string> NullIfEmpty(const std::string& utf8)
{
    return utf8.empty() ? std::nullopt : std::optional<std::string>(utf8);
}

/// A JSON object built field by field, in the order added, with no white
/// space: {"name":value,...}.
class JsonObject {
public:
    /// `value` is JSON text already (JsonValue, JsonArray, JsonObject::Text);
    /// `name`, as every field's, is ASCII.
    JsonObject& Raw(std::string_view name, const std::string& value);
    template <typename T>
    JsonObject& Add(std::string_view name, const T& value)
    {
        return Raw(name, JsonValue(value));
    }
    std::string Text() const { return "{" + m_fields + "}"; }

private:
    std::string m_fields;
};

/// The values, JSON text each, as an array: [a,b,...].
std::string JsonArray(const std::vector<std::string>& values);

}  // namespace quillane
