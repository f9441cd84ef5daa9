/*
 * Implements the services one link sees. Requests pass through RetriedNetwork with the job's
 * pacing, and each retry is reported on the printer. HTTP clients share the job's connection
 * cache, which is created on first use. File names and saves go through the SaveLedger, so names
 * it holds count as existing. A save first checks that the picture is whole, then marks the link
 * as having saved, which ReleaseFileName reads.
 */
#include "LinkServices.h"

#include "cli/output/FileErrors.h"
#include "cli/output/TerminalText.h"

#include "platform/Errors.h"
#include "retrieval/PictureCheck.h"

#include <algorithm>

namespace quillane {

void LinkServices::Fetch(HttpClient& client, const String& url, Bytes& body)
{
    m_requests.Fetch(client, url, body);
}

void LinkServices::Post(HttpClient& client, const String& url, std::string_view contentType, std::string_view body,
                        Bytes& response)
{
    m_requests.Post(client, url, contentType, body, response);
}

void LinkServices::TellRetry(int retry, int retries, std::chrono::milliseconds wait, const std::exception& failure)
{
    // The wait is rounded to the nearest second: 1499 ms prints 1 s and 1500 ms prints 2 s.
    m_printer.Error("quillane-get: " + MessageText(m_link) + ": retry " + std::to_string(retry) + " of " +
                    std::to_string(retries) + " in " + std::to_string((wait.count() + 500) / 1000) +
                    " s: " + MessageText(StringToUtf8(InnermostMessage(failure))) + "\n");
}

std::unique_ptr<HttpClient> LinkServices::NewPictureClient()
{
    return Client([](HttpSettings& settings) {
        // min keeps a smaller ceiling already set. kMaxPictureBytes >> 20 is 32, so the text reads
        // "32 MiB".
        settings.maxBodyBytes = std::min(settings.maxBodyBytes, kMaxPictureBytes);
        settings.tooLargeText =
            u"the picture is larger than " + IntToStr(kMaxPictureBytes >> 20) + u" MiB";
    });
}

std::function<bool(const String&)> LinkServices::FileExistsProbe(const String& folder)
{
    auto probe = m_platform.FileExistsProbe(folder);
    // The lambda captures this, so the probe must not outlive these services.
    return [this, probe](const String& path) { return m_ledger.Held(path) || probe(path); };
}

void LinkServices::SaveToFile(const Bytes& bytes, const String& path)
{
    // Only a whole picture is put in place: what a failure finds at the path
    // stays as it was.
    if (std::optional<String> fault = PictureFault(bytes)) throw EJPEGError(0, *fault);
    InConsoleWords(path, [&] { m_ledger.Save(bytes, path, m_index, m_platform); });
    // Set only after the ledger's save returns; ReleaseFileName passes !m_saved to the ledger.
    m_saved = true;
}

std::unique_ptr<HttpClient> LinkServices::Client(const std::function<void(HttpSettings&)>& adjust)
{
    // One cache per job, shared by all its links' clients; if creation fails it stays null and is
    // tried again for the next client.
    if (!m_job.connections) {
        try {
            m_job.connections = std::make_shared<ConnectionCache>();
        } catch (...) {
            // Without a cache each request connects anew; a libcurl that
            // cannot be loaded fails the request itself, with its reason.
        }
    }
    return m_platform.NewHttpClientWith([&](HttpSettings& settings) {
        // adjust runs after the cache is set, so it sees the shared connections and may change any
        // setting.
        settings.connections = m_job.connections;
        if (adjust) adjust(settings);
    });
}

}  // namespace quillane
