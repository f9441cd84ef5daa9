#include "Batch.h"

#include "ChannelRun.h"
#include "DownloadArchive.h"
#include "LinkJson.h"
#include "LinkPlan.h"
#include "LinkSave.h"
#include "LinkServices.h"
#include "ListingRun.h"
#include "RunOutput.h"
#include "SaveLedger.h"
#include "SizeListing.h"

#include "cli/output/ExitGate.h"
#include "cli/output/LinkReport.h"
#include "cli/output/Printer.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace quillane {

namespace {

// One item to run, by its number in the run.
struct Work {
    std::size_t number = 0;
    std::shared_ptr<const RunItem> item;
};

// The items made but not yet taken by a job: a listing is read only so far
// ahead of its saves.
class WorkQueue {
public:
    explicit WorkQueue(std::size_t room) : m_room(room) {}

    void Push(Work work)
    {
        std::unique_lock lock(m_mutex);
        m_taken.wait(lock, [this] { return m_queue.size() < m_room; });
        m_queue.push_back(std::move(work));
        m_added.notify_one();
    }
    /// The next item; nothing once the queue is closed and empty.
    std::optional<Work> Take()
    {
        std::unique_lock lock(m_mutex);
        m_added.wait(lock, [this] { return !m_queue.empty() || m_closed; });
        if (m_queue.empty()) return std::nullopt;
        Work work = std::move(m_queue.front());
        m_queue.pop_front();
        m_taken.notify_one();
        return work;
    }
    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_added.notify_all();
    }

private:
    const std::size_t m_room;
    std::mutex m_mutex;
    std::condition_variable m_added, m_taken;
    std::deque<Work> m_queue;
    bool m_closed = false;
};

// What the jobs of a run share.
struct Run {
    const RunSettings& settings;
    Services& platform;
    SaveLedger& ledger;
    Printer& printer;
    std::FILE* out;
    std::FILE* err;
    // The videos saved before, when the run saves and has them.
    DownloadArchive* archive;
    // One job: a link's lines are printed as it runs, but for a listed
    // video's, which tell its result alone.
    bool oneJob;
    // On a terminal, not with json, each video of a listing is told by its place.
    bool tellPlaces;
};

// The report of a channel's link run for its own pictures: one saved, or
// their sizes listed. A channel's pictures are never in the archive.
LinkReport RunChannel(const RunItem& item, std::size_t index, const Run& run, Job& job)
{
    const RunSettings& settings = run.settings;
    const std::string& pageHost = settings.network.pageHost;
    LinkServices services(run.platform, run.ledger, job, index, item.link, settings.network, run.printer);
    const SaveMode* save = std::get_if<SaveMode>(&settings.mode);
    if (!save) return ListChannelPictures(item.link, *item.channel, settings.shape.json, pageHost, services);
    const ChannelPictureKind kind = std::get<ChannelPictureSize>(save->picture).kind;
    // What the run is until the page is read: the link, and the picture it is for.
    LinkPlan plan;
    plan.link = item.link;
    plan.page.reset();
    plan.channel.emplace();
    plan.channel->kind = kind;
    return SaveLink(plan, *save, settings.shape, services, nullptr, run.oneJob ? run.out : nullptr, run.err, false,
                    [&](LinkPlan& read) { ReadChannelPlan(read, *item.channel, pageHost, services); });
}

// The report of `item`, the run's item `index`, run by `job`; `end` is set
// to what became of it.
LinkReport RunOne(const RunItem& item, std::size_t index, const Run& run, Job& job, ItemEnd& end)
{
    const std::string& link = item.link;
    const RunSettings& settings = run.settings;
    const bool json = settings.shape.json;
    if (item.kind == RunItem::Kind::ListingEnd || item.kind == RunItem::Kind::Notice) {
        end = ItemEnd::Told;
        return {};
    }
    if (item.kind == RunItem::Kind::Channel) return RunChannel(item, index, run, job);
    const bool listed = item.kind == RunItem::Kind::Video;
    LinkPlan plan = PlanLink(link, settings, run.platform.ThumbnailHost(),
                             listed ? item.listing->pictureKind : VideoKind::Video);
    if (item.failure)
        return Failure(link, *item.failure, json ? LinkJson(plan, {}, false, {}, *item.failure, 0) + "\n" : "");
    if (listed) {
        PlaceInListing(plan, *item.listing);
        if (settings.listing.listVideos) {
            end = ItemEnd::Told;
            return {ListedVideoText(*item.listing, plan, json, run.tellPlaces), std::string()};
        }
        if (item.listing->unavailable) {
            end = ItemEnd::Unavailable;
            return {json ? LinkJson(plan, {}, true, {}, {}, 0, false, true) + "\n"
                         : "Unavailable: youtube " + *plan.id + " is not available\n",
                    std::string()};
        }
    } else if (settings.listing.listVideos) {
        return Failure(link, "--list-videos takes a playlist or a channel");
    }
    if (plan.failure)
        return Failure(link, *plan.failure, json ? LinkJson(plan, {}, false, {}, *plan.failure, 0) + "\n" : "");
    // A listing saves nothing: only a save is skipped or recorded.
    const SaveMode* save = std::get_if<SaveMode>(&settings.mode);
    // Held to the end of the link's run: a later link of the video waits for it.
    DownloadArchive::Claim claim;
    if (save && run.archive && plan.id && !(claim = run.archive->ClaimSave(*plan.id))) {
        end = ItemEnd::Skipped;
        return {json ? LinkJson(plan, {}, true, {}, {}, 0, true) + "\n"
                     : "Skipped: youtube " + *plan.id + " is in the archive\n",
                std::string()};
    }
    LinkServices services(run.platform, run.ledger, job, index, link, settings.network, run.printer);
    if (!save) return ListSizes(plan, json, services);
    const bool streamed = run.oneJob && !listed;
    return SaveLink(plan, *save, settings.shape, services, run.archive, streamed ? run.out : nullptr, run.err, listed);
}

// Makes the run's items in order, reading each listing as its videos run.
void MakeItems(const std::vector<std::string>& links, const RunSettings& settings, const Run& run,
               RunOutput& output, WorkQueue& queue)
{
    const auto push = [&](RunItem item) {
        auto shared = std::make_shared<const RunItem>(std::move(item));
        const std::size_t number = output.Expect(shared);
        queue.Push({number, std::move(shared)});
    };
    // The listings are read one after another, over one job's connections.
    Job listingJob;
    // A channel's link runs for the channel's own pictures, to save one
    // (--size avatar, banner) or to list them (--list-thumbnails).
    const SaveMode* save = std::get_if<SaveMode>(&settings.mode);
    const ChannelPictureSize* channelPicture = save ? std::get_if<ChannelPictureSize>(&save->picture) : nullptr;
    const bool forChannelPictures = !save || channelPicture;
    for (std::size_t source = 0; source < links.size(); ++source) {
        const std::string& link = links[source];
        const std::optional<ListingLink> listing = settings.network.exactLink ? std::nullopt : ListingOfLink(link);
        if (channelPicture || (listing && listing->playlistId.empty() && forChannelPictures)) {
            RunItem item;
            item.kind = RunItem::Kind::Channel;
            item.link = link;
            item.source = source;
            // A channel's picture is read from its page whatever --exact-link says.
            item.channel = channelPicture ? ListingOfLink(link) : listing;
            if (channelPicture) item.failure = ChannelLinkRefusal(link, channelPicture->kind);
            if (item.failure) item.kind = RunItem::Kind::Link;
            push(std::move(item));
            continue;
        }
        if (!listing) {
            // A channel's or a playlist's link that names no listing fails in
            // its own words, never runs as a page.
            RunItem item;
            item.link = link;
            item.source = source;
            if (!settings.network.exactLink) item.failure = ListingRefusal(link);
            push(std::move(item));
            continue;
        }
        ListingFeed feed(link, source, settings, push, [&output, source](std::size_t part, std::size_t listed, bool channel) {
            output.Reading(source, part, listed, channel);
        });
        ListingOutcome outcome;
        try {
            LinkServices services(run.platform, run.ledger, listingJob, source, link, settings.network, run.printer);
            outcome = ReadListing(ListingSourceOf(*listing, settings.network.pageHost), services, feed);
        } catch (const std::exception& e) {
            outcome.failures.push_back(StringToUtf8(InnermostMessage(e)));
        }
        feed.Finish(std::move(outcome));
    }
}

}  // namespace

int SaveThumbnails(const std::vector<std::string>& links, const RunSettings& settings, Services& platform,
                   std::FILE* out, std::FILE* err)
{
    std::optional<DownloadArchive> archive;
    if (!settings.archive.empty()) {
        try {
            archive.emplace(settings.archive);
        } catch (const std::exception& e) {
            throw ArchiveUnreadable(InnermostMessage(e));
        }
    }
    // A listing saves nothing: the archive is read, never used.
    DownloadArchive* saveArchive = std::holds_alternative<SaveMode>(settings.mode) && archive ? &*archive : nullptr;
    SaveLedger ledger;
    // An interrupted run leaves no empty file of a claimed name behind.
    const ExitCleanup claims([&ledger] { ledger.RemoveUnsavedClaims(); });
    Printer printer(out, err);
    const std::size_t jobs = static_cast<std::size_t>(std::max(settings.shape.jobs, 1));
    const bool tellPlaces = settings.shape.outputTerminal && !settings.shape.json;
    const Run run{settings, platform, ledger, printer, out, err, saveArchive, jobs == 1, tellPlaces};
    RunOutput output(printer, tellPlaces, settings.shape.json, settings.listing.listVideos);
    WorkQueue queue(std::max<std::size_t>(64, 4 * jobs));

    const auto work = [&] {
        Job job;
        while (std::optional<Work> next = queue.Take()) {
            LinkReport report;
            ItemEnd end = ItemEnd::Saved;
            try {
                report = RunOne(*next->item, next->number, run, job, end);
            } catch (const std::exception& e) {
                report = Failure(next->item->link, e.what());
            }
            output.Ended(next->number, std::move(report), end);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < jobs; ++i) threads.emplace_back(work);
    try {
        MakeItems(links, settings, run, output, queue);
    } catch (...) {
        queue.Close();
        for (std::thread& t : threads) t.join();
        throw;
    }
    queue.Close();
    for (std::thread& t : threads) t.join();
    return output.Failures();
}

}  // namespace quillane
