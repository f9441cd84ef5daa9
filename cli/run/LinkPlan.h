#pragma once
// What one link of a quillane-get run fetches and saves.

#include "cli/options/RunSettings.h"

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
    /// The extension of the file's name, numbered or titled.
    String extension = u".jpg";
    /// The video's place when a listing named it; nothing for a link of its own.
    std::optional<ListingPlace> listing;
    /// The title, known without the page (from the listing); with it the
    /// page is not read for the title.
    std::optional<PageTitle> knownTitle;
    /// Why the link cannot run at all: "no video id in the link".
    std::optional<std::string> failure;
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

/// The --size name of the picture a run saved or tried last, "og" for the
/// page's og:image.
std::string SizeName(const LinkPlan& plan, const std::optional<String>& pictureLink);
/// The host's file name of that size without its extension
/// ("maxresdefault"), "og" for the page's og:image.
String SizeFileName(const LinkPlan& plan, const std::optional<String>& pictureLink);

}  // namespace quillane
