#pragma once
// Connections kept open between requests, for clients made one after another.

#include <memory>

namespace quillane {

/// The connections, TLS sessions and host lookups of the clients given it
/// (HttpSettings::connections). A request to a host and port that an earlier
/// one left open goes over that connection instead of connecting and shaking
/// hands again; a kept connection the server has closed meanwhile is noticed
/// and replaced by a new one. The requests themselves stay exactly as they
/// are: the cache changes where bytes go, never which bytes.
///
/// Use one cache from one thread at a time (libcurl cannot share connections
/// between threads that run at once). It must outlive the clients given it;
/// destroying it closes its connections.
class ConnectionCache {
public:
    /// Loads libcurl like a first request does: raises EHTTPError when it
    /// cannot be loaded, std::bad_alloc when curl has no room.
    ConnectionCache();
    ~ConnectionCache();
    ConnectionCache(const ConnectionCache&) = delete;
    ConnectionCache& operator=(const ConnectionCache&) = delete;

    /// The libcurl share handle (CURLSH*) that HttpClient hands to its transfers.
    void* ShareHandle() const noexcept { return m_share; }

private:
    void* m_share;
};

}  // namespace quillane
