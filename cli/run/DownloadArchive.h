#pragma once
// --download-archive FILE: the videos saved before, one "youtube ID" line
// each, the form other console tools write, so that one file serves several.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quillane {

class HostFile;

class DownloadArchive {
public:
    /// Reads the file named as the host names it (UTF-8), as a stream of
    /// lines by the batch file's rules (LinkList.h), under a shared lock
    /// (HostFile.h); a line over LineReader's limit raises "line N is longer
    /// than 64 KiB". A missing file is an empty archive, created by the first
    /// Record. Lines of another form are kept in the file and ignored. Raises
    /// with the reason when an existing file cannot be read.
    explicit DownloadArchive(std::string hostPath);

    /// A link's claim on saving its video in this run. A claim that is held
    /// (true) and ends without Record lets the next link of the video save it.
    class Claim {
    public:
        Claim() = default;
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&& other) noexcept;
        ~Claim();
        explicit operator bool() const { return m_archive != nullptr; }

    private:
        friend class DownloadArchive;
        Claim(DownloadArchive* archive, std::string id) : m_archive(archive), m_id(std::move(id)) {}
        DownloadArchive* m_archive = nullptr;
        std::string m_id;
    };

    /// Within a run a video is saved once: the first link of it claims the
    /// save. A later link of the same video, while the first one's save still
    /// runs, waits for its end: a save that ended in Record makes it false,
    /// like a video recorded before; a claim that ended without one (or with
    /// a Record that could not write its line) passes to the waiting link,
    /// which then saves the video itself. False, without waiting, for a video
    /// the archive holds.
    Claim ClaimSave(const std::string& id);

    /// Whether the video is recorded, in the file as read or by Record since.
    bool Holds(const std::string& id);

    /// Records a saved video: under an exclusive lock of the file, reads the
    /// lines other processes appended since it was read last, and unless the
    /// video is among them or was held already, appends "youtube ID\n" with one write, a line end
    /// before it when the file's last line has none (a file whose last line
    /// ends in a bare CR, too). Raises with the reason when the file cannot be
    /// opened, read or written; the video then stays unrecorded.
    void Record(const std::string& id);

private:
    using ShortId = std::array<char, 11>;

    struct Tail;
    // Reads the lines from the reading position, `offset` in the file, to
    // the end, and moves m_offset past the last line end read.
    Tail ReadFrom(HostFile& file, std::uint64_t offset, std::string_view wanted, bool loading);
    // Into m_loaded while loading, else (m_mutex held) into m_added.
    void Add(std::string_view id, bool loading);
    bool HoldsLocked(std::string_view id) const;
    void EndClaim(const std::string& id);

    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_claimEnded;
    // The ids of the file as first read, sorted: an id of the usual length
    // costs its 11 bytes. Those found or recorded later, and ids of other
    // lengths.
    std::vector<ShortId> m_loaded;
    std::set<ShortId> m_added;
    std::unordered_set<std::string> m_otherIds;
    // The videos whose save a claim holds now.
    std::unordered_set<std::string> m_claimed;
    // Where the lines not yet read start: after the last line end read.
    std::uint64_t m_offset = 0;
    // Serialises Record's turns at the file within the process.
    std::mutex m_fileMutex;
};

}  // namespace quillane
