#pragma once
// The links of a run that name a listing, each made into the items of the
// videos it lists as the listing is read (ListingStream.h).

#include "LinkPlan.h"

#include "cli/options/RunSettings.h"

#include "retrieval/ListingLink.h"
#include "platform/Text.h"
#include "retrieval/ListingStream.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// One item of a run, in the order the run tells them.
struct RunItem {
    enum class Kind {
        /// A link as given; `failure` set when it cannot run at all.
        Link,
        /// One video of a listing, `link` its watch link.
        Video,
        /// The end of a listing: `failures` say why it is not whole.
        ListingEnd,
        /// Words about a listing that are no failure, on the error output.
        Notice,
        /// A channel's link run for the channel's own pictures, its
        /// videos not listed (ChannelRun.h).
        Channel,
    };
    Kind kind = Kind::Link;
    std::string link;
    /// Which link of the run it came from.
    std::size_t source = 0;
    std::optional<std::string> failure;
    /// A Video's place; a ListingEnd's listing (its title and id, no index).
    std::optional<ListingPlace> listing;
    std::vector<std::string> failures;
    std::string notice;
    /// A Channel's channel.
    std::optional<ListingLink> channel;
};

/// Told of a listing's reading, for a terminal's progress line.
using ReadingReport = std::function<void(std::size_t part, std::size_t listed, bool channel)>;

/// The items of listing `source` (the run's link `link`), handed to `push` as
/// the listing is read: its videos of ListingSettings::items alone, each as
/// its watch link ("https://www.youtube.com/watch?v=ID"), then its end. The
/// count a video's place tells is the one the listing shows; where a choice
/// or a name needs it and the listing shows none (a channel, an index from
/// the end, %(playlist_index)s), the whole listing is read first and its
/// count is its last place. Once every item chosen is listed, no more is read.
class ListingFeed : public ListingObserver {
public:
    ListingFeed(std::string link, std::size_t source, const RunSettings& settings,
                std::function<void(RunItem)> push, ReadingReport reading);

    void Heading(const ListingHeading& heading) override;
    bool Listed(std::vector<ListedEntry> entries) override;
    void Reading(std::size_t part, std::size_t listed) override;
    void Notice(const std::string& utf8) override;
    /// The reading ended so: what was held back runs, then the listing's end.
    void Finish(ListingOutcome outcome);

private:
    void Push(const ListedEntry& entry, std::optional<std::size_t> count);

    std::string m_link;
    std::size_t m_source;
    const RunSettings& m_settings;
    std::function<void(RunItem)> m_push;
    ReadingReport m_reading;
    ListingHeading m_heading;
    bool m_needsCount = false;
    std::optional<std::size_t> m_last;
    std::vector<ListedEntry> m_held;
};

/// The plan of a listed video: its place, and with sizes to try its title
/// from the listing, so that no page is read.
void PlaceInListing(LinkPlan& plan, const ListingPlace& place);

/// --list-videos: a listed video's line "INDEX ID KIND TITLE" ("ID KIND
/// TITLE" when `placeShown`: its place is told before it), its title
/// escaped and cut as messages are (TerminalText.h); with json its object
/// {"playlist":...,"playlist_id":...,"playlist_index":...,"id":...,"title":...,"kind":...,"unavailable":...}.
std::string ListedVideoText(const ListingPlace& place, const LinkPlan& plan, bool json, bool placeShown = false);

/// --json: the object of a listing that is not whole,
/// {"link":...,"playlist":...,"playlist_id":...,"ok":false,"error":...},
/// its reasons one after another, "; " between them.
std::string ListingFailureJson(const RunItem& end);

/// `text`'s lines, each with `prefix` in front.
std::string EachLinePrefixed(const std::string& text, const std::string& prefix);

/// ListedKind's name: "video", "short", "live".
std::string KindName(ListedKind kind);
/// The kind whose pictures the host keeps (ThumbnailSize.h).
VideoKind PictureKind(ListedKind kind);

/// %(playlist_index)s: `index` with zeros before it to the digits of
/// `count`; as it is when the count is not known.
std::string PaddedIndex(std::size_t index, std::optional<std::size_t> count);

}  // namespace quillane
