#include "FileSystem.h"

#include "Ascii.h"
#include "Errors.h"
#include "FileClaimSteps.h"
#include "Paths.h"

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

}  // namespace quillane
