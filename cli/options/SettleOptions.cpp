#include "SettleOptions.h"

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
    if (values.size.empty()) return OgPicture{};
    if (values.size == "best") return BestPicture{FormatOf(values)};
    return SizePicture{*FindThumbnailSize(values.size), FormatOf(values)};
}

Naming NamingOf(const OptionValues& values)
{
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
    if (values.webp && values.size.empty() && !values.listThumbnails) return "--format webp needs --size";
    if (values.restrictFilenames && !values.output) return "--restrict-filenames needs -o";
    if (out.run.listing.listVideos && values.listThumbnails)
        return "--list-videos and --list-thumbnails do not go together";
    if (values.titleName && values.output) return "-o names the file: leave out --title-name (use %(title)s)";

    if (values.listThumbnails) {
        out.run.mode = ListMode{FormatOf(values)};
    } else {
        values.save.picture = PictureOf(values);
        values.save.naming = NamingOf(values);
        out.run.mode = std::move(values.save);
    }
    return std::nullopt;
}

}  // namespace quillane
