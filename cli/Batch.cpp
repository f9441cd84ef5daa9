#include "Batch.h"

#include "ExitGate.h"
#include "LinkJson.h"
#include "LinkPlan.h"
#include "LinkReport.h"
#include "LinkSave.h"
#include "LinkServices.h"
#include "ListingRun.h"
#include "Printer.h"
#include "SaveLedger.h"
#include "SizeListing.h"

#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <thread>

namespace quillane {

namespace {

using End = ListingTally::End;

// What the jobs of a run share.
struct Run {
    const RunSettings& settings;
    Services& platform;
    SaveLedger& ledger;
    Printer& printer;
    std::FILE* out;
    std::FILE* err;
    // One job: its lines are printed as its link runs, but for a listed
    // video's on a terminal, which take their place in front.
    bool oneJob;
    // On a terminal, not with json, each video of a listing is told by its
    // place, and each listing by its summary once its last video ended.
    bool tellPlaces;
};

// The report of `item`, the run's item `index`, run by `job`; `end` is set
// to what became of it, for its listing's summary, when that is no save.
LinkReport RunOne(const RunItem& item, std::size_t index, const Run& run, Job& job, End& end)
{
    const std::string& link = item.link;
    const RunSettings& settings = run.settings;
    const bool json = settings.shape.json;
    if (item.failure) return Failure(link, *item.failure);
    LinkPlan plan = PlanLink(link, settings, run.platform.ThumbnailHost(),
                             item.listing ? item.listing->pictureKind : VideoKind::Video);
    if (item.listing) {
        PlaceInListing(plan, *item.listing);
        if (settings.listing.listVideos)
            return {ListedVideoText(*item.listing, plan, json, run.tellPlaces), std::string()};
        if (item.listing->unavailable) {
            end = End::Unavailable;
            return {json ? LinkJson(plan, {}, true, {}, {}, 0, true) + "\n"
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
    if (save && save->archive && plan.id && !(claim = save->archive->ClaimSave(*plan.id))) {
        end = End::Skipped;
        return {json ? LinkJson(plan, {}, true, {}, {}, 0, true) + "\n"
                     : "Skipped: youtube " + *plan.id + " is in the archive\n",
                std::string()};
    }
    LinkServices services(run.platform, run.ledger, job, index, link, settings.network, run.printer);
    if (!save) return ListSizes(plan, json, services);
    const bool streamed = run.oneJob && !(run.tellPlaces && item.listing);
    return SaveLink(plan, *save, settings.shape, services, streamed ? run.out : nullptr, run.err);
}

// On a terminal, a listed video's lines after its place ("[3/96] "), and
// its listing's summary once its last video ended.
void TellPlace(LinkReport& report, const ListingPlace& place, bool listVideos, ListingTally& tally,
               std::size_t index, End end)
{
    std::string prefix = "[";
    prefix.append(std::to_string(place.index)).append("/").append(std::to_string(place.count));
    report.out = EachLinePrefixed(report.out, prefix.append("] "));
    if (!listVideos) report.out += tally.Ended(index, report.failed ? End::Failed : end);
}

}  // namespace

int SaveThumbnails(const std::vector<std::string>& links, const RunSettings& settings, Services& platform,
                   std::FILE* out, std::FILE* err)
{
    SaveLedger ledger;
    // An interrupted run leaves no empty file of a claimed name behind.
    const ExitCleanup claims([&ledger] { ledger.RemoveUnsavedClaims(); });
    Printer printer(out, err);
    // The listings are read first, one after another, over one job's
    // connections; their videos then run as the links do.
    Job listingJob;
    std::deque<LinkServices> listingServices;
    const std::vector<RunItem> items = RunItems(links, settings, [&](std::size_t source) -> LinkServices& {
        return listingServices.emplace_back(platform, ledger, listingJob, source, links[source], settings.network,
                                            printer);
    });
    const size_t jobs = std::min<size_t>(std::max(settings.shape.jobs, 1), std::max<size_t>(items.size(), 1));
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};

    const Run run{settings, platform, ledger, printer, out, err, jobs == 1,
                  settings.shape.outputTerminal && !settings.shape.json};
    ListingTally tally(items);

    const auto work = [&] {
        Job job;
        for (size_t index; (index = next++) < items.size();) {
            LinkReport report;
            End end = End::Saved;
            try {
                report = RunOne(items[index], index, run, job, end);
            } catch (const std::exception& e) {
                report = Failure(items[index].link, e.what());
            }
            if (report.failed) ++failures;
            if (const std::optional<ListingPlace>& place = items[index].listing; run.tellPlaces && place)
                TellPlace(report, *place, settings.listing.listVideos, tally, index, end);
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
