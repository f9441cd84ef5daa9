#pragma once
// What one link of a quillane-get run fetches and saves.

#include "RunSettings.h"
#include "ThumbnailSize.h"

#include "platform/Text.h"

#include <optional>
#include <string>
#include <vector>

namespace quillane {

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
    /// Why the link cannot run at all: "no video id in the link".
    std::optional<std::string> failure;
};

/// The plan of `link`: with a size, the pictures of that size (for "best"
/// those of BestSizes, ThumbnailSize.h) on `thumbnailHost`, the page only for a title
/// (the title name, or an output template's %(title)s); with the listing, the
/// sizes alone. A failure for a link without an id when it needs one: for a
/// size, the listing, or a template's %(id)s. The video is of the kind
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
