#pragma once
// Between the shared and the system sources of HttpClient: how an option is
// set on a transfer, and where its trusted roots come from on each system
// (HttpClient_<system>.cpp). Not for use outside platform/.

#include "CurlLibrary.h"
#include "Errors.h"
#include "HttpClient.h"

namespace quillane {

/// Sets one option of an easy handle; an option libcurl refuses fails with
/// EHTTPError naming libcurl's reason.
template <typename T>
void SetOpt(CURL* easy, CURLoption option, T value)
{
    CURLcode rc = Curl().easy_setopt(easy, option, value);
    if (rc != CURLE_OK) throw EHTTPError(u"HTTP library refused an option: " + Utf8ToString(Curl().easy_strerror(rc)));
}

/// Trusts the system's roots (HttpSettings::systemRootsFolder) and no others.
void SetSystemRoots(CURL* easy, const HttpSettings& settings);

/// Called once the given roots are set: drops every other source of roots
/// libcurl was built with, so that they are the only ones trusted.
void DropBuiltInRoots(CURL* easy);

}  // namespace quillane
