/*
 * Turns parsed option values into the command line. SettleOptions moves the parsed line into `out`
 * and refuses combinations of options that do not go together, returning the first error it finds.
 * Only then does it set the run's mode. A listing gets a ListMode that carries the format alone. A
 * save gets its picture from PictureOf and its naming from NamingOf, both read from the same
 * values.
 */
#include "SettleOptions.h"

#include "retrieval/ChannelPicture.h"
#include "retrieval/ThumbnailSize.h"

#include <utility>

namespace quillane {

namespace {

PictureFormat FormatOf(const OptionValues& values)
{
    return values.webp ? PictureFormat::Webp : PictureFormat::Jpeg;
}

Picture PictureOf(const OptionValues& values)
{
    // With no --size the og picture is saved. "best" and the thumbnail sizes carry the webp or
    // jpeg format, while avatar and banner carry none.
    if (values.size.empty()) return OgPicture{};
    if (values.size == "best") return BestPicture{FormatOf(values)};
    if (values.size == ChannelPictureName(ChannelPictureKind::Avatar)) return ChannelPictureSize{ChannelPictureKind::Avatar};
    if (values.size == ChannelPictureName(ChannelPictureKind::Banner)) return ChannelPictureSize{ChannelPictureKind::Banner};
    return SizePicture{*FindThumbnailSize(values.size), FormatOf(values)};
}

Naming NamingOf(const OptionValues& values)
{
    // -o wins over --title-name, though SettleOptions already refuses the two together.
    if (values.output) return TemplateNames{*values.output, values.restrictFilenames};
    if (values.titleName) return TitleNames{};
    return NumberedNames{};
}

}  // namespace

std::optional<std::string> SettleOptions(OptionValues values, CommandLine& out)
{
    out = std::move(values.line);
    if (out.help || out.version) return std::nullopt;
    if (out.sources.empty()) return kNoLinkGiven;
    // With --list-thumbnails, --format needs no --size, since the format then goes into the
    // ListMode.
    if (values.webp && values.size.empty() && !values.listThumbnails) return "--format webp needs --size";
    if (values.restrictFilenames && !values.output) return "--restrict-filenames needs -o";
    if (out.run.listing.listVideos && values.listThumbnails)
        return "--list-videos and --list-thumbnails do not go together";
    if (values.titleName && values.output) return "-o names the file: leave out --title-name (use %(title)s)";
    // Only a saved channel picture is checked further. With --list-thumbnails, avatar or banner as
    // a size is not refused here.
    const bool channelPicture = !values.listThumbnails && (values.size == "avatar" || values.size == "banner");
    if (channelPicture) {
        const std::string size = "--size " + values.size;
        if (values.webp) return size + " is saved as the channel's picture host sends it: leave out --format";
        if (out.run.listing.listVideos) return size + " saves the channel's picture, no videos: leave out --list-videos";
        if (out.run.listing.items)
            return size + " saves the channel's picture, no videos: leave out --playlist-items";
        if (out.run.network.exactLink) return size + " reads the channel's page: leave out --exact-link";
    }

    if (values.listThumbnails) {
        out.run.mode = ListMode{FormatOf(values)};
    } else {
        // Picture and naming are filled in before values.save is moved into the mode.
        values.save.picture = PictureOf(values);
        values.save.naming = NamingOf(values);
        out.run.mode = std::move(values.save);
    }
    return std::nullopt;
}

}  // namespace quillane
