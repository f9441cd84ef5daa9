#include "Batch.h"

#include "ConsoleWindow.h"
#include "ExitGate.h"
#include "FileErrors.h"
#include "JsonText.h"
#include "LinkPlan.h"
#include "Retries.h"
#include "SaveLedger.h"
#include "TerminalText.h"
#include "ThumbnailList.h"

#include "platform/Ascii.h"
#include "platform/ConnectionCache.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "retrieval/DownloadCommand.h"
#include "retrieval/PictureCheck.h"
#include "retrieval/PictureHeader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace quillane {

namespace {

class Printer {
public:
    Printer(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    // A link's closing lines, together.
    void Print(const std::string& outText, const std::string& errText)
    {
        bool outputGone = false;
        int error = 0;
        {
            std::lock_guard lock(m_mutex);
            const ExitPass pass;
            std::fwrite(outText.data(), 1, outText.size(), m_out);
            if (std::fflush(m_out) != 0 || std::ferror(m_out)) {
                outputGone = true;
                error = errno;
            }
            std::fwrite(errText.data(), 1, errText.size(), m_err);
            std::fflush(m_err);
        }
        // Nobody reads the results any more (a closed pipe): what is left
        // would be saved for no one.
        if (outputGone) ExitWhenNoPass(error == EPIPE ? 141 : 1);
    }

    // A line of the error output, at once, between two links' lines.
    void Error(const std::string& line)
    {
        std::lock_guard lock(m_mutex);
        std::fwrite(line.data(), 1, line.size(), m_err);
        std::fflush(m_err);
    }

private:
    std::mutex m_mutex;
    std::FILE* m_out;
    std::FILE* m_err;
};

// What one job keeps from link to link.
struct Job {
    // The connections its requests leave open.
    std::shared_ptr<ConnectionCache> connections;
    // Whether it has sent a request yet: --sleep-requests waits before each later one.
    bool requested = false;
    std::minstd_rand jitter{std::random_device()()};
};

// The platform as one link's run of the command sees it: names through the
// ledger, requests through its job's connection cache, tried again while
// their failures may pass.
class LinkServices : public Services {
public:
    LinkServices(PlatformServices& platform, SaveLedger& ledger, Job& job, size_t index, const std::string& link,
                 const BatchSettings& settings, Printer& printer)
        : m_platform(platform), m_ledger(ledger), m_connections(job.connections), m_job(job), m_index(index),
          m_link(link), m_settings(settings), m_printer(printer)
    {
    }

    /// The retries this link's requests took.
    int Retries() const { return m_retries; }

    void Fetch(HttpClient& client, const String& url, Bytes& body) override
    {
        for (int retry = 1;; ++retry) {
            if (m_job.requested && m_settings.sleepRequests.count() > 0) Wait(m_settings.sleepRequests);
            m_job.requested = true;
            try {
                client.Get(url, body);
                return;
            } catch (const std::exception& e) {
                if (retry > m_settings.retries || !MayPassOnRetry(e)) throw;
                const auto* http = dynamic_cast<const EHTTPError*>(&e);
                const std::chrono::milliseconds wait =
                    RetryWait(retry, http ? http->RetryAfter() : std::string(), std::chrono::system_clock::now(),
                              std::uniform_real_distribution<double>(0, 1)(m_job.jitter));
                m_printer.Error("quillane-get: " + MessageText(m_link) + ": retry " + std::to_string(retry) + " of " +
                                std::to_string(m_settings.retries) + " in " + std::to_string((wait.count() + 500) / 1000) +
                                " s: " + MessageText(StringToUtf8(InnermostMessage(e))) + "\n");
                ++m_retries;
                Wait(wait);
            }
        }
    }

    std::unique_ptr<HttpClient> NewHttpClient() override { return Client(m_platform.httpSettings); }
    std::unique_ptr<HttpClient> NewPictureClient() override
    {
        HttpSettings settings = m_platform.httpSettings;
        settings.maxBodyBytes = std::min(settings.maxBodyBytes, kMaxPictureBytes);
        settings.tooLargeText = u"the picture is larger than " + Utf8ToString(std::to_string(kMaxPictureBytes >> 20)) + u" MiB";
        return Client(std::move(settings));
    }
    String UserName() override { return m_platform.UserName(); }
    bool FileExists(const String& path) override { return m_platform.FileExists(path); }
    std::function<bool(const String&)> FileExistsProbe(const String& folder) override
    {
        auto probe = m_platform.FileExistsProbe(folder);
        return [this, probe](const String& path) { return m_ledger.Held(path) || probe(path); };
    }
    void SaveToFile(const Bytes& bytes, const String& path) override
    {
        // Only a whole picture is put in place: what a failure finds at the
        // path stays as it was.
        if (std::optional<String> fault = PictureFault(bytes)) throw EJPEGError(0, *fault);
        InConsoleWords(path, [&] {
            if (!m_ledger.Save(bytes, path, m_index, m_platform)) m_notWritten.emplace(path, bytes);
        });
        m_saved = true;
    }
    JpegPicture LoadPictureFromFile(const String& path) override
    {
        // A picture that a later link's had replaced already was never
        // written; it is read from memory, as the file would have held it.
        const bool inMemory = m_notWritten && m_notWritten->first == path;
        if (m_settings.output) {
            // A name of the user's own says nothing of the picture: its bytes
            // tell what it is.
            const Bytes bytes = inMemory ? m_notWritten->second : ReadFileBytes(path);
            if (PictureExtension(bytes) == "jpg") return JpegPicture::FromBytes(bytes);
            if (!PicturePixelSize(bytes)) throw EJPEGError(0, u"Not a JPEG, WebP or PNG picture");
            return JpegPicture();
        }
        if (path.size() >= 5 && EqualsNoCase(StringView(path).substr(path.size() - 5), u".webp")) {
            // No WebP decoder here: the header is read, as a JPEG's would be.
            if (!WebpPixelSize(inMemory ? m_notWritten->second : ReadFileBytes(path)))
                throw EJPEGError(0, u"Not a WebP picture");
            return JpegPicture();
        }
        if (inMemory) return JpegPicture::FromBytes(m_notWritten->second);
        return m_platform.LoadPictureFromFile(path);
    }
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
    // A client over the job's connections.
    std::unique_ptr<HttpClient> Client(HttpSettings settings)
    {
        if (!m_connections) {
            try {
                m_connections = std::make_shared<ConnectionCache>();
            } catch (...) {
                // Without a cache each request connects anew; a libcurl that
                // cannot be loaded fails the request itself, with its reason.
            }
        }
        settings.connections = m_connections;
        return std::make_unique<HttpClient>(std::move(settings));
    }

    PlatformServices& m_platform;
    SaveLedger& m_ledger;
    void Wait(std::chrono::milliseconds wait)
    {
        if (m_settings.wait)
            m_settings.wait(wait);
        else
            std::this_thread::sleep_for(wait);
    }

    std::shared_ptr<ConnectionCache>& m_connections;
    Job& m_job;
    size_t m_index;
    const std::string& m_link;
    const BatchSettings& m_settings;
    Printer& m_printer;
    int m_retries = 0;
    std::optional<std::pair<String, Bytes>> m_notWritten;
    bool m_saved = false;
};

// The file of a picture by the output template: its fields filled in, and the
// folders it names made. A template relative to the Downloads folder makes no
// Downloads folder of its own: the save then fails as the window's would.
std::function<String(const PictureToName&)> TemplateNaming(const LinkPlan& plan, const BatchSettings& settings,
                                                           LinkServices& services)
{
    return [&plan, &settings, &services](const PictureToName& picture) {
        const String id = plan.id ? Utf8ToString(*plan.id) : String();
        const String size = Utf8ToString(SizeFileName(plan, String(picture.pictureLink)));
        const String ext = Utf8ToString(PictureExtension(picture.picture));
        const String path = settings.output->Path({picture.title, id, size, ext}, settings.restrictFilenames,
                                                  picture.folder,
                                                  [&services](const String& folder) { return services.FolderNameLimit(folder); });
        const std::size_t lastSeparator = path.find_last_of(u'\\');
        if (lastSeparator != String::npos &&
            (settings.output->Absolute() || picture.folder.empty() || DirectoryExists(String(picture.folder))))
            InConsoleWords(path, [&] { services.FoldersMade(CreateFolderPath(path.substr(0, lastSeparator))); });
        return path;
    };
}

std::string JsonOptional(const std::optional<String>& text)
{
    return text ? JsonString(*text) : "null";
}

std::string JsonOptional(const std::optional<std::string>& text)
{
    return text ? JsonString(Utf8ToString(*text)) : "null";
}

// {"link":...,"id":...,"page":...,"size":...,"ok":...,"file":...,"title":...,"thumbnail_link":...,"bytes":...,
// "retries":...,"error":...}
std::string JsonLine(const LinkPlan& plan, const DownloadOutcome& o, bool ok, const std::string& file,
                     const std::string& error, int retries, bool skipped = false)
{
    std::string line = "{\"link\":" + JsonString(Utf8ToString(plan.link));
    line += ",\"id\":" + JsonOptional(plan.id);
    line += ",\"page\":" + JsonOptional(plan.page);
    line += ",\"size\":" + (o.thumbnailLink ? JsonString(Utf8ToString(SizeName(plan, o.thumbnailLink))) : "null");
    line += ",\"ok\":";
    line += ok ? "true" : "false";
    line += ",\"file\":" + (o.file ? JsonString(Utf8ToString(file)) : "null");
    line += ",\"title\":" + JsonOptional(o.title);
    line += ",\"thumbnail_link\":" + JsonOptional(o.thumbnailLink);
    line += ",\"bytes\":" + (o.file ? std::to_string(o.bytes) : "null");
    line += ",\"skipped\":" + std::string(skipped ? "true" : "false");
    line += ",\"retries\":" + std::to_string(retries);
    line += ",\"error\":" + (ok ? "null" : JsonString(Utf8ToString(error)));
    line += "}";
    return line;
}

// What one link prints when it ends, and whether it failed.
struct LinkReport {
    std::string out;
    std::string err;
    bool failed = false;
};

LinkReport Failure(const std::string& link, const std::string& reason, std::string out = {})
{
    return {std::move(out), "quillane-get: " + MessageText(link) + ": " + MessageText(reason) + "\n", true};
}

// --list-thumbnails: every size asked for, nothing saved.
LinkReport ListSizes(const LinkPlan& plan, const BatchSettings& settings, LinkServices& services)
{
    const std::vector<ThumbnailAnswer> answers = AskThumbnails(plan, services);
    LinkReport report;
    for (const ThumbnailAnswer& a : answers)
        if (a.failed) report.err += "quillane-get: " + MessageText(a.link) + ": " + MessageText(a.error) + "\n";
    report.failed = !report.err.empty();
    report.out = settings.json ? ThumbnailJson(plan, answers, !report.failed, "a size could not be asked", services.Retries()) + "\n"
                               : ThumbnailLines(plan, answers);
    return report;
}

// The Download command's run for the link, then its record in the archive.
// With `streamTo` its status lines go there as the run goes.
LinkReport Save(const LinkPlan& plan, const BatchSettings& settings, LinkServices& services, std::FILE* streamTo,
                std::FILE* err)
{
    ConsoleWindow window(streamTo, err,
                         {.stageLines = !settings.json, .progressBar = streamTo && settings.progressBar});
    window.link = plan.page ? Utf8ToString(*plan.page) : String();
    window.titleName = settings.titleName;
    window.downloads = settings.downloads;
    window.showLink = settings.showLink;
    window.pictureNotFromPage = !plan.download.pictures.empty();
    RunDownload(window, services, plan.download);

    const DownloadOutcome& outcome = window.Outcome();
    std::string recordFailure;
    if (window.Succeeded() && settings.archive && plan.id) {
        try {
            settings.archive->Record(*plan.id);
        } catch (const std::exception& e) {
            recordFailure = e.what();
        }
    }
    const std::string file = outcome.file ? FullHostPath(*outcome.file) : std::string();
    std::string out = window.HeldLines();
    if (settings.json)
        out += JsonLine(plan, outcome, window.Succeeded() && recordFailure.empty(), file,
                        window.Succeeded() ? recordFailure : window.FailureText(), services.Retries()) +
               "\n";
    else if (window.Succeeded())
        out += ResultText(file, settings.outputTerminal) + "\n";
    if (!window.Succeeded()) return Failure(plan.link, window.FailureText(), out);
    // Saved, but a later run would save it again.
    if (!recordFailure.empty()) return Failure(plan.link, recordFailure, out);
    return {out, std::string()};
}

}  // namespace

int SaveThumbnails(const std::vector<std::string>& links, const BatchSettings& settings, PlatformServices& platform,
                   std::FILE* out, std::FILE* err)
{
    const size_t jobs = std::min<size_t>(std::max(settings.jobs, 1), std::max<size_t>(links.size(), 1));
    SaveLedger ledger;
    // An interrupted run leaves no empty file of a claimed name behind.
    const ExitCleanup claims([&ledger] { ledger.RemoveUnsavedClaims(); });
    Printer printer(out, err);
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};

    const auto runOne = [&](size_t index, Job& job) -> LinkReport {
        const std::string& link = links[index];
        LinkPlan plan = PlanLink(link, settings, StringToUtf8(platform.ThumbnailHost()));
        if (plan.failure)
            return Failure(link, *plan.failure, settings.json ? JsonLine(plan, {}, false, {}, *plan.failure, 0) + "\n" : "");
        // Held to the end of the link's run: a later link of the video waits for it.
        DownloadArchive::Claim claim;
        if (settings.archive && plan.id && !settings.listThumbnails && !(claim = settings.archive->ClaimSave(*plan.id)))
            return {settings.json ? JsonLine(plan, {}, true, {}, {}, 0, true) + "\n"
                                  : "Skipped: youtube " + *plan.id + " is in the archive\n",
                    std::string()};
        LinkServices services(platform, ledger, job, index, link, settings, printer);
        if (settings.output) plan.download.fileName = TemplateNaming(plan, settings, services);
        if (settings.listThumbnails) return ListSizes(plan, settings, services);
        return Save(plan, settings, services, jobs == 1 ? out : nullptr, err);
    };
    const auto work = [&] {
        Job job;
        for (size_t index; (index = next++) < links.size();) {
            LinkReport report;
            try {
                report = runOne(index, job);
            } catch (const std::exception& e) {
                report = Failure(links[index], e.what());
            }
            if (report.failed) ++failures;
            printer.Print(report.out, report.err);
        }
    };

    if (jobs == 1) {
        work();
    } else {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < jobs; ++i) threads.emplace_back(work);
        for (std::thread& t : threads) t.join();
    }
    return failures;
}

}  // namespace quillane
