#include "HostName.h"

#include "Text.h"

#include <windows.h>

#include <algorithm>

namespace quillane {

std::optional<std::string> AsciiHostName(std::string_view utf8)
{
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    // Windows' own conversion, the one its libcurl build uses; ICU's data
    // for it is not part of the Windows build.
    if (utf8.size() > 1024) return std::nullopt;
    const String wide = Utf8ToString(utf8);
    if (StringToUtf8(wide) != utf8) return std::nullopt;  // no UTF-8
    wchar_t out[1024];
    const int length = IdnToAscii(0, reinterpret_cast<const wchar_t*>(wide.data()), static_cast<int>(wide.size()), out,
                                  static_cast<int>(sizeof out / sizeof out[0]));
    if (length <= 0) return std::nullopt;
    std::string ascii;
    for (int i = 0; i < length; ++i) {
        if (out[i] >= 0x80) return std::nullopt;
        ascii += static_cast<char>(out[i]);
    }
    return ascii;
}

}  // namespace quillane
