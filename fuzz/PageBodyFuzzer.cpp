// The Download command's cut of a page, both ways: PageBody, which searches
// the bytes where the page's character set allows, against Parse over the
// whole decoded text, on random pages in every character set ICU has and the
// names the page-text rules read their own way. Where the set has an
// ASCII-transparent reading, that reading must also decode the whole body,
// and the body cut at an ASCII edge, as DecodeText does.
//
// Input: two bytes choose the set; one byte chooses the media type and the
// markers (the command's two, or a left and a right marker of up to 31 and 3
// bytes taken next, as UTF-8); one byte chooses a cut; the rest is the body,
// where 0x00 0x01 stands for the left marker's bytes, 0x00 0x02 for the right
// one's and 0x00 followed by any other byte for that byte.

#include "FuzzSupport.h"
#include "platform/PageText.h"
#include "retrieval/PageBody.h"
#include "retrieval/Parse.h"

#include <unicode/ucnv.h>

#include <string>
#include <vector>

namespace {

using quillane::Bytes;
using quillane::String;

// Names the page-text rules read without ICU, or that ICU reads in a way of
// its own, besides every converter's canonical name.
const std::vector<std::string>& Charsets()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"utf-8", "UTF8", " utf-8 ", "", "x-no-such-set", "/tmp/x", "utf-16,version=1",
                                        "latin1", "us-ascii", "windows-1252", "koi8-r", "Shift_JIS", "GBK", "Big5",
                                        "EUC-JP", "UTF-16LE", "ISO-2022-JP", "UTF-7", "unicode-1-1-utf-8", "ibm-037",
                                        "gsm-03.38-2009", "ibm-1051", "HZ-GB-2312", "CESU-8"};
        for (int32_t i = 0; i < ucnv_countAvailable(); ++i) all.emplace_back(ucnv_getAvailableName(i));
        return all;
    }();
    return names;
}

std::string Utf8(const String& text)
{
    return quillane::StringToUtf8(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::fuzz::ByteReader in(data, size);
    const std::vector<std::string>& charsets = Charsets();
    const std::size_t which = (in.Byte() | static_cast<std::size_t>(in.Byte()) << 8) % charsets.size();
    const std::string& charset = charsets[which];
    const std::uint8_t mode = in.Byte();
    const std::uint8_t cutChoice = in.Byte();

    String left = u"og:image\" content=\"";
    String right = u"\"";
    if ((mode & 6) == 2) left = u"og:title\" content=\"";
    if ((mode & 6) >= 4) {
        const std::size_t leftSize = in.Byte() % 32;
        const std::size_t rightSize = in.Byte() % 4;
        left = quillane::Utf8ToString(in.Take(leftSize));
        right = quillane::Utf8ToString(in.Take(rightSize));
    }
    // An HTML page may name its own set in a meta tag; a plain one may not.
    const std::string contentType = ((mode & 1) ? "text/html; charset=" : "text/plain; charset=") + charset;

    const std::string leftBytes = Utf8(left), rightBytes = Utf8(right);
    Bytes body;
    for (std::size_t i = 0; i < in.RestSize(); ++i) {
        const std::uint8_t b = in.Rest()[i];
        if (b != 0 || i + 1 == in.RestSize()) {
            body.push_back(b);
            continue;
        }
        const std::uint8_t next = in.Rest()[++i];
        const std::string* marker = next == 1 ? &leftBytes : next == 2 ? &rightBytes : nullptr;
        if (marker)
            body.insert(body.end(), marker->begin(), marker->end());
        else
            body.push_back(next);
    }

    const quillane::PageBody page(body, contentType);
    const String whole = quillane::DecodePageText(body, contentType);
    FUZZ_CHECK(page.Parse(left, right) == quillane::Parse(whole, left, right));
    FUZZ_CHECK(page.Parse(u"og:title\" content=\"", u"\"") == quillane::Parse(whole, u"og:title\" content=\"", u"\""));
    FUZZ_CHECK(page.Holds(left) == (!left.empty() && whole.find(left) != String::npos));

    const std::string applying = quillane::PageCharset(body, contentType);
    if (const auto reading = quillane::AsciiTransparentText::Of(body, applying)) {
        FUZZ_CHECK(page.SearchesBytes());
        FUZZ_CHECK(reading->Decode(0, body.size()) == whole);
        // A cut at the chosen ASCII edge, or at the body's end when none.
        std::size_t cut = body.size();
        for (std::size_t at = 0, seen = 0; at < body.size(); ++at) {
            if (body[at] < 0x80 && seen++ == cutChoice % 16) {
                cut = at;
                break;
            }
        }
        FUZZ_CHECK(reading->Decode(0, cut) + reading->Decode(cut, body.size()) == whole);
    }
    return 0;
}
