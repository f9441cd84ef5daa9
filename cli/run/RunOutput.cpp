/*
 * Prints the results of a run's items in the order they were expected, however their jobs finish.
 * Expect numbers each item and queues it, blocking while the queue is full. Ended records a report
 * and prints every leading ended item through Tell, which adds listing places, per-listing tallies
 * and summaries. Reading records a listing's read progress for the status line. One mutex guards
 * all state, and Tell and StatusLine run under it.
 */
#include "RunOutput.h"

#include "cli/output/TerminalText.h"

namespace quillane {

namespace {

// Place(3, 96) gives "[3/96]", and an unknown count gives "[3/?]".
std::string Place(std::size_t index, std::optional<std::size_t> count)
{
    return "[" + std::to_string(index) + "/" + (count ? std::to_string(*count) : std::string("?")) + "]";
}

}  // namespace

RunOutput::RunOutput(Printer& printer, bool tellPlaces, bool json, bool listVideos)
    : m_printer(printer), m_tellPlaces(tellPlaces), m_json(json), m_listVideos(listVideos)
{
}

std::size_t RunOutput::Expect(std::shared_ptr<const RunItem> item)
{
    std::unique_lock lock(m_mutex);
    // The producer blocks while 4096 items are queued, ended or not, until Ended pops some and
    // notifies.
    m_room.wait(lock, [this] { return m_pending.size() < kMaxWaiting; });
    // The listing's reading is over once its end is on its way.
    if (item->kind == RunItem::Kind::ListingEnd && m_reading && m_reading->source == item->source) m_reading.reset();
    Pending pending;
    pending.item = std::move(item);
    m_pending.push_back(std::move(pending));
    // The number is the item's absolute position in the run, since m_head counts the items already
    // printed and popped.
    return m_head + m_pending.size() - 1;
}

void RunOutput::Ended(std::size_t number, LinkReport report, ItemEnd end)
{
    std::lock_guard lock(m_mutex);
    // Ended must get a number Expect returned that is not yet printed, since it indexes from
    // m_head.
    Pending& pending = m_pending[number - m_head];
    pending.ended = true;
    pending.report = std::move(report);
    pending.end = end;
    // Only a leading run of ended items is printed: if item 5 ends before item 4, item 5 waits;
    // when 4 ends, both go out, 4 first.
    while (!m_pending.empty() && m_pending.front().ended) {
        Tell(m_pending.front());
        m_pending.pop_front();
        ++m_head;
    }
    m_room.notify_all();
}

void RunOutput::Reading(std::size_t source, std::size_t part, std::size_t listed, bool channel)
{
    std::lock_guard lock(m_mutex);
    m_reading = ReadingState{source, part, listed, channel};
    if (m_tellPlaces) m_printer.Status(StatusLine());
}

int RunOutput::Failures() const
{
    std::lock_guard lock(m_mutex);
    return m_failures;
}

void RunOutput::Tell(Pending& pending)
{
    const RunItem& item = *pending.item;
    LinkReport& report = pending.report;
    switch (item.kind) {
    case RunItem::Kind::Link:
    case RunItem::Kind::Channel:
        break;
    case RunItem::Kind::Video: {
        Tally& tally = m_tallies[item.source];
        // A failed report counts as Failed whatever end the job gave. Told counts in no column,
        // and the four columns follow ItemEnd's order: Saved, Skipped, Unavailable, Failed.
        const ItemEnd end = report.failed ? ItemEnd::Failed : pending.end;
        if (end != ItemEnd::Told) ++tally.ends[static_cast<int>(end)];
        tally.lastPlace = item.listing->index;
        tally.count = item.listing->count;
        m_shownListing = item.source;
        // Every line of the video's output gets its place in front, such as "[3/96] ".
        if (m_tellPlaces) report.out = EachLinePrefixed(report.out, Place(tally.lastPlace, tally.count) + " ");
        break;
    }
    case RunItem::Kind::Notice:
        report.err = "quillane-get: " + MessageText(item.link) + ": " + MessageText(item.notice) + "\n";
        break;
    case RunItem::Kind::ListingEnd: {
        for (const std::string& failure : item.failures)
            report.err += "quillane-get: " + MessageText(item.link) + ": " + MessageText(failure) + "\n";
        // A listing with any failure counts as one more failed item in Failures.
        report.failed = !item.failures.empty();
        if (report.failed && m_json) report.out = ListingFailureJson(item);
        const auto tally = m_tallies.find(item.source);
        if (m_tellPlaces && !m_listVideos) {
            const Tally counts = tally == m_tallies.end() ? Tally{} : tally->second;
            report.out += MessageText(item.listing ? item.listing->title : std::string()) + ": " +
                          std::to_string(counts.ends[0]) + " saved, " + std::to_string(counts.ends[1]) +
                          " skipped, " + std::to_string(counts.ends[2]) + " unavailable, " +
                          std::to_string(counts.ends[3]) + " failed\n";
        }
        // The tally is dropped once summed, so a later listing of the same source starts from
        // zero.
        if (tally != m_tallies.end()) m_tallies.erase(tally);
        if (m_shownListing == item.source) m_shownListing.reset();
        break;
    }
    }
    if (report.failed) ++m_failures;
    const std::string status = m_tellPlaces ? StatusLine() : std::string();
    m_printer.Print(report.out, report.err, m_tellPlaces ? &status : nullptr);
}

std::string RunOutput::StatusLine() const
{
    // The listing being told, or, with every item before told, the one being read.
    std::optional<std::size_t> source = m_shownListing;
    // A listing being read is shown only when no earlier item waits to be told, so the line never
    // runs ahead of the printed results.
    if (!source && m_reading && m_pending.empty()) source = m_reading->source;
    if (!source) return {};
    const bool reading = m_reading && m_reading->source == *source;
    const auto tally = m_tallies.find(*source);
    // With no tally yet, or with --list-videos, only the reading progress is shown, or nothing
    // when that source is not being read.
    if (tally == m_tallies.end() || m_listVideos) {
        if (!reading) return {};
        return "reading part " + std::to_string(m_reading->part) + " of the " +
               (m_reading->channel ? "channel" : "playlist") + ", " + std::to_string(m_reading->listed) +
               " videos so far";
    }
    const Tally& t = tally->second;
    std::string line = Place(t.lastPlace, t.count) + " " + std::to_string(t.ends[0]) + " saved, " +
                       std::to_string(t.ends[3]) + " failed";
    // Skipped and unavailable appear only when non-zero; saved and failed always appear.
    if (t.ends[1] > 0) line += ", " + std::to_string(t.ends[1]) + " skipped";
    if (t.ends[2] > 0) line += ", " + std::to_string(t.ends[2]) + " unavailable";
    if (reading) line += ", reading part " + std::to_string(m_reading->part);
    return line;
}

}  // namespace quillane
