#pragma once
// The platform operations the core calls, behind interfaces by what they
// serve (the network, the disk, the shell, the identity), so that tests can
// give plain values and substitute faults.

#include "ServiceHosts.h"

#include "platform/FileSystem.h"
#include "platform/HttpClient.h"
#include "platform/JpegPicture.h"
#include "platform/NameLimit.h"
#include "platform/Text.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace quillane {

/// The network: the clients of the command's requests, and each request.
class NetworkServices {
public:
    virtual ~NetworkServices() = default;

    /// A new client with default settings, for one request.
    virtual std::unique_ptr<HttpClient> NewHttpClient() = 0;
    /// A new client for one picture's request, as NewHttpClient's but for a
    /// front end that holds pictures to a ceiling of their own; the default
    /// is NewHttpClient's.
    virtual std::unique_ptr<HttpClient> NewPictureClient() { return NewHttpClient(); }
    /// A new client as NewHttpClient's, with its settings changed by `adjust`
    /// first (a connection cache to share, a lower ceiling), for a front end
    /// that shapes its own clients. The default has no settings to change and
    /// makes NewHttpClient's.
    virtual std::unique_ptr<HttpClient> NewHttpClientWith(const std::function<void(HttpSettings&)>& /*adjust*/)
    {
        return NewHttpClient();
    }
    /// Runs one request of the command with `client`, as client.Get does. A
    /// front end may wait before it, or try it again after a failure that may
    /// pass (the same request, byte for byte); the default asks once.
    virtual void Fetch(HttpClient& client, const String& url, Bytes& body) { client.Get(url, body); }
    /// Runs one POST of the command with `client`, as client.Post does, tried
    /// as Fetch tries a GET; the default asks once.
    virtual void Post(HttpClient& client, const String& url, std::string_view contentType, std::string_view body,
                      Bytes& response)
    {
        client.Post(url, contentType, body, response);
    }
};

/// The disk: what lies there, the longest names its folders take, the
/// pictures saved and loaded, and the names a run holds while it saves.
class DiskServices {
public:
    virtual ~DiskServices() = default;

    /// True only for an existing file, not a folder.
    virtual bool FileExists(const String& path) = 0;
    /// FileExists for many names in one folder (empty, or ending in "\"): the
    /// same answers, possibly found with fewer questions to the system. The
    /// folder may be looked at once, at the first check: use the result for one
    /// round of checks only. The default asks FileExists about each path.
    virtual std::function<bool(const String& path)> FileExistsProbe(const String& folder);
    /// The longest name the folder (empty, or ending in "\") takes; never
    /// fails. The default asks the platform (FolderNameLimit).
    virtual NameLimit FolderNameLimit(const String& folder);
    /// Writes the bytes to the file, replacing a file of that name; raises on failure.
    virtual void SaveToFile(const Bytes& bytes, const String& path) = 0;
    /// The picture of a file, chosen by its extension; raises on failure.
    virtual JpegPicture LoadPictureFromFile(const String& path) = 0;
    /// Deletes a file; the result is not examined.
    virtual void RemoveFile(const String& path) = 0;

    /// Chooses the file a picture goes to: runs `choose` (which asks
    /// FileExistsProbe, and ClaimNewFile for a numbered name) and returns its
    /// name, which the caller then holds until it calls ReleaseFileName with
    /// it, once the save has ended or failed. A front end that runs several
    /// commands at once makes the choice and the hold one step, and counts
    /// held names as taken, so that no two commands pick the same free name.
    /// The default holds nothing.
    virtual String ClaimFileName(const std::function<String()>& choose) { return choose(); }
    /// Ends the hold of a name. A claim of ClaimNewFile that no save has
    /// replaced (the run failed before it, or in it) is removed.
    virtual void ReleaseFileName(const String& /*name*/) noexcept {}
    /// Claims a numbered name just chosen on disk, so that no other process
    /// takes it until the save (ClaimIfFree): false when a file of that name
    /// exists now, taken since the check, and the choice is to run again. The
    /// default claims nothing and returns true.
    virtual bool ClaimNewFile(const String& /*path*/) { return true; }
};

/// The desktop's shell.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    /// Asks the desktop to open a folder or a file; the result is not examined.
    virtual void ShellOpen(const String& path) = 0;
};

/// Who runs the program, and where the service keeps what it asks for.
class IdentityServices {
public:
    virtual ~IdentityServices() = default;

    /// The current account's name; raises EOSError when the system refuses it.
    virtual String UserName() = 0;
    /// The video service's thumbnail host, kThumbnailHost unless set otherwise.
    virtual String ThumbnailHost() const = 0;
};

/// All the platform a front end gives the commands it composes; each step
/// takes only the part it uses.
class Services : public NetworkServices, public DiskServices, public ShellServices, public IdentityServices {};

/// The claim behind ClaimNewFile, for the front ends that make claims: tries
/// to create an empty file at `path` (FileClaim::Create). Returns false when a
/// file of that name exists now; else true, with `claim` set when it was made,
/// and left empty when the name cannot be claimed for a reason the save will
/// meet again and report (a missing or read-only folder, a folder of that
/// name, which does not count as taken).
bool ClaimIfFree(const String& path, std::optional<FileClaim>& claim);

/// The real platform.
class PlatformServices : public Services {
public:
    HttpSettings httpSettings;
    String thumbnailHost = AsciiToString(kThumbnailHost);

    std::unique_ptr<HttpClient> NewHttpClient() override;
    std::unique_ptr<HttpClient> NewHttpClientWith(const std::function<void(HttpSettings&)>& adjust) override;
    String UserName() override;
    bool FileExists(const String& path) override;
    std::function<bool(const String& path)> FileExistsProbe(const String& folder) override;
    void SaveToFile(const Bytes& bytes, const String& path) override;
    JpegPicture LoadPictureFromFile(const String& path) override;
    void RemoveFile(const String& path) override;
    void ShellOpen(const String& path) override;
    String ThumbnailHost() const override { return thumbnailHost; }
    bool ClaimNewFile(const String& path) override;
    void ReleaseFileName(const String& name) noexcept override;

private:
    std::mutex m_claimsMutex;
    std::map<String, FileClaim> m_claims;
};

}  // namespace quillane
