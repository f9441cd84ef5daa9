#include "FileSystem.h"

#include "Ascii.h"
#include "Errors.h"
#include "FileParts.h"
#include "Paths.h"

#include <cerrno>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

namespace quillane {

bool FolderListing::MayHold(StringView name) const
{
    if (!m_names) return true;
    // Most names asked about are ASCII: lowered straight from UTF-16.
    std::string key;
    key.reserve(name.size());
    for (char16_t unit : name) {
        if (unit >= 0x80) return m_names->count(AsciiLowered(StringToUtf8(name))) > 0;
        key.push_back(static_cast<char>(AsciiLower(unit)));
    }
    return m_names->count(key) > 0;
}

Bytes ReadToEnd(std::size_t knownSize, const std::function<std::size_t(std::uint8_t* into, std::size_t size)>& read)
{
    Bytes bytes(knownSize);
    std::size_t filled = 0;
    std::uint8_t more[4096];
    for (;;) {
        const bool inPlace = filled < bytes.size();
        const std::size_t n = inPlace ? read(bytes.data() + filled, bytes.size() - filled) : read(more, sizeof more);
        if (n == 0) break;
        if (!inPlace) bytes.insert(bytes.end(), more, more + n);
        filled += n;
    }
    bytes.resize(filled);
    return bytes;
}

void WriteAll(const Bytes& bytes, const std::function<std::size_t(const std::uint8_t* from, std::size_t size)>& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = write(bytes.data() + done, bytes.size() - done);
        if (n == 0) throw EInOutError(kDiskFull);
        done += n;
    }
}

std::string CreateTemporaryName(const std::function<bool(const std::string& name)>& create)
{
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%08x%04x", static_cast<unsigned>(entropy()),
                      counter.fetch_add(1) & 0xFFFF);
        const std::string name = std::string(".quillane-") + suffix + ".tmp";
        if (create(name)) return name;
    }
    throw EInOutError(kAlreadyExists);
}

std::vector<String> CreateFolderPath(const String& path)
{
    // A root is never made: an account's home, the settings root, a drive.
    const RootedParts parts = SplitAtRoot(path);
    std::size_t rootEnd = path.size() - parts.rest.size();
    if (parts.root == RootedParts::Root::None && path.size() >= 2 && path[1] == u':') rootEnd = 2;
    // Each level's end: before each separator that follows a name, and the end.
    std::vector<std::size_t> ends;
    for (std::size_t i = rootEnd + 1; i <= path.size(); ++i) {
        const bool separatorOrEnd = i == path.size() || path[i] == u'\\' || path[i] == u'/';
        if (separatorOrEnd && path[i - 1] != u'\\' && path[i - 1] != u'/') ends.push_back(i);
    }
    std::size_t missing = ends.size();
    while (missing > 0 && !DirectoryExists(path.substr(0, ends[missing - 1]))) --missing;
    std::vector<String> made;
    try {
        for (; missing < ends.size(); ++missing) {
            String level = path.substr(0, ends[missing]);
            try {
                CreateDir(level);
                made.push_back(std::move(level));
            } catch (const EInOutError& e) {
                if (DirectoryExists(level)) continue;
                if (e.ErrorCode() == kAlreadyExists) throw EInOutError(kPathNotFound);
                throw;
            }
        }
    } catch (...) {
        // A chain of folders that holds nothing is no use to anyone.
        RemoveFolderLevels(made);
        throw;
    }
    return made;
}

void RemoveFolderLevels(const std::vector<String>& levels)
{
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        if (!RemoveEmptyFolder(*level)) return;
}

std::optional<FileClaim> FileClaim::Create(const String& path)
{
    const std::optional<Identity> identity = CreateNewFile(path);
    if (!identity) return std::nullopt;
    return FileClaim(path, *identity);
}

FileClaim::FileClaim(FileClaim&& other) noexcept
    : m_path(std::exchange(other.m_path, String())), m_identity(other.m_identity)
{
}

FileClaim& FileClaim::operator=(FileClaim&& other) noexcept
{
    if (this != &other) {
        Remove();
        m_path = std::exchange(other.m_path, String());
        m_identity = other.m_identity;
    }
    return *this;
}

FileClaim::~FileClaim()
{
    Remove();
}

bool FileClaim::Holds() const
{
    if (m_path.empty()) return false;
    const std::optional<Identity> now = IdentityOf(m_path);
    return now && *now == m_identity;
}

void FileClaim::Remove() noexcept
{
    try {
        // Another program may have put a file of its own in the claim's place.
        if (Holds()) RemoveFile(m_path);
    } catch (...) {
        // The path cannot be looked at: the claim is left as it is.
    }
    m_path.clear();
}

bool HostParentExists(const std::string& hostPath)
{
    std::error_code ec;
    return std::filesystem::is_directory(HostParent(hostPath), ec);
}

void RaiseForHostErrno(int err, const std::string& hostPath)
{
    throw EInOutError(WindowsCodeFromErrno(err, err == ENOENT && !HostParentExists(hostPath)));
}

}  // namespace quillane
