// Parse over arbitrary pages and markers. The first two bytes give the lengths
// of L and R (taken from the front of the rest); the rest is the page as UTF-8.
// The page is also cut with the two markers the Download command uses.

#include "FuzzSupport.h"
#include "retrieval/Parse.h"

namespace {

using quillane::Parse;
using quillane::String;
using quillane::StringView;

// The result of Parse as its contract words it, one step after the other.
String ByTheSteps(StringView source, StringView l, StringView r)
{
    std::size_t a = 0;
    if (!l.empty() && !source.empty()) {
        std::size_t at = source.find(l);
        if (at != StringView::npos) a = at + 1;
    }
    long long drop = static_cast<long long>(a) + static_cast<long long>(l.size()) - 1;
    StringView rest = drop <= 0 ? source : source.substr(std::min<std::size_t>(static_cast<std::size_t>(drop), source.size()));
    std::size_t b = r.empty() ? StringView::npos : rest.find(r);
    if (b == StringView::npos) return {};
    return String(rest.substr(0, b));
}

void Check(StringView source, StringView l, StringView r)
{
    const String cut = Parse(source, l, r);
    FUZZ_CHECK(cut.size() <= source.size());
    FUZZ_CHECK(source.find(cut) != StringView::npos);
    if (!r.empty()) FUZZ_CHECK(cut.find(r) == String::npos);
    FUZZ_CHECK(cut == ByTheSteps(source, l, r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::fuzz::ByteReader in(data, size);
    const std::size_t lSize = in.Byte() % 32;
    const std::size_t rSize = in.Byte() % 8;
    const String l = quillane::Utf8ToString(in.Take(lSize));
    const String r = quillane::Utf8ToString(in.Take(rSize));
    const String page = quillane::fuzz::Utf8Text(in.Rest(), in.RestSize());

    Check(page, l, r);
    Check(page, u"og:image\" content=\"", u"\"");
    Check(page, u"og:title\" content=\"", u"\"");
    return 0;
}
