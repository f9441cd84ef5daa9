#include "ConnectionCache.h"

#include "CurlLibrary.h"

#include <new>

namespace quillane {

ConnectionCache::ConnectionCache() : m_share(Curl().share_init())
{
    if (!m_share) throw std::bad_alloc();
    CURLSH* share = static_cast<CURLSH*>(m_share);
    // No lock functions: the cache is used from one thread at a time.
    for (curl_lock_data kind : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS}) {
        if (Curl().share_setopt(share, CURLSHOPT_SHARE, kind) != CURLSHE_OK) {
            Curl().share_cleanup(share);
            throw std::bad_alloc();
        }
    }
}

ConnectionCache::~ConnectionCache()
{
    Curl().share_cleanup(static_cast<CURLSH*>(m_share));
}

}  // namespace quillane
