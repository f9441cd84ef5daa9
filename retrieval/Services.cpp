#include "Services.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/ShellOpen.h"
#include "platform/UserName.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace quillane {

std::function<bool(const String&)> DiskServices::FileExistsProbe(const String&)
{
    return [this](const String& path) { return FileExists(path); };
}

NameLimit DiskServices::FolderNameLimit(const String& folder)
{
    return quillane::FolderNameLimit(folder);
}

bool ClaimIfFree(const String& path, std::optional<FileClaim>& claim)
{
    // An entry that is gone again by the time it is looked at was another's
    // claim, removed: the name is tried once more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            claim = FileClaim::Create(path);
        } catch (const EInOutError&) {
            return true;
        }
        if (claim) return true;
        if (quillane::FileExists(path)) return false;
        if (DirectoryExists(path)) return true;
    }
    return true;
}

std::unique_ptr<HttpClient> PlatformServices::NewHttpClient()
{
    return std::make_unique<HttpClient>(httpSettings);
}

std::unique_ptr<HttpClient> PlatformServices::NewHttpClientWith(const std::function<void(HttpSettings&)>& adjust)
{
    HttpSettings settings = httpSettings;
    adjust(settings);
    return std::make_unique<HttpClient>(std::move(settings));
}

String PlatformServices::UserName()
{
    return WUserName();
}

bool PlatformServices::FileExists(const String& path)
{
    return quillane::FileExists(path);
}

std::function<bool(const String&)> PlatformServices::FileExistsProbe(const String& folder)
{
    // One listing of the folder, read at the first check, rules out the names
    // it lacks; the names it holds are still asked about, since an entry may
    // be a folder.
    const bool usable = folder.empty() || folder.back() == u'\\';
    auto listing = std::make_shared<std::optional<FolderListing>>();
    return [this, folder, usable, listing](const String& path) {
        if (usable && path.size() > folder.size() && StringView(path).substr(0, folder.size()) == folder) {
            const StringView name = StringView(path).substr(folder.size());
            if (std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'\\' || c == u'/'; })) {
                if (!*listing) *listing = FolderListing::Read(folder);
                if (!(*listing)->MayHold(name)) return false;
            }
        }
        return FileExists(path);
    };
}

void PlatformServices::SaveToFile(const Bytes& bytes, const String& path)
{
    SaveBytesToFile(bytes, path);
}

JpegPicture PlatformServices::LoadPictureFromFile(const String& path)
{
    return quillane::LoadPictureFromFile(path);
}

void PlatformServices::RemoveFile(const String& path)
{
    quillane::RemoveFile(path);
}

void PlatformServices::ShellOpen(const String& path)
{
    quillane::ShellOpen(path);
}

bool PlatformServices::ClaimNewFile(const String& path)
{
    std::optional<FileClaim> claim;
    if (!ClaimIfFree(path, claim)) return false;
    if (claim) {
        std::lock_guard lock(m_claimsMutex);
        m_claims.insert_or_assign(path, std::move(*claim));
    }
    return true;
}

void PlatformServices::ReleaseFileName(const String& name) noexcept
{
    std::lock_guard lock(m_claimsMutex);
    // A claim that the save replaced is the picture now, and stays.
    m_claims.erase(name);
}

}  // namespace quillane
