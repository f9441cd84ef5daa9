#pragma once
// What one link of a quillane-get run fetches and saves.

#include "cli/options/RunSettings.h"

#include "retrieval/ChannelPicture.h"
#include "retrieval/ThumbnailSize.h"
#include "platform/Text.h"
#include "retrieval/PageTitle.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// A video's place in the listing a link named (ListingRun.h).
struct ListingPlace {
    /// The playlist's title or the channel's name, as the listing shows it
    /// (UTF-8, as are all the listing's texts).
    std::string title;
    /// The playlist's id, or the channel's ("UC...").
    std::string id;
    /// The listing is a channel's.
    bool channel = false;
    /// 1-based, as the service numbers the listing's entries; of `count`,
    /// the listing's size as it shows it, or as read whole, every entry
    /// counted; nothing when the listing shows none and was not read whole.
    std::size_t index = 0;
    std::optional<std::size_t> count;
    /// The video's own title as the listing shows it, and its kind.
    std::string videoTitle;
    std::string kind = "video";
    bool unavailable = false;
    /// The kind again, as the picture host's sizes follow it (best: a
    /// Short's upright picture first, a live video's _live names).
    VideoKind pictureKind = VideoKind::Video;
};

/// A channel's own picture (--size avatar or banner), once its page is read.
struct ChannelPlace {
    ChannelPictureKind kind = ChannelPictureKind::Avatar;
    /// The channel's name as its page shows it (UTF-8), and its id ("UC...",
    /// empty when the page names none).
    std::string title;
    std::string id;
    /// The picture as uploaded, asked for first; nothing when the largest's
    /// link names its size in no form known here (AsUploadedLink).
    std::optional<String> asUploaded;
    /// The largest the page names, asked for when the picture as uploaded
    /// is refused with a 4xx, and its size as the page gives it (0: none).
    String largest;
    int width = 0;
    int height = 0;
};

struct LinkPlan {
    std::string link;
    /// The video the link names (VideoLink.h).
    std::optional<std::string> id;
    /// The page the run fetches: the video's watch page, or the link as
    /// given; nothing when no page is needed.
    std::optional<std::string> page;
    /// Fetch the page and cut og:image and og:title from it. Without the
    /// page the title is empty and `pictures` names the picture.
    bool readPage = true;
    /// The pictures to try instead of og:image, in order (DownloadSteps.h's
    /// PictureFetch): the link of each of `sizes`.
    std::vector<String> pictures;
    std::vector<ThumbnailSize> sizes;
    /// The extension of the file's name, numbered or titled; empty: the
    /// picture's own kind, from its bytes (PictureExtension), the name then
    /// claimed once the picture is here.
    String extension = u".jpg";
    /// The video's place when a listing named it; nothing for a link of its own.
    std::optional<ListingPlace> listing;
    /// The title, known without the page (from the listing); with it the
    /// page is not read for the title.
    std::optional<PageTitle> knownTitle;
    /// Why the link cannot run at all: "no video id in the link".
    std::optional<std::string> failure;
    /// A channel's own picture: `pictures` are its as uploaded and its
    /// largest, the second asked for on any 4xx of the first.
    std::optional<ChannelPlace> channel;
};

/// The plan of `link`: with a size, the pictures of that size (for "best"
/// those of BestSizes, ThumbnailSize.h) on `thumbnailHost`, the page only for a title
/// (the title name, or an output template's %(title)s); with the listing, the
/// sizes alone. A failure for a link without an id when it needs one: for a
/// size, the listing, or a template's %(id)s; for a channel's or a
/// playlist's link that names no listing, the words of ListingRefusal
/// (ListingLink.h), unless NetworkSettings::exactLink. The video is of the kind
/// `listed` says (a listing tells it), a Short when it is a plain video
/// named by a "/shorts/ID" link.
LinkPlan PlanLink(const std::string& link, const RunSettings& settings, const String& thumbnailHost,
                  VideoKind listed = VideoKind::Video);

/// The plan of a channel's own picture, from what its page names: `link`'s
/// pictures to try, its title the channel's name, its extension the
/// picture's own. Nothing is read.
LinkPlan PlanChannelPicture(const std::string& link, ChannelPlace channel);

/// The --size name of the picture a run saved or tried last, "og" for the
/// page's og:image; a channel's picture's kind ("avatar", "banner").
std::string SizeName(const LinkPlan& plan, const std::optional<String>& pictureLink);
/// The host's file name of that size without its extension
/// ("maxresdefault"), "og" for the page's og:image; a channel's picture's
/// kind.
String SizeFileName(const LinkPlan& plan, const std::optional<String>& pictureLink);

}  // namespace quillane
