#pragma once

#include "PageTitle.h"

#include "platform/Text.h"

#include <cstddef>
#include <optional>

namespace quillane {

/// What one run of the Download command found and wrote, as far as it came.
struct DownloadOutcome {
    /// og:image and og:title of the page; empty until the page was read.
    /// The link is the one requested: character references decoded.
    std::optional<String> thumbnailLink;
    std::optional<PageTitle> title;
    /// Whether the page held the og:image marker at all; false also until
    /// the page was read. Without it thumbnailLink is no link but whatever
    /// the cut gave.
    bool imageMarkerFound = false;
    /// The file written, in the form LastSuccessDownloaded records, and its
    /// size; empty until the picture was saved. A run can fail after the save
    /// (a body that is no JPEG), and the file then stays on disk.
    std::optional<String> file;
    std::size_t bytes = 0;
};

}  // namespace quillane
