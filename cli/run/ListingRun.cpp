/*
 * Turns the entries a listing reader reports into run items, and formats listed videos for output.
 * ListingFeed is called by the reader with the heading, batches of entries, progress and notices.
 * It passes each chosen video to the push function at once, or holds every entry back while a
 * needed count is still unknown. Finish then releases the held entries, followed by one ListingEnd
 * item. The free functions format a listed video's line or JSON object, a failed listing's JSON,
 * kind names and zero-padded indexes.
 */
#include "ListingRun.h"

#include "cli/output/TerminalText.h"

#include "platform/JsonText.h"
#include "retrieval/VideoLink.h"
#include "retrieval/ServiceHosts.h"

namespace quillane {

ListingFeed::ListingFeed(std::string link, std::size_t source, const RunSettings& settings,
                         std::function<void(RunItem)> push, ReadingReport reading)
    : m_link(std::move(link)), m_source(source), m_settings(settings), m_push(std::move(push)),
      m_reading(std::move(reading))
{
    const std::optional<PlaylistItems>& items = settings.listing.items;
    if (items) m_last = items->Last();
    const SaveMode* save = std::get_if<SaveMode>(&settings.mode);
    const TemplateNames* output = save ? std::get_if<TemplateNames>(&save->naming) : nullptr;
    // A count is needed before any video can go out when the item choice counts from the listing's
    // end or the save template names the playlist index; Heading clears this when the listing
    // shows its own count.
    m_needsCount = (items && items->CountsFromEnd()) || (output && output->output.NamesPlaylistIndex());
}

void ListingFeed::Heading(const ListingHeading& heading)
{
    m_heading = heading;
    // The count the listing shows serves: nothing need be held back for it.
    if (heading.shownCount) m_needsCount = false;
}

void ListingFeed::Push(const ListedEntry& entry, std::optional<std::size_t> count)
{
    // Entries outside the chosen items are dropped; while no count is known, Contains is given 0
    // as the count.
    if (m_settings.listing.items && !m_settings.listing.items->Contains(entry.place, count.value_or(0))) return;
    const ListedVideo& video = entry.video;
    RunItem item;
    item.kind = RunItem::Kind::Video;
    item.link = WatchPageLink(kPageHost, video.id);
    item.source = m_source;
    item.listing = ListingPlace{m_heading.title, m_heading.id,         m_heading.channel,
                                entry.place,     count,                video.title,
                                KindName(video.kind), video.unavailable, PictureKind(video.kind)};
    m_push(std::move(item));
}

bool ListingFeed::Listed(std::vector<ListedEntry> entries)
{
    if (m_needsCount) {
        // While the count is unknown, every batch is held unfiltered and true keeps the reader
        // going, so the whole listing is read before Finish pushes anything.
        m_held.insert(m_held.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
        return true;
    }
    for (const ListedEntry& entry : entries) {
        // Past the last chosen place nothing more is wanted: false asks the reader to stop.
        if (m_last && entry.place > *m_last) return false;
        Push(entry, m_heading.shownCount);
    }
    // The reader is also stopped once a batch reaches the last chosen place: with last 5 and
    // places 4, 5, both go out and false is returned; with no last item, true keeps reading.
    return !(m_last && !entries.empty() && entries.back().place >= *m_last);
}

void ListingFeed::Reading(std::size_t part, std::size_t listed)
{
    if (m_reading) m_reading(part, listed, m_heading.channel);
}

void ListingFeed::Notice(const std::string& utf8)
{
    RunItem item;
    item.kind = RunItem::Kind::Notice;
    item.link = m_link;
    item.source = m_source;
    item.notice = utf8;
    m_push(std::move(item));
}

void ListingFeed::Finish(ListingOutcome outcome)
{
    // The shown count wins; otherwise the number of entries read serves as every held entry's
    // count, and held entries past the last chosen place are skipped.
    const std::optional<std::size_t> count = m_heading.shownCount ? m_heading.shownCount : outcome.entries;
    for (const ListedEntry& entry : m_held)
        if (!(m_last && entry.place > *m_last)) Push(entry, count);
    m_held.clear();
    RunItem end;
    end.kind = RunItem::Kind::ListingEnd;
    end.link = m_link;
    end.source = m_source;
    end.listing.emplace();
    end.listing->title = m_heading.title;
    end.listing->id = m_heading.id;
    end.failures = std::move(outcome.failures);
    m_push(std::move(end));
}

void PlaceInListing(LinkPlan& plan, const ListingPlace& place)
{
    plan.listing = place;
    // Without sizes to try, the plan is left to read its page; with them, the listing's title
    // stands in and no page is read.
    if (plan.pictures.empty()) return;
    plan.knownTitle = PageTitle::OfPlainText(place.videoTitle);
    plan.readPage = false;
    plan.page.reset();
}

std::string ListedVideoText(const ListingPlace& place, const LinkPlan& plan, bool json, bool placeShown)
{
    const std::string id = plan.id.value_or(std::string());
    // Text line: with placeShown the index is left out, giving "ID short TITLE" instead of "3 ID
    // short TITLE".
    if (!json)
        return (placeShown ? std::string() : std::to_string(place.index) + " ") + id + " " + place.kind + " " +
               MessageText(place.videoTitle) + "\n";
    JsonObject object;
    object.Add("playlist", place.title).Add("playlist_id", place.id).Add("playlist_index", place.index);
    object.Add("id", id).Add("title", place.videoTitle).Add("kind", place.kind);
    object.Add("unavailable", place.unavailable);
    return object.Text() + "\n";
}

std::string ListingFailureJson(const RunItem& end)
{
    std::string error;
    // Failures are joined with "; ": ["a", "b"] gives "a; b", and no failures give an empty error.
    for (const std::string& failure : end.failures) error += (error.empty() ? "" : "; ") + failure;
    JsonObject object;
    object.Add("link", end.link);
    object.Add("playlist", end.listing ? std::optional<std::string>(end.listing->title) : std::nullopt);
    // An empty listing id is written as null rather than "".
    object.Add("playlist_id", end.listing && !end.listing->id.empty() ? std::optional<std::string>(end.listing->id)
                                                                       : std::nullopt);
    object.Add("ok", false).Add("error", error);
    return object.Text() + "\n";
}

std::string EachLinePrefixed(const std::string& text, const std::string& prefix)
{
    std::string prefixed;
    for (std::size_t at = 0; at < text.size();) {
        // find gives npos on a last line without a newline and min then takes the text's end, so
        // that line is still prefixed; an empty text gives an empty result.
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        prefixed += prefix + text.substr(at, end - at);
        at = end;
    }
    return prefixed;
}

VideoKind PictureKind(ListedKind kind)
{
    switch (kind) {
    case ListedKind::Short:
        return VideoKind::Short;
    case ListedKind::Live:
        return VideoKind::Live;
    case ListedKind::Video:
        break;
    }
    return VideoKind::Video;
}

std::string KindName(ListedKind kind)
{
    switch (kind) {
    case ListedKind::Short: return "short";
    case ListedKind::Live: return "live";
    case ListedKind::Video: break;
    }
    return "video";
}

std::string PaddedIndex(std::size_t index, std::optional<std::size_t> count)
{
    std::string text = std::to_string(index);
    const std::size_t width = count ? std::to_string(*count).size() : 0;
    // Zeros fill up to the count's number of digits: index 7 of 120 gives "007"; with no count the
    // width is 0 and "7" is returned.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace quillane
