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
    for (const ThumbnailSize& size : ThumbnailSizes())
        if (name == size.name) return size;
    return std::nullopt;
}

std::string ThumbnailLink(std::string_view host, std::string_view id, const ThumbnailSize& size, PictureFormat format)
{
    const bool webp = format == PictureFormat::Webp;
    return "https://" + std::string(host) + (webp ? "/vi_webp/" : "/vi/") + std::string(id) + "/" + size.file +
           (webp ? ".webp" : ".jpg");
}

}  // namespace quillane
