#pragma once
// How quillane-get saves the links of a run: its options as plain values.

#include "DownloadArchive.h"
#include "OutputTemplate.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quillane {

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

}  // namespace quillane
