#pragma once
// quillane-get's runs of the Download command: one per link, up to a number
// of them at once, each exactly as the window runs it.

#include "DownloadArchive.h"
#include "OutputTemplate.h"

#include "retrieval/Services.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// The most a picture answer may hold: the host's largest pictures are far
/// smaller, and 64 jobs at once hold no more than 2 GiB of them. A larger one
/// fails its request with "the picture is larger than 32 MiB". Pages keep the
/// client's own ceiling (HttpSettings::maxBodyBytes).
inline constexpr std::int64_t kMaxPictureBytes = std::int64_t{32} << 20;

/// How the links of a run are saved; the options named are quillane-get's.
struct BatchSettings {
    bool titleName = false;  // --title-name: name the file after the video title
    bool downloads = false;  // --downloads: save into the Downloads folder
    bool showLink = false;   // --show-link: print the thumbnail link
    /// --json: one JSON object per link (JsonText.h) instead of the text lines.
    bool json = false;
    /// -j N, --jobs N: links at once, at least 1.
    int jobs = 1;
    /// The transfer bar on `err`; drawn only while one link runs at a time.
    bool progressBar = false;
    /// `out` is a terminal: the saved files' paths are printed there with
    /// their control characters escaped (TerminalText.h).
    bool outputTerminal = false;
    /// A link that names a video (VideoLink.h) fetches that video's watch
    /// page on pageHost (--page-host) instead of itself, unless exactLink
    /// (--exact-link).
    bool exactLink = false;
    std::string pageHost = "www.youtube.com";
    /// --size: a size of ThumbnailSize.h, or "best"; empty: the page's
    /// og:image. The sizes come from the platform's thumbnail host.
    std::string size;
    bool webp = false;  // --format webp
    /// --list-thumbnails: tell each size of each video instead of saving anything.
    bool listThumbnails = false;
    /// --retries: tries after the first of a request whose failure may pass
    /// (Retries.h), each announced on `err`; --sleep-requests: the wait
    /// before each request of a job but its first.
    int retries = 3;
    std::chrono::milliseconds sleepRequests{0};
    /// Waits that long; empty: the clock's own sleep.
    std::function<void(std::chrono::milliseconds)> wait;
    /// The videos saved before: a link whose id it holds is skipped, and each
    /// saved link's id is recorded in it. None: nothing is skipped.
    DownloadArchive* archive = nullptr;
    /// -o: each file's path, instead of the window's names; the folders it
    /// names are made. --restrict-filenames: its titles in ASCII
    /// (OutputTemplate.h).
    std::optional<OutputTemplate> output;
    bool restrictFilenames = false;
};

/// Runs the Download command for each link and returns how many failed; a
/// failure never stops the others. The page a link fetches is its video's
/// watch page, or the link as given (BatchSettings::exactLink); with a size,
/// only when the title is needed. A link whose video the archive holds, or
/// an earlier link of the run saved (DownloadArchive::ClaimSave), is skipped
/// ("Skipped: youtube ID is in the archive" on `out`, a success). A video
/// saved but not recorded fails, its file named in the JSON object.
/// Per link, on `out`: the status lines (not
/// with json), then the full path of the saved file, or with json the link's
/// object; on `err`, for a failure, "quillane-get: LINK: reason", its link
/// and reason escaped and cut as messages are (TerminalText.h). With one
/// job the status lines come as the run goes; with more, each link's lines
/// are printed together when it ends, never mixed with another's, in the
/// order the links end.
///
/// Runs at once never choose the same numbered name, nor do two processes
/// (each name is claimed on disk until its save), and none replaces another's
/// file; links that share a title name keep the window's rule, the
/// later link's picture replacing the earlier's, whichever finishes first.
/// Requests of one job reuse its kept-alive connections to the same host.
int SaveThumbnails(const std::vector<std::string>& links, const BatchSettings& settings, PlatformServices& platform,
                   std::FILE* out, std::FILE* err);

}  // namespace quillane
