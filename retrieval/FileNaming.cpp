#include "FileNaming.h"

#include "platform/Ascii.h"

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

}  // namespace

String SafeTitle(StringView title)
{
    String safe;
    safe.reserve(title.size() + 1);
    if (IsReservedDeviceName(title)) safe.push_back(u'_');
    for (char16_t c : title) safe.push_back(IsForbiddenInName(c) ? u'_' : c);
    return safe;
}

String DefaultFileName(StringView title, StringView extension)
{
    return SafeTitle(title) + String(extension);
}

String DownloadsFolderPath(StringView userName)
{
    return u"C:\\Users\\" + String(userName) + u"\\Downloads\\";
}

String ChooseFileName(StringView title, bool titleNameOption, bool downloadsOption,
                      StringView downloadsFolderPath,
                      const std::function<bool(const String&)>& fileExists, StringView extension)
{
    String name = DefaultFileName(title, extension);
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
        if (lowestFree != 0) name = u"image" + IntToStr(lowestFree) + String(extension);
    }
    if (downloadsOption) name = String(downloadsFolderPath) + name;
    return name;
}

}  // namespace quillane
