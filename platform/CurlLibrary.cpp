/*
 * Builds the process-wide libcurl function table once. Load opens it through OpenCurlFunctions,
 * rejects a library older than kOldestCurlVersion, then runs global_init, keeping the first
 * failure as text; Curl holds that result in a static and throws it as EHTTPError on every call.
 */
#include "CurlLibrary.h"

#include "Errors.h"
#include "Text.h"

namespace quillane {

const unsigned kOldestCurlVersion = QUILLANE_OLDEST_CURL;

#ifdef QUILLANE_LINK_CURL
CurlFunctions LinkedCurlFunctions()
{
    CurlFunctions functions;
// Each listed name gets the address of the linked curl_ function of that name.
#define QUILLANE_CURL_LINK(name) functions.name = &::curl_##name;
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_LINK)
#undef QUILLANE_CURL_LINK
    return functions;
}
#endif

namespace {

std::string VersionText(unsigned number)
{
    // Each version part is one byte of the number: 0x075100 gives "7.81.0".
    return std::to_string((number >> 16) & 0xFF) + "." + std::to_string((number >> 8) & 0xFF) + "."
         + std::to_string(number & 0xFF);
}

struct LoadedCurl {
    CurlFunctions functions;
    String failure;  // empty: usable
};

LoadedCurl Load()
{
    LoadedCurl loaded;
    if (std::string error = OpenCurlFunctions(loaded.functions); !error.empty()) {
        loaded.failure = u"HTTP library could not be loaded: " + Utf8ToString(error);
        return loaded;
    }
    const CurlFunctions& curl = loaded.functions;
    if (std::string problem = CurlVersionProblem(*curl.version_info(CURLVERSION_NOW)); !problem.empty()) {
        loaded.failure = Utf8ToString(problem);
        return loaded;
    }
    if (CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        loaded.failure = u"HTTP library unavailable: " + Utf8ToString(curl.easy_strerror(code));
    return loaded;
}

}  // namespace

const CurlFunctions& Curl()
{
    static const LoadedCurl loaded = Load();
    if (!loaded.failure.empty()) throw EHTTPError(loaded.failure);
    return loaded.functions;
}

std::string CurlVersionProblem(const curl_version_info_data& info)
{
    if (info.version_num >= kOldestCurlVersion) return {};
    // A null version string falls back to the packed number.
    const std::string found = info.version ? info.version : VersionText(info.version_num);
    return "HTTP library too old: libcurl " + found + " is installed, " + VersionText(kOldestCurlVersion)
         + " or later is needed";
}

}  // namespace quillane
