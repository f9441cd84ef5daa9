#pragma once
// The platform as one link's run of the Download command in quillane-get
// sees it.

#include "SaveLedger.h"

#include "cli/output/Printer.h"
#include "cli/options/RunSettings.h"

#include "platform/ConnectionCache.h"
#include "retrieval/RetriedNetwork.h"
#include "retrieval/Services.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

/// The most a picture answer may hold: the host's largest pictures are far
/// smaller, and 64 jobs at once hold no more than 2 GiB of them. A larger one
/// fails its request with "the picture is larger than 32 MiB". Pages keep the
/// client's own ceiling (HttpSettings::maxBodyBytes).
inline constexpr std::int64_t kMaxPictureBytes = std::int64_t{32} << 20;

/// What one job keeps from link to link.
struct Job {
    /// The connections its requests leave open.
    std::shared_ptr<ConnectionCache> connections;
    /// Its requests' pacing: --sleep-requests waits before each but its first.
    RequestPacing pacing;
};

/// The platform for link `index` of the run: names through the ledger (held
/// names count as taken), requests through its job's connection cache, tried
/// again while their failures may pass (RetriedNetwork.h), each retry
/// announced on the printer's error output. Only a whole picture is saved (PictureFault):
/// the save of anything else raises EJPEGError with the fault, before the
/// file is touched; file failures are told in the console's words
/// (FileErrors.h).
class LinkServices : public Services {
public:
    LinkServices(Services& platform, SaveLedger& ledger, Job& job, std::size_t index, const std::string& link,
                 const NetworkSettings& network, Printer& printer)
        : m_platform(platform), m_ledger(ledger), m_job(job), m_index(index), m_link(link),
          m_requests(platform, network, job.pacing, [this](int retry, int retries, std::chrono::milliseconds wait,
                                                           const std::exception& failure) {
              TellRetry(retry, retries, wait, failure);
          }),
          m_printer(printer)
    {
    }

    /// The retries this link's requests took.
    int Retries() const { return m_requests.Retries(); }

    void Fetch(HttpClient& client, const String& url, Bytes& body) override;
    void Post(HttpClient& client, const String& url, std::string_view contentType, std::string_view body,
              Bytes& response) override;
    /// A client over the job's connections, its settings changed by `adjust` too.
    std::unique_ptr<HttpClient> Client(const std::function<void(HttpSettings&)>& adjust);
    std::unique_ptr<HttpClient> NewHttpClient() override { return Client(nullptr); }
    std::unique_ptr<HttpClient> NewHttpClientWith(const std::function<void(HttpSettings&)>& adjust) override
    {
        return Client(adjust);
    }
    std::unique_ptr<HttpClient> NewPictureClient() override;
    String UserName() override { return m_platform.UserName(); }
    bool FileExists(const String& path) override { return m_platform.FileExists(path); }
    std::function<bool(const String&)> FileExistsProbe(const String& folder) override;
    void SaveToFile(const Bytes& bytes, const String& path) override;
    JpegPicture LoadPictureFromFile(const String& path) override { return m_platform.LoadPictureFromFile(path); }
    void RemoveFile(const String& path) override { m_platform.RemoveFile(path); }
    void ShellOpen(const String& path) override { m_platform.ShellOpen(path); }
    String ThumbnailHost() const override { return m_platform.ThumbnailHost(); }
    String ClaimFileName(const std::function<String()>& choose) override { return m_ledger.Claim(choose); }
    bool ClaimNewFile(const String& path) override { return m_ledger.ClaimNewFile(path); }
    void ReleaseFileName(const String& name) noexcept override { m_ledger.Release(name, !m_saved); }
    /// The folders made for the name being chosen (CreateFolderPath's levels),
    /// removed again when no save needs them.
    void FoldersMade(const std::vector<String>& levels) { m_ledger.FoldersMade(levels); }

private:
    void TellRetry(int retry, int retries, std::chrono::milliseconds wait, const std::exception& failure);

    Services& m_platform;
    SaveLedger& m_ledger;
    Job& m_job;
    std::size_t m_index;
    const std::string& m_link;
    RetriedNetwork m_requests;
    Printer& m_printer;
    bool m_saved = false;
};

}  // namespace quillane
