#include "CurlLibrary.h"

#include "Errors.h"
#include "Text.h"

#if defined(_WIN32) || defined(QUILLANE_LINK_CURL)
#define QUILLANE_CURL_LINKED 1
#else
#define QUILLANE_CURL_LINKED 0
#endif

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <type_traits>

namespace quillane {

const unsigned kOldestCurlVersion = QUILLANE_OLDEST_CURL;

namespace {

#if QUILLANE_CURL_LINKED
CurlFunctions LinkedFunctions()
{
    CurlFunctions functions;
#define QUILLANE_CURL_LINK(name) functions.name = &::curl_##name;
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_LINK)
#undef QUILLANE_CURL_LINK
    return functions;
}
#else
// The soname of the libcurl ABI the headers describe; the unversioned name
// exists only where the development package is installed.
#ifdef __APPLE__
constexpr const char* kCurlLibrary = "libcurl.4.dylib";
#else
constexpr const char* kCurlLibrary = "libcurl.so.4";
#endif
#endif

std::string VersionText(unsigned number)
{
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
#if QUILLANE_CURL_LINKED
    loaded.functions = LinkedFunctions();
#else
    if (std::string error = LoadCurlFunctions(kCurlLibrary, loaded.functions); !error.empty()) {
        loaded.failure = u"HTTP library could not be loaded: " + Utf8ToString(error);
        return loaded;
    }
#endif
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

#ifndef _WIN32
std::string LoadCurlFunctions(const char* name, CurlFunctions& functions)
{
    // What dlerror has to say, or at least what failed when it says nothing.
    auto loaderText = [](const char* what) {
        const char* text = dlerror();
        return std::string(text ? text : what);
    };

    dlerror();
    // RTLD_LOCAL: curl's own dependencies stay out of the global scope, where
    // they could stand in for symbols that later loaded libraries look up.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) return loaderText(name);

    CurlFunctions found;
    std::string missing;
    auto bind = [&](auto& entry, const char* symbol) {
        if (!missing.empty()) return;
        dlerror();
        void* address = dlsym(library, symbol);
        if (!address) {
            missing = loaderText(symbol);
            return;
        }
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(address);
    };
#define QUILLANE_CURL_BIND(name) bind(found.name, "curl_" #name);
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_BIND)
#undef QUILLANE_CURL_BIND

    if (!missing.empty()) {
        dlclose(library);
        return missing;
    }
    functions = found;
    return {};
}
#endif

std::string CurlVersionProblem(const curl_version_info_data& info)
{
    if (info.version_num >= kOldestCurlVersion) return {};
    const std::string found = info.version ? info.version : VersionText(info.version_num);
    return "HTTP library too old: libcurl " + found + " is installed, " + VersionText(kOldestCurlVersion)
         + " or later is needed";
}

}  // namespace quillane
