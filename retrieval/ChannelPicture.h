#pragma once
// A channel's own pictures, its avatar and its banner, as the service keeps
// them on its picture hosts: which links of its page are taken, and the link
// of the picture as it was uploaded.

#include "ListingLink.h"
#include "ListingReader.h"
#include "Services.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

enum class ChannelPictureKind { Avatar, Banner };

/// "avatar", "banner": the --size names, and the kind a saved picture's JSON
/// names.
const char* ChannelPictureName(ChannelPictureKind kind);

/// `named` as it is requested, or nothing when it is no link of a picture
/// host: "https://" (or "//", as older pages write it, taken as https), one
/// of kChannelPictureHosts (any case; no port, no user), then a path of "/"
/// and at least one more character, with its query, as written: printable
/// ASCII without a space, quote, "<", ">", "\", "^", "`", "{", "|" or "}"
/// (the page writes its links escaped), and no "#...". The scheme and the
/// host come out in lower case.
std::optional<std::string> ChannelPictureLink(std::string_view named);

/// The link of the picture as it was uploaded: `link` (a ChannelPictureLink)
/// without its query, and the size and crop after the first "=" of its last
/// path segment ("=s900-c-k-c0x00ffffff-no-rj", "=w2560-fcrop64=1,...")
/// replaced by "=s0". Nothing for a link whose last segment has no "=": the
/// size it names is in no form known here.
std::optional<std::string> AsUploadedLink(std::string_view link);

/// What a run of --size avatar or --size banner asks for.
struct ChannelPictureChoice {
    /// The page's links that are ChannelPictureLinks, each once, largest
    /// first: by width times height, one without a size last, the page's
    /// order between equals.
    std::vector<NamedPicture> named;
    /// The links of the page that are not on the picture hosts, left out.
    std::size_t leftOut = 0;
    /// The largest's as uploaded (AsUploadedLink), asked for before any
    /// named size; nothing when it has none, or nothing is named.
    std::optional<std::string> asUploaded;
};

ChannelPictureChoice ChooseChannelPicture(const std::vector<NamedPicture>& named);

/// What a channel's page says of the channel itself.
struct ChannelFacts {
    std::string title;      ///< the channel's name, UTF-8 as the page shows it; may be empty
    std::string channelId;  ///< "UC" and 22 more; empty when the page names none
    std::string page;       ///< the link of the page read
    std::vector<NamedPicture> avatar;  ///< as ListingPage has them
    std::vector<NamedPicture> banner;
};

/// Reads one page of the channel `listing` names, on `pageHost`, as
/// ReadListing reads a page (NewListingPageClient): the first of its tabs,
/// or where that answers 404 the channel's own page ("https://HOST/@NAME").
/// No video is listed, no continuation asked for. Throws Exception with the
/// reason ReadListing gives a page that cannot be read (the alert's text,
/// "HTTP/1.1 404 Not Found"), or "the page is no channel's" for one that
/// names neither a channel nor a picture of one.
ChannelFacts ReadChannel(const ListingLink& listing, const std::string& pageHost, NetworkServices& services);

}  // namespace quillane
