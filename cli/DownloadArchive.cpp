#include "DownloadArchive.h"

#include "LinkList.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace quillane {

namespace {

std::filesystem::path HostFsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

DownloadArchive::DownloadArchive(std::string hostPath) : m_path(std::move(hostPath))
{
    std::error_code ec;
    if (!std::filesystem::exists(HostFsPath(m_path), ec)) return;
    // The batch file's rules of lines: CR LF or LF, spaces around dropped.
    const Bytes bytes = ReadHostFileBytes(m_path);
    for (const std::string& line : LinksInBatchText(std::string(bytes.begin(), bytes.end()))) {
        if (line.rfind("youtube ", 0) != 0) continue;
        std::string id = line.substr(8);
        while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.erase(0, 1);
        m_ids.insert(id);
    }
}

bool DownloadArchive::Holds(const std::string& id)
{
    std::lock_guard lock(m_mutex);
    return m_ids.count(id) != 0;
}

void DownloadArchive::Record(const std::string& id)
{
    const std::string line = "youtube " + id + "\n";
    {
        std::ofstream file(HostFsPath(m_path), std::ios::binary | std::ios::app);
        // The line goes out in one write: the stream's buffer holds it whole
        // until the flush, and append mode puts it at the end as it is written.
        if (file) file.write(line.data(), static_cast<std::streamsize>(line.size())).flush();
        if (!file) throw std::runtime_error("cannot write " + m_path + ": " + std::strerror(errno));
    }
    std::lock_guard lock(m_mutex);
    m_ids.insert(id);
}

}  // namespace quillane
