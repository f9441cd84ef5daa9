/*
 * Holds the picture host's fixed size tables and builds from them the ordered lists that --size
 * best and --list-thumbnails try. SizesFor orders the sizes by video kind, and PicturesToTry pairs
 * each of BestSizes' sizes with its ThumbnailLink.
 */
#include "ThumbnailSize.h"

#include <algorithm>

namespace quillane {

const std::vector<ThumbnailSize>& ThumbnailSizes()
{
    static const std::vector<ThumbnailSize> sizes = {
        {"maxres", "maxresdefault", 1280, 720}, {"hq720", "hq720", 1280, 720}, {"sd", "sddefault", 640, 480},
        {"hq", "hqdefault", 480, 360},          {"mq", "mqdefault", 320, 180}, {"default", "default", 120, 90},
        {"oar", "oardefault", 0, 0},
    };
    return sizes;
}

const std::vector<ThumbnailSize>& LiveThumbnailSizes()
{
    static const std::vector<ThumbnailSize> sizes = {
        {"maxres_live", "maxresdefault_live", 1280, 720}, {"sd_live", "sddefault_live", 640, 480},
        {"hq_live", "hqdefault_live", 480, 360},          {"mq_live", "mqdefault_live", 320, 180},
        {"default_live", "default_live", 120, 90},
    };
    return sizes;
}

namespace {

bool IsOar(const ThumbnailSize& size)
{
    return std::string_view(size.name) == "oar";
}

// The --size names in `kind`'s order, oar kept only when `withOar`.
std::vector<ThumbnailSize> SizesFor(VideoKind kind, bool withOar)
{
    std::vector<ThumbnailSize> sizes;
    // A live page's og:image is its maxresdefault_live: the _live names
    // first, the plain sizes after them for a host that lacks those.
    if (kind == VideoKind::Live) sizes = LiveThumbnailSizes();
    const std::vector<ThumbnailSize>& plain = ThumbnailSizes();
    const auto oar = std::find_if(plain.begin(), plain.end(), IsOar);
    // A Short puts oar first and the loop below skips it, so it never appears twice; the plain
    // table always holds oar.
    if (kind == VideoKind::Short) sizes.push_back(*oar);
    // For a Video, BestSizes yields the six plain sizes and ListedSizes adds oar last; a Live list
    // puts the five live sizes ahead of these.
    for (const ThumbnailSize& size : plain)
        if (!IsOar(size) || (withOar && kind != VideoKind::Short)) sizes.push_back(size);
    return sizes;
}

}  // namespace

std::vector<ThumbnailSize> BestSizes(VideoKind kind)
{
    return SizesFor(kind, false);
}

std::vector<ThumbnailSize> ListedSizes(VideoKind kind)
{
    return SizesFor(kind, true);
}

std::optional<ThumbnailSize> FindThumbnailSize(std::string_view name)
{
    // Only the plain table is searched, so a _live name gives nothing while "oar" is found.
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

std::vector<ThumbnailPicture> PicturesToTry(const String& host, std::string_view id, VideoKind kind,
                                            PictureFormat format)
{
    std::vector<ThumbnailPicture> pictures;
    // The links keep BestSizes' order, largest first, with oar at the head for a Short.
    for (const ThumbnailSize& size : BestSizes(kind)) pictures.push_back({size, ThumbnailLink(host, id, size, format)});
    return pictures;
}

}  // namespace quillane
