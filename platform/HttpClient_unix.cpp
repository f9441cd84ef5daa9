#include "HttpClientParts.h"

#include <string>

namespace quillane {

// The system's roots from their folder, looked up by subject hash, and never
// from the bundle beside it. OpenSSL 3 parses a bundle whole into a fresh
// store for every connection (some 140 roots, about 0.08 s of CPU); from the
// folder a handshake reads the few files its chain names. Both hold the same
// roots where the system makes them from one list (update-ca-certificates),
// and a root taken out of the folder is missed by the very next connection.
// A store built once and shared would spare even those reads, but libcurl's
// CA cache lives in the multi handle (one per request here) and takes no
// folder, and handing a store in through the SSL context callback would mean
// calling into the OpenSSL that libcurl brought along, whichever that is.
void SetSystemRoots(CURL* easy, const HttpSettings& settings)
{
    std::string chosen = settings.systemRootsFolder;
    if (chosen.empty()) {
        const curl_version_info_data* info = Curl().version_info(CURLVERSION_NOW);
        if (info->capath) chosen = info->capath;
    }
    if (chosen.empty()) return;  // libcurl's own bundle, as it was built
    SetOpt(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    SetOpt(easy, CURLOPT_CAPATH, chosen.c_str());
}

void DropBuiltInRoots(CURL* easy)
{
    SetOpt(easy, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    SetOpt(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
}

}  // namespace quillane
