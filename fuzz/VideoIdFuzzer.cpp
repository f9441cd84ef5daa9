// The video id and thumbnail address rules over arbitrary links (the first
// byte picks UTF-8, even, or raw UTF-16 units, odd, for the rest). The address
// always begins with "https://" + the thumbnail host + "/vi/", the id is at
// most 100 units taken from the link, and whatever the id holds, a link that
// the HTTP client would open names the thumbnail host and no other.

#include "FuzzSupport.h"
#include "retrieval/QuickPreview.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace {

constexpr char16_t kHost[] = u"i.ytimg.com";

struct UrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The host as curl reads the address, parsed the way the HTTP client parses
// links; empty when curl refuses it.
std::string HostOf(const std::string& address)
{
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return {};
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_URLENCODE) != CURLUE_OK)
        return {};
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return {};
    std::string out = host;
    curl_free(host);
    return out;
}

bool Opened(quillane::StringView address)
{
    // The HTTP client refuses spaces and control characters before parsing.
    for (char16_t c : address)
        if (c <= 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const quillane::String link = size > 0 && data[0] % 2 ? quillane::fuzz::Utf16Units(data + 1, size - 1)
                                                  : quillane::fuzz::Utf8Text(data + (size > 0), size - (size > 0));
    const quillane::String id = quillane::VideoIdFromLink(link);
    FUZZ_CHECK(id.size() <= 100);
    FUZZ_CHECK(link.find(id) != quillane::String::npos);

    const quillane::String address = quillane::ThumbnailAddress(kHost, id);
    const quillane::String prefix = u"https://" + quillane::String(kHost) + u"/vi/";
    FUZZ_CHECK(address.starts_with(prefix));
    FUZZ_CHECK(address.ends_with(u"/maxresdefault.jpg"));
    FUZZ_CHECK(address.size() == prefix.size() + id.size() + 18);

    if (Opened(address)) {
        const std::string host = HostOf(quillane::StringToUtf8(address));
        FUZZ_CHECK(host.empty() || host == "i.ytimg.com");
    }
    return 0;
}
