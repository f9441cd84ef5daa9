/*
 * Fetches links one after another with libcurl, each on a fresh easy handle, counting body bytes
 * through a write callback that can also keep them. The first failed transfer or status outside
 * 2xx throws and leaves the remaining links unfetched.
 */
#include "Floors.h"

#include <curl/curl.h>

#include <stdexcept>

namespace quillane::bench {

namespace {

// One sink serves every transfer of a call, so total and kept accumulate across links in their
// order.
struct Sink {
    std::string* kept;
    std::size_t total = 0;
};

size_t Write(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    sink->total += n;
    if (sink->kept) sink->kept->append(data, n);
    // Returning fewer bytes than were handed over would make libcurl abort the transfer.
    return n;
}

}  // namespace

std::size_t FetchOneAfterAnother(const std::vector<std::string>& links, const std::string& rootsPem,
                                 std::string* kept)
{
    // Static, so global init runs once per process; a failed init throws on this and every later
    // call.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) throw std::runtime_error("curl_global_init failed");
    Sink sink{kept};
    for (const std::string& link : links) {
        CURL* easy = curl_easy_init();
        if (!easy) throw std::runtime_error("curl_easy_init failed");
        // With CURL_BLOB_NOCOPY libcurl reads rootsPem in place, so it must outlive the transfer.
        curl_blob roots{const_cast<char*>(rootsPem.data()), rootsPem.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(easy, CURLOPT_URL, link.c_str());
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &roots);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        const CURLcode rc = curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        if (rc != CURLE_OK) throw std::runtime_error(std::string("fetch failed: ") + curl_easy_strerror(rc));
        if (status < 200 || status > 299) throw std::runtime_error("fetch answered " + std::to_string(status));
    }
    return sink.total;
}

}  // namespace quillane::bench
