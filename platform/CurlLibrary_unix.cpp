#include "CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace quillane {

namespace {

#ifndef QUILLANE_LINK_CURL
// The soname of the libcurl ABI the headers describe; the unversioned name
// exists only where the development package is installed.
#ifdef __APPLE__
constexpr const char* kCurlLibrary = "libcurl.4.dylib";
#else
constexpr const char* kCurlLibrary = "libcurl.so.4";
#endif
#endif

}  // namespace

std::string OpenCurlFunctions(CurlFunctions& functions)
{
#ifdef QUILLANE_LINK_CURL
    functions = LinkedCurlFunctions();
    return {};
#else
    return LoadCurlFunctions(kCurlLibrary, functions);
#endif
}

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

}  // namespace quillane
