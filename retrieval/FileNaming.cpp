#include "FileNaming.h"

#include "platform/Ascii.h"
#include "platform/Graphemes.h"

#include <array>

namespace quillane {

namespace {

bool IsForbiddenInName(char16_t c)
{
    if (c <= 0x1F) return true;
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?':
    case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return false;
    }
}

// Windows treats a device name followed by an extension ("aux.txt") or by
// trailing spaces as the device itself, so the name part before the first
// dot is what counts.
bool IsReservedDeviceName(StringView title)
{
    StringView stem = title.substr(0, title.find(u'.'));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    if (stem.size() != 3 && stem.size() != 4) return false;

    static constexpr std::array<StringView, 4> three = {u"CON", u"PRN", u"AUX", u"NUL"};
    for (StringView name : three)
        if (EqualsNoCase(stem, name)) return true;
    if (stem.size() == 4 && (StartsWithNoCase(stem, u"COM") || StartsWithNoCase(stem, u"LPT")))
        return stem[3] >= u'1' && stem[3] <= u'9';
    return false;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::size_t Utf8Length(char16_t unit, bool pairs)
{
    if (pairs) return 2;  // half of a four-byte sequence
    if (unit < 0x80) return 1;
    if (unit < 0x800) return 2;
    return 3;  // the rest of the basic plane, and a lone surrogate as U+FFFD
}

// The longest start of `text` that takes at most `room`: whole graphemes,
// and within the grapheme at the cut whole code points when that grapheme
// alone is longer than `room`.
StringView CutGraphemes(StringView text, std::size_t room, NameLimit::Unit unit)
{
    std::size_t used = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = NextGraphemeBoundary(text, at);
        const std::size_t length = NameLength(text.substr(at, next - at), unit);
        if (used + length <= room) {
            used += length;
            at = next;
            continue;
        }
        if (length <= room) return text.substr(0, at);
        for (std::size_t i = at; i < next;) {
            const std::size_t units = IsHighSurrogate(text[i]) && i + 1 < next && IsLowSurrogate(text[i + 1]) ? 2 : 1;
            const std::size_t size = NameLength(text.substr(i, units), unit);
            if (used + size > room) return text.substr(0, i);
            used += size;
            i += units;
        }
        return text.substr(0, next);
    }
    return text;
}

}  // namespace

std::size_t NameLength(StringView name, NameLimit::Unit unit)
{
    if (unit == NameLimit::Unit::Utf16Units) return name.size();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool pair = i + 1 < name.size() && IsHighSurrogate(name[i]) && IsLowSurrogate(name[i + 1]);
        bytes += Utf8Length(name[i], pair);
        if (pair) bytes += Utf8Length(name[++i], true);
    }
    return bytes;
}

String CutToNameLimit(StringView safeTitle, StringView extension, const NameLimit& limit)
{
    const std::size_t extensionLength = NameLength(extension, limit.unit);
    if (extensionLength >= limit.size) return String();
    const std::size_t room = limit.size - extensionLength;
    if (NameLength(safeTitle, limit.unit) <= room) return String(safeTitle);

    String cut(CutGraphemes(safeTitle, room, limit.unit));
    // "CON" and many spaces, cut before the letter that made it no device.
    if (IsReservedDeviceName(cut)) cut = String(CutGraphemes(u"_" + cut, room, limit.unit));
    return cut;
}

String SafeTitle(StringView title)
{
    String safe;
    safe.reserve(title.size() + 1);
    if (IsReservedDeviceName(title)) safe.push_back(u'_');
    for (char16_t c : title) safe.push_back(IsForbiddenInName(c) ? u'_' : c);
    return safe;
}

String DefaultFileName(StringView title, const NameLimit& limit, StringView extension)
{
    return CutToNameLimit(SafeTitle(title), extension, limit) + String(extension);
}

String DownloadsFolderPath(StringView userName)
{
    return u"C:\\Users\\" + String(userName) + u"\\Downloads\\";
}

String ChooseFileName(StringView title, bool titleNameOption, bool downloadsOption,
                      StringView downloadsFolderPath, const NameLimit& limit,
                      const std::function<bool(const String&)>& fileExists, StringView extension)
{
    return ChooseFile(title, titleNameOption, downloadsOption, downloadsFolderPath, limit, fileExists, extension).name;
}

FileNameChoice ChooseFile(StringView title, bool titleNameOption, bool downloadsOption, StringView downloadsFolderPath,
                          const NameLimit& limit, const std::function<bool(const String&)>& fileExists,
                          StringView extension)
{
    FileNameChoice choice{DefaultFileName(title, limit, extension)};
    String& name = choice.name;
    if (!titleNameOption) {
        const String folder = downloadsOption ? String(downloadsFolderPath) : String();
        // Every number is tested, from the top down, so the last free one seen
        // is the lowest. One path is rewritten for each, not built anew.
        String path = folder;
        int lowestFree = 0;
        for (int n = 1000; n >= 1; --n) {
            path.resize(folder.size());
            path += u"image";
            path += IntToStr(n);
            path += extension;
            if (!fileExists(path)) lowestFree = n;
        }
        if (lowestFree != 0) {
            name = u"image" + IntToStr(lowestFree) + String(extension);
            choice.numbered = true;
        }
    }
    if (downloadsOption) name = String(downloadsFolderPath) + name;
    return choice;
}

}  // namespace quillane
