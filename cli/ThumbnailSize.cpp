/*
 * Holds the fixed table of the picture host's sizes, largest first, finds an entry by its --size
 * name, and builds a picture link from a host, a video id, an entry's file name and a picture
 * format.
 */
#include "ThumbnailSize.h"

namespace quillane {

const std::vector<ThumbnailSize>& ThumbnailSizes()
{
    static const std::vector<ThumbnailSize> sizes = {
        {"maxres", "maxresdefault", 1280, 720}, {"sd", "sddefault", 640, 480}, {"hq", "hqdefault", 480, 360},
        {"mq", "mqdefault", 320, 180},          {"default", "default", 120, 90},
    };
    return sizes;
}

std::optional<ThumbnailSize> FindThumbnailSize(std::string_view name)
{
    // The match is exact and case-sensitive, in table order: "hq" finds the 480x360 entry, while
    // "HQ" and "best" find nothing.
    for (const ThumbnailSize& size : ThumbnailSizes())
        if (name == size.name) return size;
    return std::nullopt;
}

String FileNameText(const ThumbnailSize& size)
{
    return AsciiToString(size.file);
}

String ThumbnailLink(const String& host, std::string_view id, const ThumbnailSize& size, PictureFormat format)
{
    // A video id is ASCII (VideoLink.h): each byte is its own UTF-16 unit.
    const bool webp = format == PictureFormat::Webp;
    return u"https://" + host + (webp ? u"/vi_webp/" : u"/vi/") + AsciiToString(id) + u"/" +
           FileNameText(size) + (webp ? u".webp" : u".jpg");
}

}  // namespace quillane
