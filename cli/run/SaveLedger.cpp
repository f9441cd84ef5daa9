/*
 * Coordinates the file names that concurrently running links save to. Claim runs each name choice
 * alone under m_choosing and records the name in a multiset of holds. Release drops one hold,
 * waiting for any choice under way, and after an unsaved link it removes empty folders the run
 * made. ClaimNewFile records claims of numbered files until a Save replaces them. Save serializes
 * writes per path and refuses to overwrite a later link's picture.
 */
#include "SaveLedger.h"

#include "cli/output/ExitGate.h"

#include "platform/Ascii.h"
#include "platform/FileSystem.h"

#include <algorithm>

namespace quillane {

String SaveLedger::Claim(const std::function<String()>& choose)
{
    // m_mutex is taken only after choose returns, so choose may call Held, which locks m_mutex
    // itself.
    std::lock_guard choosing(m_choosing);
    String name = choose();
    std::lock_guard lock(m_mutex);
    m_held.insert(name);
    return name;
}

bool SaveLedger::Held(const String& path)
{
    std::lock_guard lock(m_mutex);
    return m_held.count(path) != 0;
}

void SaveLedger::Release(const String& path, bool unsaved)
{
    // A choice reads the folder once, at its first check: a file saved after
    // that is unknown to it, and only the hold keeps the name taken for it.
    std::unique_lock choosing(m_choosing, std::try_to_lock);
    if (!choosing.owns_lock()) {
        if (m_releaseWaits) m_releaseWaits();
        choosing.lock();
    }
    std::lock_guard lock(m_mutex);
    auto it = m_held.find(path);
    // The multiset counts holds: two links holding one name need two Releases before its claim
    // record is dropped.
    if (it != m_held.end()) m_held.erase(it);
    if (m_held.count(path) == 0) m_claims.erase(path);
    if (!unsaved) return;
    // Another link's name in a folder keeps it: that link found it there, or
    // made it, and saves into it yet. Choices are locked out meanwhile.
    for (std::size_t end = path.find_last_of(u"\\/"); end != String::npos && end > 0;
         end = path.find_last_of(u"\\/", end - 1)) {
        // The walk goes from the deepest folder upward, so "C:\a\b\x.jpg" tries "C:\a\b", then
        // "C:\a". It stops at the first folder the run did not make, that holds another held name,
        // or that cannot be removed.
        const String level = path.substr(0, end);
        auto made = m_madeFolders.find(level);
        if (made == m_madeFolders.end()) return;
        const String inside = level + path[end];
        if (std::any_of(m_held.begin(), m_held.end(), [&](const String& held) { return StartsWithNoCase(held, inside); }))
            return;
        if (!RemoveEmptyFolder(level)) return;
        m_madeFolders.erase(made);
    }
}

void SaveLedger::FoldersMade(const std::vector<String>& levels)
{
    std::lock_guard lock(m_mutex);
    m_madeFolders.insert(levels.begin(), levels.end());
}

bool SaveLedger::ClaimNewFile(const String& path)
{
    const ExitPass pass;
    std::optional<FileClaim> claim;
    const bool free = ClaimIfFree(path, claim);
    if (claim) {
        std::lock_guard lock(m_mutex);
        m_claims.insert_or_assign(path, std::move(*claim));
    }
    return free;
}

void SaveLedger::RemoveUnsavedClaims() noexcept
{
    std::lock_guard lock(m_mutex);
    m_claims.clear();
}

bool SaveLedger::Save(const Bytes& bytes, const String& path, std::size_t index, DiskServices& platform)
{
    {
        std::unique_lock lock(m_mutex);
        // Writes to one path wait for each other. Then a link numbered lower than the latest saved
        // there is refused: after link 3 saved, link 2 returns false, while link 3 again may
        // write.
        m_saved.wait(lock, [&] { return m_writing.count(path) == 0; });
        auto latest = m_latest.find(path);
        if (latest != m_latest.end() && latest->second > index) return false;
        m_writing.insert(path);
    }
    try {
        const ExitPass pass;
        platform.SaveToFile(bytes, path);
        std::lock_guard lock(m_mutex);
        auto claim = m_claims.find(path);
        if (claim != m_claims.end()) {
            // After a successful write the claim is released and its record dropped, so
            // RemoveUnsavedClaims no longer touches this path.
            claim->second.Release();
            m_claims.erase(claim);
        }
    } catch (...) {
        // A failed write clears the writing mark and wakes waiters without recording the index,
        // then rethrows.
        Written(path, false, index);
        throw;
    }
    Written(path, true, index);
    return true;
}

void SaveLedger::Written(const String& path, bool saved, std::size_t index)
{
    std::lock_guard lock(m_mutex);
    m_writing.erase(path);
    if (saved) m_latest[path] = std::max(m_latest[path], index);
    m_saved.notify_all();
}

}  // namespace quillane
