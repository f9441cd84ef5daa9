#pragma once
// quillane-get --json: the object of one saved link.

#include "LinkPlan.h"

#include "retrieval/DownloadOutcome.h"

#include <string>

namespace quillane {

/// {"link":...,"id":...,"page":...,"playlist":...,"playlist_index":...,"size":...,"ok":...,"file":...,"title":...,"thumbnail_link":...,"bytes":...,
/// "skipped":...,"unavailable":...,"retries":...,"error":...}: the playlist's title and the
/// video's index in it for a video a listing named, else null; the size by its --size name
/// (SizeName) once a picture was tried; `file` (the full host path) and the
/// bytes once the picture was saved; `error` unless ok. `skipped`: the
/// archive holds the video; `unavailable`: its listing says it is gone.
/// A channel's own picture: `id` the channel's, "kind" ("avatar",
/// "banner"), "channel" and "channel_id" after "page", and after "size"
/// "as_uploaded", whether the picture saved is the one as uploaded (null
/// until one is).
std::string LinkJson(const LinkPlan& plan, const DownloadOutcome& o, bool ok, const std::string& file,
                     const std::string& error, int retries, bool skipped = false, bool unavailable = false);

}  // namespace quillane
