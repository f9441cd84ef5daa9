// The safe file name over arbitrary titles: the first byte picks UTF-8 (even)
// or raw UTF-16 units (odd) for the rest, so every unit can occur. The
// name must be a plain file name inside the target folder: no forbidden
// character, never a path separator, never a device name, and otherwise the
// title unchanged.

#include "FuzzSupport.h"
#include "retrieval/FileNaming.h"

#include <array>
#include <cstdint>

namespace {

using quillane::String;
using quillane::StringView;

bool Forbidden(char16_t c)
{
    return c <= 0x1F || StringView(u"\\/:*?\"<>|").find(c) != StringView::npos;
}

bool DeviceName(StringView name)
{
    StringView stem = name.substr(0, name.find(u'.'));
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    String upper;
    for (char16_t c : stem) upper.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    static const std::array<StringView, 4> three = {u"CON", u"PRN", u"AUX", u"NUL"};
    for (StringView device : three)
        if (upper == device) return true;
    return upper.size() == 4 && (upper.starts_with(u"COM") || upper.starts_with(u"LPT")) && upper[3] >= u'1' &&
           upper[3] <= u'9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String title = size > 0 && data[0] % 2 ? quillane::fuzz::Utf16Units(data + 1, size - 1)
                                                  : quillane::fuzz::Utf8Text(data + (size > 0), size - (size > 0));
    const String safe = quillane::SafeTitle(title);
    // No limit here: the cut to one has a target of its own.
    const quillane::NameLimit unlimited{quillane::NameLimit::Unit::Utf16Units, SIZE_MAX};
    const String name = quillane::DefaultFileName(title, unlimited);

    for (char16_t c : safe) FUZZ_CHECK(!Forbidden(c));
    FUZZ_CHECK(!DeviceName(safe));
    FUZZ_CHECK(name == safe + u".jpg");
    // At most one "_" is put in front; every other unit keeps its place.
    const std::size_t shift = safe.size() - title.size();
    FUZZ_CHECK(shift <= 1);
    FUZZ_CHECK(shift == 0 || safe[0] == u'_');
    for (std::size_t i = 0; i < title.size(); ++i)
        FUZZ_CHECK(safe[i + shift] == (Forbidden(title[i]) ? u'_' : title[i]));

    // With the Downloads option the folder comes first and the name stays one
    // level inside it.
    const String folder = quillane::DownloadsFolderPath(u"ann");
    const String full = quillane::ChooseFileName(title, true, true, folder, unlimited, [](const String&) { return true; });
    FUZZ_CHECK(full == folder + name);
    return 0;
}
