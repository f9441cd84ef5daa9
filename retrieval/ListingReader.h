#pragma once
// The listing of a playlist or a channel tab: what its page and the answers to
// its continuation requests say, read into plain data. Nothing here fetches
// (ListingStream.h does).
//
// Both are read as they stand, in document order, without building the whole
// JSON tree: only each item of a list, and the page's few small members
// (alerts, metadata, header, sidebar), are held as values while they are
// read, each to a budget; the rest passes. A lone UTF-16 surrogate escape in
// a string (half an emoji), and bytes that are no UTF-8, read as U+FFFD.
//
// The service has sent a listing's items in several forms, read side by side:
//   - playlistVideoRenderer in a playlistVideoListRenderer (playlists until
//     June 2026), videoRenderer, gridVideoRenderer, reelItemRenderer;
//   - lockupViewModel (channel tabs since May 2026, playlists since June 2026,
//     where they stand directly in the itemSectionRenderer's contents), of
//     content type VIDEO, and MOVIE or STATION where they carry a video id
//     and a picture; a lockup of a playlist, podcast, channel or album is
//     passed on purpose;
//   - shortsLockupViewModel, in a richItemRenderer or not;
//   - a list's continuation as a continuationItemRenderer, or (June 2026) a
//     continuationItemViewModel.
// An item of a list in no form known here is counted (notUnderstood), never
// passed in silence. Titles and alert texts are the service's text, to be
// shown escaped; ids, handles and client fields are checked here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

enum class ListedKind { Video, Short, Live };

/// One entry of a listing read as a video.
struct ListedVideo {
    std::string id;            ///< always passes IsVideoId
    std::string title;         ///< UTF-8, as the listing shows it; may be empty, never checked
    ListedKind kind = ListedKind::Video;
    /// Deleted or private ("[Private video]", "[Deleted video]"), without a
    /// picture, or marked unplayable.
    bool unavailable = false;
    /// Its place in its part, 1-based: every entry read as a video counts,
    /// one whose id is none and one that repeats an earlier entry included,
    /// as the service numbers them.
    std::size_t entry = 0;

    bool operator==(const ListedVideo&) const = default;
};

/// The most bytes a continuation token may have; a longer one fails its part.
inline constexpr std::size_t kMaxTokenBytes = 16 * 1024;

/// One part of a listing (its page, or one continuation answer).
struct ListingPart {
    /// The entries with a video id, in document order, repeats kept.
    std::vector<ListedVideo> videos;
    /// Every entry read as a video, those without a video id too.
    std::size_t entries = 0;
    /// Items of the part's lists in a form the reader does not know.
    std::size_t notUnderstood = 0;
    /// The token that continues the listing's own list; empty when the part
    /// ends it. At most kMaxTokenBytes: a longer one fails the read.
    std::string continuation;
};

/// A picture a channel's page names, as it names it.
struct NamedPicture {
    std::string link;  ///< UTF-8 as written; never checked here (ChannelPicture.h)
    int width = 0;     ///< 0 where the page gives no size, or none of 1 to 100000
    int height = 0;

    bool operator==(const NamedPicture&) const = default;
};

/// The most pictures of each kind read from a page; the service names a
/// few (three avatars, six banners).
inline constexpr std::size_t kMaxNamedPictures = 64;

/// The client a continuation request names: both empty when the page names
/// none. Each is 1 to 64 of A-Z a-z 0-9 "." "_" "-".
struct ListingClient {
    std::string name;
    std::string version;
};

/// What a listing's page says.
struct ListingPage {
    ListingPart first;
    std::string title;       ///< the playlist's title or the channel's name, UTF-8; may be empty
    std::string playlistId;  ///< 2 to 64 of A-Z a-z 0-9 "_" "-"; empty for a channel
    std::string channelId;   ///< "UC" and 22 of A-Z a-z 0-9 "_" "-"; empty for a playlist
    std::string handle;      ///< "@" and 1 to 100 characters, none of them a space, control, "/" "\" "?" "#" "%" "&"
    ListingClient client;
    /// The visitor the page was made for, sent back with its continuations:
    /// 1 to 512 of A-Z a-z 0-9 "_" "-" "=" "%"; empty when the page names none.
    std::string visitorData;
    /// How many videos the playlist's header or sidebar says it holds
    /// ("150 videos", "1 video", "No videos"), in the English the service
    /// is asked for; nothing when it says no such thing.
    std::optional<std::size_t> shownCount;
    /// The page says that unavailable videos are hidden (an alert that is
    /// no error): the list may hold fewer videos than shownCount.
    bool unavailableHidden = false;
    /// The last segment of the selected tab's link ("videos", "shorts",
    /// "featured"); empty when the page marks no tab with a link.
    std::string selectedTab;
    /// A channel's avatar as its page names it, in the page's order: the
    /// channel metadata's avatar, then the header's (the page header's
    /// avatar view model, or the older c4TabbedHeaderRenderer's avatar); its
    /// banner: the page header's imageBannerViewModel, or the older header's
    /// banner. Each to kMaxNamedPictures; empty for a playlist.
    std::vector<NamedPicture> avatar;
    std::vector<NamedPicture> banner;
};

/// Reads the page of a listing, UTF-8 as the service sends it: the
/// ytInitialData object (`var ytInitialData = {...};` or
/// `window["ytInitialData"] = {...};`) and the client of its ytcfg.set({...})
/// blocks (INNERTUBE_CONTEXT's client, else INNERTUBE_CLIENT_NAME and
/// INNERTUBE_CLIENT_VERSION; blocks that are no JSON are passed over).
/// Throws Exception: with the alert's own text when the page carries an alert
/// of type ERROR ("The playlist does not exist."); "no listing data on the
/// page" without ytInitialData; "the listing data is no JSON" when it does not
/// parse; "the listing data is nested too deeply" past 256 levels; "its
/// continuation token is longer than 16 KiB".
ListingPage ReadListingPage(std::string page);

/// Reads one answer of the browse endpoint to a continuation request: the
/// items of its onResponseReceivedActions (or ...Endpoints)
/// appendContinuationItemsAction or reloadContinuationItemsCommand. Throws as
/// ReadListingPage does, and for what is no answer of the service: "the
/// answer is empty", "the answer is no JSON", "the answer is an error:
/// MESSAGE" (an object {"error":{...}}), "the answer holds no list of items"
/// (as `{}`), "the answer lists nothing" (an empty list, no continuation).
ListingPart ReadContinuationAnswer(std::string answer);

/// "https://" + pageHost + "/youtubei/v1/browse?prettyPrint=false".
std::string ContinuationAddress(std::string_view pageHost);

/// The JSON body of a continuation request:
/// {"context":{"client":{"clientName":NAME,"clientVersion":VERSION,"hl":"en"}},"continuation":TOKEN},
/// with "visitorData":VISITOR in the client when one is given; each value a
/// JSON string as JsonString writes it (a byte that is no part of valid UTF-8
/// becomes U+FFFD).
std::string ContinuationBody(const ListingClient& client, std::string_view token, std::string_view visitorData = {});

/// The message of an error object the service answers with,
/// {"error":{"code":400,"message":"...","status":"..."}}; empty when `body`
/// is no such object.
std::string ServiceErrorMessage(std::string_view body);

}  // namespace quillane
