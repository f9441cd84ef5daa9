#pragma once
// The file names that the links of one quillane-get run save to, while
// several of them run at once.

#include "retrieval/Services.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace quillane {

/// Names are chosen one link at a time, and a chosen name stays taken (Held)
/// until its link has saved, or failed to: no two links choose the same free
/// name. Saves to one path go one at a time, and a link's picture never
/// replaces a later link's (links are numbered by their order in the run).
class SaveLedger {
public:
    SaveLedger() = default;
    /// `releaseWaits` is called by a Release that finds a choice under way,
    /// on the releasing thread, just before it waits for that choice to end.
    explicit SaveLedger(std::function<void()> releaseWaits) : m_releaseWaits(std::move(releaseWaits)) {}

    /// Runs `choose`, which is to count Held names as taken, alone among the
    /// choices of all links, and holds the name it gives.
    String Claim(const std::function<String()>& choose);
    /// Whether a link holds the name, or path, now.
    bool Held(const String& path);
    /// Ends one hold of the name. It waits for a choice under way: that one
    /// read the folder before the file was there, so it must see the name
    /// held to its end. A claim of ClaimNewFile that no Save replaced is
    /// removed. With `unsaved` (the link's save did not happen), so are the
    /// folders of the path that this run made (FoldersMade), the deepest
    /// first, while each is empty and no held name lies in it; a folder kept
    /// for another link goes with that link's failed save instead.
    void Release(const String& path, bool unsaved = false);
    /// Records folders that this run made (CreateFolderPath's levels).
    void FoldersMade(const std::vector<String>& levels);

    /// Claims a numbered name on disk as Services::ClaimNewFile does
    /// (ClaimIfFree), under an ExitPass: an ending program finds each claim
    /// either recorded here or not made.
    bool ClaimNewFile(const String& path);
    /// For the ending program (ExitCleanup): removes each claim that no Save
    /// has replaced.
    void RemoveUnsavedClaims() noexcept;

    /// Writes `bytes` to `path` through `platform` for the link numbered
    /// `index`, whole or not at all also when the program is interrupted
    /// (ExitPass). Returns false, having written nothing, when a later link's
    /// picture lies at `path` already: by the window's rule it would have
    /// replaced this one. A claim of the path is the picture once it is saved.
    /// Raises what the save raises.
    bool Save(const Bytes& bytes, const String& path, std::size_t index, DiskServices& platform);

private:
    void Written(const String& path, bool saved, std::size_t index);

    std::function<void()> m_releaseWaits;
    std::mutex m_choosing;
    std::mutex m_mutex;
    std::condition_variable m_saved;
    std::multiset<String> m_held;
    std::set<String> m_writing;
    std::map<String, std::size_t> m_latest;
    std::map<String, FileClaim> m_claims;
    std::set<String> m_madeFolders;
};

}  // namespace quillane
