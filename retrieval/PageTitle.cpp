/*
 * Escapes each ampersand in plain UTF-8 text as &amp;, so decoding its references restores the
 * text.
 */
#include "PageTitle.h"

namespace quillane {

PageTitle PageTitle::OfPlainText(std::string_view utf8)
{
    std::string written;
    written.reserve(utf8.size());
    for (char c : utf8) {
        if (c == '&')
            written += "&amp;";
        else
            written += c;
    }
    return PageTitle(Utf8ToString(written));
}

}  // namespace quillane
