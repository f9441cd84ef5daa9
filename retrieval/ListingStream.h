#pragma once
// A listing read as a stream of parts: its pages (one a tab of a channel) and
// the continuations each names, fetched one after another and handed to an
// observer part by part, so that a front end saves the first videos while the
// next part is read. What was read is kept when a later part fails; what was
// not read is told, never passed in silence.

#include "ListingReader.h"
#include "Services.h"
#include "ServiceHosts.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// The most a listing's page or continuation answer may hold: 30 times the
/// largest page seen (a playlist's first 100 videos, about 1.2 MB). A larger
/// one fails its part with "the answer is larger than 32 MiB".
inline constexpr std::int64_t kMaxListingBytes = std::int64_t{32} << 20;

/// The most parts one page's list is read to (300,000 videos of a channel's
/// tab, 30 a part): past it the videos read are kept and the listing fails
/// with "read to its limit of 10000 parts".
inline constexpr std::size_t kMaxListingParts = 10000;

/// The most entries a listing is read to, a channel's several tabs together:
/// past them (at the end of the part that passed them) the videos read are
/// kept and the listing fails with "read to its limit of 1000000 videos".
/// The ids kept to skip repeats take 8 bytes each (VideoIdSet).
inline constexpr std::size_t kMaxListingVideos = 1000000;

/// The most redirects the page of a listing follows ("/c/NAME" and
/// "/user/NAME" answer with one to the channel).
inline constexpr int kMaxListingRedirects = 5;

/// What to read: the listing's pages in order.
struct ListingSource {
    struct Page {
        /// "https://HOST/playlist?list=ID", "https://HOST/@NAME/shorts", ...
        std::string link;
        /// A channel's tab ("videos", "shorts", "streams"); empty for a playlist.
        std::string tab;
    };
    std::vector<Page> pages;
    /// How messages name the listing: the playlist's id, or the channel as
    /// its link writes it ("@NAME", "channel/UC...").
    std::string name;
    /// The link named its tab: a tab the channel does not have fails the
    /// listing; else it is told, and the other tabs go on.
    bool tabNamed = false;
    /// The host that serves the pages, a redirect to which is allowed beside
    /// the service's own hosts; and the host continuations are sent to.
    std::string pageHost = std::string(kPageHost);
    /// The limits of the reading.
    std::size_t maxParts = kMaxListingParts;
    std::size_t maxVideos = kMaxListingVideos;
};

/// What the first page says of the listing.
struct ListingHeading {
    std::string title;  ///< the playlist's title or the channel's name, UTF-8
    std::string id;     ///< the playlist's id, or the channel's
    bool channel = false;
    /// How many videos the playlist says it holds; nothing for a channel.
    std::optional<std::size_t> shownCount;
};

/// A video new to the listing.
struct ListedEntry {
    ListedVideo video;
    /// Its place in the listing as the service numbers it, 1-based: the
    /// entries before it counted, repeats and those without an id included;
    /// a channel's tabs one after another.
    std::size_t place = 0;
};

/// Told of a listing as it is read, on the thread that reads it.
class ListingObserver {
public:
    virtual ~ListingObserver() = default;
    /// Once, when the first page has been read.
    virtual void Heading(const ListingHeading& heading) = 0;
    /// The videos of one part that are new to the listing, in its order;
    /// false: read no more of it.
    virtual bool Listed(std::vector<ListedEntry> entries) = 0;
    /// Part `part` (2 and on) of a page is being requested, after `listed`
    /// entries of the listing.
    virtual void Reading(std::size_t /*part*/, std::size_t /*listed*/) {}
    /// Words to tell that are no failure (a tab the channel does not have).
    virtual void Notice(const std::string& /*utf8*/) {}
};

/// How the reading ended.
struct ListingOutcome {
    /// Why the listing is not whole, each in words that name the part that
    /// failed ("part 3 of PLx: HTTP 400: Request contains an invalid
    /// argument."); empty when it is.
    std::vector<std::string> failures;
    /// Entries read, repeats included, and items not understood.
    std::size_t entries = 0;
    std::size_t notUnderstood = 0;
    /// The observer asked for no more.
    bool stopped = false;
};

/// Reads the listing through `services`: each page by GET (redirects followed
/// up to kMaxListingRedirects, each only over HTTPS to the service's hosts or
/// the page host), each continuation by POST to ContinuationAddress, each
/// answer held to kMaxListingBytes, the requests made as the service's web
/// client makes them (ListingRequestHeaders). Each video is handed out once.
/// A part ends its page when it names no continuation, or one already
/// requested (told). Fails, keeping what was read:
///   - a page that cannot be read: its reason (the alert's own text "The
///     playlist does not exist.", the HTTP error); for a channel with several
///     tabs, "the Shorts tab: REASON", the other tabs read on;
///   - a continuation that cannot be read: "part N of NAME: REASON", the
///     service's own words after an HTTP error where its answer has them;
///   - kMaxListingParts or kMaxListingVideos reached;
///   - items in no known form: "N items of NAME are in a form this version does
///     not read";
///   - a playlist that lists fewer videos than it shows, unless it says that
///     unavailable videos are hidden: "the playlist shows 200 videos, but its
///     list ended after 100";
///   - nothing listed at all: "NAME lists no videos".
/// A missing tab: "@NAME has no Shorts tab", a failure when the link named
/// the tab, else a notice. A tab the page answers 404 for counts as missing.
ListingOutcome ReadListing(const ListingSource& source, NetworkServices& services, ListingObserver& observer);

/// The client of a listing's pages: the web client's header lines, answers
/// held to kMaxListingBytes, redirects followed as ReadListing says.
std::unique_ptr<HttpClient> NewListingPageClient(NetworkServices& services, const std::string& pageHost);

/// The reason of a failed request of a listing, in the service's own words
/// where its error answer has them ("HTTP 400: Request contains an invalid
/// argument."), else the failure's innermost message.
std::string ListingFailureReason(const std::exception& e);

/// The header lines of the listing's requests, as the service's web client
/// sends them; for a continuation (`json`) with its origin and its own fields
/// after them: the client's number and version (for the web clients the
/// service numbers, else none) and the visitor, as the page named them. The
/// POST adds its Content-Type, application/json.
std::vector<std::pair<std::string, std::string>> ListingRequestHeaders(bool json, const ListingClient& client = {},
                                                                       const std::string& visitorData = {});

}  // namespace quillane
