/*
 * Lowers this process's soft address-space limit while the cap lives, and the destructor puts the
 * saved limit back only when lowering succeeded.
 */
#include "AddressSpaceCap.h"

#include <algorithm>

#include <sys/resource.h>

namespace quillane {

struct AddressSpaceCap::SavedLimit {
    rlimit limit{};
    bool active = false;
};

AddressSpaceCap::AddressSpaceCap() : m_saved(std::make_unique<SavedLimit>())
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    getrlimit(RLIMIT_AS, &m_saved->limit);
    rlimit cap = m_saved->limit;
    // rlim_t{4} << 30 is 4 GiB; an existing soft limit that is already lower stays as it is.
    cap.rlim_cur = std::min<rlim_t>(m_saved->limit.rlim_cur, rlim_t{4} << 30);
    m_saved->active = setrlimit(RLIMIT_AS, &cap) == 0;
#endif
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (m_saved->active) setrlimit(RLIMIT_AS, &m_saved->limit);
}

}  // namespace quillane
