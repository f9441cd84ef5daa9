#pragma once
// libcurl as the HTTP client reaches it: one table of the functions it calls.
//
// Outside Windows the program does not link libcurl. The library, and the
// TLS, Kerberos, LDAP ... libraries it brings, are opened when the first
// request is made, so a start-up that makes none never pays for them. On
// Windows, and in builds configured with QUILLANE_LINK_CURL, the table holds
// the linked functions instead; the callers cannot tell the difference.

#include <curl/curl.h>

#include <string>

namespace quillane {

/// Every libcurl function the program calls, by its name without "curl_".
#define QUILLANE_CURL_FUNCTIONS(X) \
    X(global_init)                 \
    X(version_info)                \
    X(easy_init)                   \
    X(easy_cleanup)                \
    X(easy_setopt)                 \
    X(easy_getinfo)                \
    X(easy_header)                 \
    X(easy_strerror)               \
    X(multi_init)                  \
    X(multi_cleanup)               \
    X(multi_add_handle)            \
    X(multi_remove_handle)         \
    X(multi_perform)               \
    X(multi_poll)                  \
    X(multi_info_read)             \
    X(multi_strerror)              \
    X(share_init)                  \
    X(share_setopt)                \
    X(share_cleanup)               \
    X(slist_append)                \
    X(slist_free_all)              \
    X(url)                         \
    X(url_cleanup)                 \
    X(url_set)                     \
    X(url_get)                     \
    X(url_strerror)                \
    X(free)

/// `Curl().easy_init()` calls curl_easy_init of the program's libcurl.
struct CurlFunctions {
#define QUILLANE_CURL_ENTRY(name) decltype(&::curl_##name) name = nullptr;
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_ENTRY)
#undef QUILLANE_CURL_ENTRY
};

/// The oldest libcurl the client works with, as CURLVERSION_NOW numbers
/// versions. The build gives it (QUILLANE_OLDEST_CURL in platform/CMakeLists.txt,
/// which says why), and the Debian package depends on the same version.
extern const unsigned kOldestCurlVersion;

/// The table of the program's libcurl. The first call loads it, checks its
/// version and runs curl_global_init, once for the process whichever thread
/// comes first (others wait). Throws EHTTPError when the library cannot be
/// loaded or lacks a function ("HTTP library could not be loaded: " and the
/// loader's text), is older than kOldestCurlVersion, or fails to initialise;
/// every later call throws the same. The library is never unloaded.
const CurlFunctions& Curl();

/// Fills `functions` from the program's libcurl as this system and build
/// reach it (CurlLibrary_<system>.cpp): the linked functions on Windows and
/// with QUILLANE_LINK_CURL, else LoadCurlFunctions of libcurl's soname.
/// Returns an empty text on success, else the loader's text.
std::string OpenCurlFunctions(CurlFunctions& functions);

/// The table of the linked libcurl's functions; there only in builds that
/// link it (QUILLANE_LINK_CURL, which Windows builds always are).
CurlFunctions LinkedCurlFunctions();

/// Opens the shared library `name` (looked up as dlopen does) and fills
/// `functions` from its curl_ functions. Returns an empty text on success; the
/// library then stays loaded for good. Otherwise returns the loader's text of
/// the first failure (the library not found, a function missing), closes the
/// library again and leaves `functions` as it was. There only outside Windows
/// (CurlLibrary_unix.cpp).
std::string LoadCurlFunctions(const char* name, CurlFunctions& functions);

/// Empty when a libcurl describing itself with `info` is new enough, else the
/// text that says which version it is and which one is needed.
std::string CurlVersionProblem(const curl_version_info_data& info);

}  // namespace quillane
