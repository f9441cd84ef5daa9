#pragma once
// quillane-get --list-thumbnails: what the picture host has of each video.

#include "LinkPlan.h"

#include "retrieval/PictureHeader.h"
#include "retrieval/Services.h"

#include <string>
#include <vector>

namespace quillane {

struct ThumbnailAnswer {
    ThumbnailSize size{};
    std::string link;
    /// The answer's status; 0 when the request got none, `error` then says why.
    int status = 0;
    /// The status line of an answer outside 2xx, or why there was none, or
    /// why its body was not taken.
    std::string error;
    /// The size could not be asked: the request got no answer, or one that
    /// tells nothing of the size (its body not taken whole, a status other
    /// than 2xx, 404 and 410, retries included).
    bool failed = false;
    /// Of a 2xx answer: its body's length and the pixel size its header declares.
    std::optional<std::size_t> bytes;
    std::optional<PixelSize> pixels;
    /// A channel's picture as uploaded (ChannelRun.h).
    bool asUploaded = false;
};

/// Asks for each picture of the plan in turn, with a client of `services`
/// each, the request form unchanged; nothing is saved.
std::vector<ThumbnailAnswer> AskThumbnails(const LinkPlan& plan, NetworkServices& services);

/// The answers as text: a line with the link, then per size its name (in a
/// column as wide as the longest, at least 8), status,
/// bytes, pixels ("-" for what is unknown) and link, and for a size that
/// failed "failed: " and its error, for a channel's picture as uploaded
/// "(as uploaded)"; the link and the error escaped and cut as messages are
/// (TerminalText.h).
std::string ThumbnailLines(const LinkPlan& plan, const std::vector<ThumbnailAnswer>& answers);

/// {"link":...,"id":...,"ok":...,"thumbnails":[{"size":...,"link":...,"status":...,"bytes":...,
/// "width":...,"height":...,"error":...},...],"retries":...,"error":...}; for a
/// channel's pictures `id` is the channel's, "channel" (its name) follows it,
/// and each thumbnail has "as_uploaded" before "error".
std::string ThumbnailJson(const LinkPlan& plan, const std::vector<ThumbnailAnswer>& answers, bool ok,
                          const std::string& error, int retries);

}  // namespace quillane
