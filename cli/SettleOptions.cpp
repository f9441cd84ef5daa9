/*
 * Makes the separately parsed option values into a CommandLine. It copies the fields every run
 * needs and returns early for help or version. It then checks the options that only work together,
 * and finally builds the run's mode, naming, network and listing settings.
 */
#include "SettleOptions.h"

#include "retrieval/ThumbnailSize.h"

namespace quillane {

namespace {

PictureFormat FormatOf(const OptionValues& values)
{
    return values.webp ? PictureFormat::Webp : PictureFormat::Jpeg;
}

Picture PictureOf(const OptionValues& values)
{
    // With no --size, the page's og:image is used and --format plays no part; "best" and a named
    // size both carry the format.
    if (values.size.empty()) return OgPicture{};
    if (values.size == "best") return BestPicture{FormatOf(values)};
    return SizePicture{*FindThumbnailSize(values.size), FormatOf(values)};
}

Naming NamingOf(const OptionValues& values)
{
    // -o comes before --title-name, which comes before numbered names; having both was refused
    // earlier.
    if (values.output) return TemplateNames{*values.output, values.restrictFilenames};
    if (values.titleName) return TitleNames{};
    return NumberedNames{};
}

}  // namespace

std::optional<std::string> SettleOptions(const OptionValues& values, CommandLine& out)
{
    out.sources = values.sources;
    out.caFile = values.caFile;
    out.thumbnailHost = Utf8ToString(values.thumbnailHost);
    out.downloadArchive = values.downloadArchive;
    out.help = values.help;
    out.version = values.version;
    if (out.help || out.version) return std::nullopt;
    if (out.sources.empty()) return kNoLinkGiven;
    // The checks run in this order and the first that fails is returned, so webp without --size,
    // given together with --restrict-filenames without -o, reports the webp error.
    if (values.webp && values.size.empty() && !values.listThumbnails) return "--format webp needs --size";
    if (values.restrictFilenames && !values.output) return "--restrict-filenames needs -o";
    if (values.listVideos && values.listThumbnails) return "--list-videos and --list-thumbnails do not go together";
    if (values.titleName && values.output) return "-o names the file: leave out --title-name (use %(title)s)";

    // --list-thumbnails keeps only the format; the size, the naming, --downloads and --show-link
    // are all dropped.
    if (values.listThumbnails)
        out.run.mode = ListMode{FormatOf(values)};
    else
        out.run.mode = SaveMode{.picture = PictureOf(values), .naming = NamingOf(values), .downloads = values.downloads,
                                .showLink = values.showLink};
    NetworkSettings& network = out.run.network;
    network.exactLink = values.exactLink;
    network.pageHost = values.pageHost;
    network.retries = values.retries;
    network.sleepRequests = values.sleepRequests;
    out.run.shape.json = values.json;
    out.run.shape.jobs = values.jobs;
    out.run.listing.items = values.playlistItems;
    out.run.listing.listVideos = values.listVideos;
    return std::nullopt;
}

}  // namespace quillane
