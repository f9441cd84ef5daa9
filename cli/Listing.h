#pragma once
// The listing of a playlist or a channel tab: what its page and the answers to
// its continuation requests say, read into plain data. Nothing here fetches;
// a driver fetches the page (with the HTTP client's body ceiling, as every
// page), then POSTs ContinuationBody(...) to ContinuationAddress(...) with
// "Content-Type: application/json" for each token a ListingState hands out.
// Titles and alert texts are the service's text, to be shown escaped; ids,
// handles and client fields are checked here.

#include "platform/Text.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

enum class ListedKind { Video, Short, Live };

/// One video of a listing.
struct ListedVideo {
    std::string id;            ///< always passes IsVideoId
    std::string title;         ///< UTF-8, as the listing shows it; may be empty, never checked
    ListedKind kind = ListedKind::Video;
    bool unavailable = false;  ///< deleted or private: no picture, or marked unplayable

    bool operator==(const ListedVideo&) const = default;
};

/// The videos of one part of a listing (its page, or one continuation
/// answer), in document order, each id once (its first place kept); and the
/// token that continues the listing's own list, empty when the part ends it.
/// Items whose id fails IsVideoId are left out.
struct ListingPart {
    std::vector<ListedVideo> videos;
    std::string continuation;
};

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
};

/// Reads the page of a listing, UTF-8 as the service sends it: the
/// ytInitialData object (`var ytInitialData = {...};` or
/// `window["ytInitialData"] = {...};`) and the client of its ytcfg.set({...})
/// blocks (INNERTUBE_CONTEXT's client, else INNERTUBE_CLIENT_NAME and
/// INNERTUBE_CLIENT_VERSION; blocks that are no JSON are passed over).
/// Throws Exception: with the alert's own text when the page carries an alert
/// of type ERROR ("The playlist does not exist."); "no listing data on the
/// page" without ytInitialData; "the listing data is no JSON" when it does not
/// parse; "the listing data is nested too deeply" past 256 levels.
ListingPage ReadListingPage(std::string_view page);

/// Reads one answer of the browse endpoint to a continuation request: the
/// items of its onResponseReceivedActions[].appendContinuationItemsAction or
/// reloadContinuationItemsCommand. Throws as ReadListingPage does (an alert
/// of type ERROR, an answer that is no JSON or no object).
ListingPart ReadContinuationAnswer(std::string_view answer);

/// "https://" + pageHost + "/youtubei/v1/browse?prettyPrint=false".
std::string ContinuationAddress(std::string_view pageHost);

/// The JSON body of a continuation request:
/// {"context":{"client":{"clientName":NAME,"clientVersion":VERSION,"hl":"en"}},"continuation":TOKEN},
/// each value a JSON string (a byte that is no part of valid UTF-8 becomes U+FFFD).
std::string ContinuationBody(const ListingClient& client, std::string_view token);

/// The parts of one listing taken in order, the page's first. Says which token
/// to request next, or that the listing has ended: when a part names no token,
/// names one already requested, or (any part but the first) brings no video
/// that an earlier part did not.
class ListingState {
public:
    static constexpr std::size_t kMaxParts = 1000;

    explicit ListingState(std::size_t maxParts = kMaxParts);

    /// Takes the next part and returns its videos that are new to the listing,
    /// in order. Throws Exception "the listing has more than N parts" when the
    /// N-th part taken would still continue (its videos are kept); after the
    /// end, or after that error, takes nothing more and throws Exception.
    std::vector<ListedVideo> Take(ListingPart part);

    /// The token to request next; nothing once the listing has ended (and
    /// before the first part).
    std::optional<std::string> NextToken() const;
    bool Ended() const { return m_ended; }

    /// Every video taken so far, each once, in listing order.
    const std::vector<ListedVideo>& Videos() const { return m_videos; }
    std::size_t Parts() const { return m_parts; }

private:
    std::size_t m_maxParts;
    std::size_t m_parts = 0;
    bool m_ended = false;
    std::optional<std::string> m_next;
    std::set<std::string> m_requested;
    std::set<std::string> m_seen;
    std::vector<ListedVideo> m_videos;
};

}  // namespace quillane
