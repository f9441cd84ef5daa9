#include "HttpClientParts.h"

namespace quillane {

// An OpenSSL build of curl has no bundle of its own on Windows: the system's
// store is the trusted roots there.
void SetSystemRoots(CURL* easy, const HttpSettings&)
{
    SetOpt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
}

// Schannel has no folder of roots, and refuses CURLOPT_CAPATH outright.
void DropBuiltInRoots(CURL* easy)
{
    SetOpt(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
}

}  // namespace quillane
