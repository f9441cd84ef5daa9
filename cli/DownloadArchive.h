#pragma once
// --download-archive FILE: the videos saved before, one "youtube ID" line
// each, the form other console tools write, so that one file serves several.

#include <mutex>
#include <set>
#include <string>

namespace quillane {

class DownloadArchive {
public:
    /// Reads the file named as the host names it (UTF-8). A missing file is
    /// an empty archive, created by the first Record. Lines of another form
    /// are kept in the file and ignored. Raises with the reason when an
    /// existing file cannot be read.
    explicit DownloadArchive(std::string hostPath);

    /// Whether the video is recorded, in the file as read or by Record since.
    bool Holds(const std::string& id);
    /// Appends "youtube ID\n" to the file in one write in append mode, so that
    /// lines of several jobs and processes never interleave. Raises with the
    /// reason when the file cannot be opened or written.
    void Record(const std::string& id);

private:
    std::string m_path;
    std::mutex m_mutex;
    std::set<std::string> m_ids;
};

}  // namespace quillane
