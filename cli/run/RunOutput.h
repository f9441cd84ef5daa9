#pragma once
// What a quillane-get run prints, in the order of its items whatever order
// its jobs end them in; on a terminal, each listing's progress as one line
// below its results.

#include "ListingRun.h"

#include "cli/output/LinkReport.h"
#include "cli/output/Printer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace quillane {

/// What became of one item.
enum class ItemEnd { Saved, Skipped, Unavailable, Failed, Told };

class RunOutput {
public:
    /// `tellPlaces`: the output is a terminal and not JSON: a listing's
    /// videos are told after their place ("[3/96] "), the listing's progress
    /// kept on the status line ("[137/398] 135 saved, 2 failed", "reading
    /// part 3 of the playlist, 300 videos so far"), and each listing summed
    /// once it ended ("TITLE: N saved, N skipped, N unavailable, N failed",
    /// not with --list-videos).
    RunOutput(Printer& printer, bool tellPlaces, bool json, bool listVideos);

    /// The next item of the run, from the one thread that makes them; its
    /// number in the run. Waits while too many items that ended wait for an
    /// earlier one to end.
    std::size_t Expect(std::shared_ptr<const RunItem> item);

    /// Item `number` ended with `report`: printed once every earlier item's
    /// report was. A listing's end and a notice are told here, from what
    /// the items say (their reports are empty).
    void Ended(std::size_t number, LinkReport report, ItemEnd end);

    /// The listing of the run's link `source` is being read.
    void Reading(std::size_t source, std::size_t part, std::size_t listed, bool channel);

    /// The items that failed so far, a listing that is not whole among them.
    int Failures() const;

private:
    struct Pending {
        std::shared_ptr<const RunItem> item;
        bool ended = false;
        LinkReport report;
        ItemEnd end = ItemEnd::Told;
    };
    struct Tally {
        std::size_t ends[4] = {};
        std::size_t lastPlace = 0;
        std::optional<std::size_t> count;
    };
    struct ReadingState {
        std::size_t source = 0;
        std::size_t part = 0;
        std::size_t listed = 0;
        bool channel = false;
    };

    // Under m_mutex.
    void Tell(Pending& pending);
    std::string StatusLine() const;

    static constexpr std::size_t kMaxWaiting = 4096;

    Printer& m_printer;
    const bool m_tellPlaces;
    const bool m_json;
    const bool m_listVideos;
    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::deque<Pending> m_pending;
    std::size_t m_head = 0;  // the number of m_pending's first item
    std::map<std::size_t, Tally> m_tallies;
    std::optional<std::size_t> m_shownListing;  // the listing whose videos are being told
    std::optional<ReadingState> m_reading;
    int m_failures = 0;
};

}  // namespace quillane
