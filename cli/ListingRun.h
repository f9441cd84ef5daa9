#pragma once
// The links of a run that name a listing, each made into the links of the
// videos it lists.

#include "LinkPlan.h"
#include "LinkServices.h"
#include "Listing.h"
#include "ListingLink.h"
#include "RunSettings.h"

#include "platform/Text.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// The most redirects the page of a listing follows ("/c/NAME" and
/// "/user/NAME" answer with one to the channel).
inline constexpr int kMaxListingRedirects = 5;

/// A listing as its pages tell it.
struct FetchedListing {
    /// The playlist's title or the channel's name (the first page's), UTF-8.
    std::string title;
    /// The playlist's id, or the channel's.
    std::string id;
    /// Every video, each once, in the listing's order: the tabs' in the
    /// order the link names them.
    std::vector<ListedVideo> videos;
};

/// Fetches each page of the listing (ListingPageLinks on `pageHost`) with
/// `services`, following up to kMaxListingRedirects redirects, each only
/// over HTTPS to the service's hosts (ListingOfLink's) or to the page host;
/// then POSTs each continuation the part before named (ListingState) to
/// ContinuationAddress. Throws what the requests and the reader throw: the
/// alert's text of a listing the service will not show, "the listing has
/// more than 1000 parts".
FetchedListing FetchListing(const ListingLink& listing, const std::string& pageHost, LinkServices& services);

/// One link of the run as it runs: a link as given, or one video of a listing.
struct RunItem {
    std::string link;
    std::optional<ListingPlace> listing;
    /// The listing could not be read, or the link names none: the link
    /// fails with this.
    std::optional<std::string> failure;
    /// Which link of the run it came from.
    std::size_t source = 0;
};

/// The items of `links`: each link as it is, unless it names a listing
/// (and not NetworkSettings::exactLink): then its videos, those of
/// ListingSettings::items alone, each as its watch link
/// ("https://www.youtube.com/watch?v=ID"), or the link itself with the
/// failure that stopped its listing; a channel's or a playlist's link that
/// names none fails with ListingRefusal's words. Listings are fetched in
/// order, one at a time, by `services`.
std::vector<RunItem> RunItems(const std::vector<std::string>& links, const RunSettings& settings,
                              const std::function<LinkServices&(std::size_t source)>& services);

/// The plan of a listed video: its place, and with sizes to try its title
/// from the listing, so that no page is read.
void PlaceInListing(LinkPlan& plan, const ListingPlace& place);

/// --list-videos: a listed video's line "INDEX ID KIND TITLE" ("ID KIND
/// TITLE" when `placeShown`: its place is told before it), its title
/// escaped and cut as messages are (TerminalText.h); with json its object
/// {"playlist":...,"playlist_id":...,"playlist_index":...,"id":...,"title":...,"kind":...,"unavailable":...}.
std::string ListedVideoText(const ListingPlace& place, const LinkPlan& plan, bool json, bool placeShown = false);

/// What became of the videos of the run's listings, for the summary a
/// terminal is told. Safe to use from several jobs at once.
class ListingTally {
public:
    enum class End { Saved, Skipped, Unavailable, Failed };

    explicit ListingTally(const std::vector<RunItem>& items);

    /// Counts the end of item `index`; once the last video of its listing
    /// ended, returns the listing's summary line
    /// "TITLE: N saved, N skipped, N unavailable, N failed", its title
    /// escaped as messages are; else (and for a link of its own) nothing.
    std::string Ended(std::size_t index, End end);

private:
    struct Counts {
        std::size_t left = 0;
        std::size_t ends[4] = {};
    };
    const std::vector<RunItem>& m_items;
    std::mutex m_mutex;
    std::map<std::size_t, Counts> m_bySource;
};

/// `text`'s lines, each with `prefix` in front.
std::string EachLinePrefixed(const std::string& text, const std::string& prefix);

/// ListedKind's name: "video", "short", "live".
std::string KindName(ListedKind kind);
/// The kind whose pictures the host keeps (ThumbnailSize.h).
VideoKind PictureKind(ListedKind kind);

/// %(playlist_index)s: `index` with zeros before it to the digits of `count`.
std::string PaddedIndex(std::size_t index, std::size_t count);

}  // namespace quillane
