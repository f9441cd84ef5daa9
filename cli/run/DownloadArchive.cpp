/*
 * Keeps the ids of saved videos, read from a file of "youtube ID" lines and shared by runs at once
 * and by other processes. The constructor loads the file once, under a shared file lock, into a
 * sorted, deduplicated vector of fixed-length ids; ids of other lengths go in a set. ClaimSave
 * makes a second run of the same id wait until the first records it or ends its claim. Record
 * takes an exclusive file lock and reads whatever was appended since m_offset before adding its
 * own line. It then ends the claim and wakes any waiters.
 */
#include "DownloadArchive.h"

#include "cli/options/LineReader.h"
#include "cli/options/LinkList.h"

#include "platform/Errors.h"
#include "platform/HostFile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace quillane {

namespace {

// The id a line records, by the batch file's rules of lines: "youtube", then
// spaces or tabs, then the id.
std::optional<std::string_view> ArchivedId(std::string_view line, bool first)
{
    line = BatchLineText(line, first);
    // Exactly one space must follow "youtube"; any further spaces or tabs are stripped. Only the
    // file's first line read from offset 0 is passed as first.
    if (line.substr(0, 8) != "youtube ") return std::nullopt;
    line.remove_prefix(8);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

bool IsMissing(const EInOutError& e)
{
    // A missing file or missing folder makes an empty archive rather than a failure.
    return e.ErrorCode() == kFileNotFound || e.ErrorCode() == kPathNotFound;
}

// The fewest bytes a line of an id of the usual length takes: "youtube ", the
// id, LF.
constexpr std::uint64_t kShortestLine = 8 + 11 + 1;
// No more ids than that are made room for ahead, whatever size a file claims.
constexpr std::uint64_t kMostReserved = 8u << 20;

}  // namespace

DownloadArchive::Claim::Claim(Claim&& other) noexcept
    : m_archive(std::exchange(other.m_archive, nullptr)), m_id(std::move(other.m_id))
{
}

DownloadArchive::Claim& DownloadArchive::Claim::operator=(Claim&& other) noexcept
{
    // The claim this handle already holds is ended before it takes the other's, so a claim is
    // never lost on assignment.
    if (this != &other) {
        if (m_archive) m_archive->EndClaim(m_id);
        m_archive = std::exchange(other.m_archive, nullptr);
        m_id = std::move(other.m_id);
    }
    return *this;
}

DownloadArchive::Claim::~Claim()
{
    // Ending an unrecorded claim here wakes waiting ClaimSave callers, and one of them takes the
    // claim.
    if (m_archive) m_archive->EndClaim(m_id);
}

struct DownloadArchive::Tail {
    bool found = false;
    // Starts true, so reading nothing puts no leading line end before an appended line.
    bool endsWithLineEnd = true;
    std::uint64_t bytes = 0;
};

DownloadArchive::DownloadArchive(std::string hostPath) : m_path(std::move(hostPath))
{
    std::optional<HostFile> file;
    try {
        file.emplace(m_path, HostFile::Mode::Read);
    } catch (const EInOutError& e) {
        if (IsMissing(e)) return;
        throw;
    }
    const HostFileLock shared(*file, false);
    m_loaded.reserve(static_cast<std::size_t>(std::min(file->Size() / kShortestLine, kMostReserved)));
    ReadFrom(*file, 0, {}, true);
    // Sorting and deduplicating keeps binary_search in HoldsLocked valid.
    std::sort(m_loaded.begin(), m_loaded.end());
    m_loaded.erase(std::unique(m_loaded.begin(), m_loaded.end()), m_loaded.end());
    m_loaded.shrink_to_fit();
}

DownloadArchive::Tail DownloadArchive::ReadFrom(HostFile& file, std::uint64_t offset, std::string_view wanted,
                                                bool loading)
{
    LineReader reader([&file](char* into, std::size_t size) { return file.Read(into, size); });
    Tail tail;
    while (const auto line = reader.Next()) {
        if (const auto id = ArchivedId(*line, offset == 0 && reader.LineNumber() == 1)) {
            if (*id == wanted) tail.found = true;
            // While loading, the object is not yet shared, so ids are pushed without the mutex and
            // sorted afterwards; later reads go into m_added under the lock.
            if (loading) {
                Add(*id, true);
            } else {
                std::lock_guard lock(m_mutex);
                Add(*id, false);
            }
        }
        // A last line without its end is read again next time, whole.
        if (reader.EndsWithLineEnd()) m_offset = offset + reader.Consumed();
    }
    tail.endsWithLineEnd = reader.EndsWithLineEnd();
    tail.bytes = reader.Consumed();
    return tail;
}

void DownloadArchive::Add(std::string_view id, bool loading)
{
    // Ids of the fixed length are stored as compact arrays; any other length is kept as a string.
    if (id.size() != std::tuple_size_v<ShortId>) {
        m_otherIds.emplace(id);
        return;
    }
    ShortId shortId;
    std::memcpy(shortId.data(), id.data(), shortId.size());
    if (loading)
        m_loaded.push_back(shortId);
    else
        m_added.insert(shortId);
}

bool DownloadArchive::HoldsLocked(std::string_view id) const
{
    if (id.size() != std::tuple_size_v<ShortId>) return m_otherIds.count(std::string(id)) != 0;
    ShortId shortId;
    std::memcpy(shortId.data(), id.data(), shortId.size());
    return std::binary_search(m_loaded.begin(), m_loaded.end(), shortId) || m_added.count(shortId) != 0;
}

bool DownloadArchive::Holds(const std::string& id)
{
    std::lock_guard lock(m_mutex);
    return HoldsLocked(id);
}

DownloadArchive::Claim DownloadArchive::ClaimSave(const std::string& id)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // An id already held returns an empty Claim. If the id is claimed but not yet recorded,
        // the caller sleeps until a claim ends, then checks both conditions again.
        if (HoldsLocked(id)) return {};
        if (m_claimed.insert(id).second) return Claim(this, id);
        m_claimEnded.wait(lock);
    }
}

void DownloadArchive::EndClaim(const std::string& id)
{
    bool ended;
    {
        std::lock_guard lock(m_mutex);
        ended = m_claimed.erase(id) != 0;
    }
    // Waiters are woken only when a claim was actually removed, and after the lock is released.
    if (ended) m_claimEnded.notify_all();
}

void DownloadArchive::Record(const std::string& id)
{
    {
        // m_fileMutex keeps this process's writers in turn; the exclusive file lock does the same
        // across processes.
        const std::lock_guard turn(m_fileMutex);
        try {
            HostFile file(m_path, HostFile::Mode::ReadAndAppend);
            const HostFileLock exclusive(file, true);
            // A file cut or replaced since is read again from its start, and
            // only what it holds now counts.
            const bool cut = file.Size() < m_offset;
            if (cut) m_offset = 0;
            // After a cut, what is in memory is ignored and only the file's current content
            // decides.
            const bool known = !cut && Holds(id);
            const std::uint64_t from = m_offset;
            file.Seek(from);
            const Tail tail = ReadFrom(file, from, id, false);
            if (!tail.found && !known) {
                // A last line without its end gets one first: a file ending "youtube X" gains
                // "\nyoutube ID\n".
                const std::string line = std::string(tail.endsWithLineEnd ? "" : "\n") + "youtube " + id + "\n";
                file.Append(line);
                m_offset = from + tail.bytes + line.size();
            }
        } catch (const std::exception& e) {
            // The video stays unrecorded: its claim passes on when its link's
            // run ends, as after a failed save.
            throw Exception(Utf8ToString("cannot write " + m_path + ": " + e.what()));
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // The id is added even when it was found in the file, and its claim is erased, so waiters
        // wake to find it held.
        Add(id, false);
        m_claimed.erase(id);
    }
    m_claimEnded.notify_all();
}

}  // namespace quillane
