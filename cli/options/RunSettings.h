#pragma once
// How quillane-get saves the links of a run, one type to each of its axes:
// what it does (save or list), which picture, how the file is named, how it
// reaches the network and how the run is shaped. A combination the tool
// refuses has no value here.

#include "OutputTemplate.h"
#include "PlaylistItems.h"

#include "retrieval/ChannelPicture.h"
#include "retrieval/RetriedNetwork.h"
#include "retrieval/ServiceHosts.h"
#include "retrieval/ThumbnailSize.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace quillane {

/// The page's og:image (no --size).
struct OgPicture {};
/// --size NAME: that size of the thumbnail host, in its format (--format).
struct SizePicture {
    ThumbnailSize size;
    PictureFormat format = PictureFormat::Jpeg;
};
/// --size best: the first of the host's sizes, largest first, that exists.
struct BestPicture {
    PictureFormat format = PictureFormat::Jpeg;
};
/// --size avatar, --size banner: a channel's own picture, as it was
/// uploaded (ChannelPicture.h), of each link, which names a channel.
struct ChannelPictureSize {
    ChannelPictureKind kind = ChannelPictureKind::Avatar;
};
using Picture = std::variant<OgPicture, SizePicture, BestPicture, ChannelPictureSize>;

/// The window's numbered names, image<N>.jpg.
struct NumberedNames {};
/// --title-name: the window's names after the video title.
struct TitleNames {};
/// -o: each file's path from the template; the folders it names are made.
/// --restrict-filenames: its titles in ASCII (OutputTemplate.h).
struct TemplateNames {
    OutputTemplate output;
    bool restrictFilenames = false;
};
using Naming = std::variant<NumberedNames, TitleNames, TemplateNames>;

/// Save one picture of each link.
struct SaveMode {
    Picture picture;
    Naming naming;
    bool downloads = false;  // --downloads: save into the Downloads folder
    bool showLink = false;   // --show-link: print the thumbnail link
};
/// --list-thumbnails: tell each size of each video, in the format given,
/// instead of saving anything; for a channel's link, the sizes of its avatar
/// and its banner.
struct ListMode {
    PictureFormat format = PictureFormat::Jpeg;
};
using RunMode = std::variant<SaveMode, ListMode>;

/// Where the requests go and how they are paced: --retries (each retry
/// announced on `err`) and --sleep-requests (the wait before each request of
/// a job but its first) as RetriedNetwork.h has them.
struct NetworkSettings : RequestPolicy {
    /// A link that names a video (VideoLink.h) fetches that video's watch
    /// page on pageHost (--page-host) instead of itself, unless exactLink
    /// (--exact-link).
    bool exactLink = false;
    std::string pageHost = std::string(kPageHost);
};

/// What the run prints and how many links run at once.
struct RunShape {
    /// --json: one JSON object per link (JsonText.h) instead of the text lines.
    bool json = false;
    /// -j N, --jobs N: links at once, at least 1.
    int jobs = 1;
    /// The transfer bar on `err`; drawn only while one link runs at a time.
    bool progressBar = false;
    /// `out` is a terminal: the saved files' paths are printed there with
    /// their control characters escaped (TerminalText.h).
    bool outputTerminal = false;
};

/// What becomes of a link that names a playlist or a channel (ListingLink.h),
/// unless NetworkSettings::exactLink: each video it lists runs as a link.
struct ListingSettings {
    /// --playlist-items: only these videos of each listing; none: all.
    std::optional<PlaylistItems> items;
    /// --list-videos: tell each video of each listing instead of running it.
    bool listVideos = false;
};

/// How the links of a run are saved; the options named are quillane-get's.
struct RunSettings {
    /// --download-archive FILE, as the host names it: the videos saved
    /// before (DownloadArchive.h). A saving run skips a link whose id it
    /// holds and records each video it saves; every run reads it before its
    /// first link. Empty: none.
    std::string archive;
    RunMode mode;
    NetworkSettings network;
    RunShape shape;
    ListingSettings listing;
};

}  // namespace quillane
