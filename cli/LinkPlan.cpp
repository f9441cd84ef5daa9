#include "LinkPlan.h"

#include "VideoLink.h"

namespace quillane {

LinkPlan PlanLink(const std::string& link, const BatchSettings& settings, std::string_view thumbnailHost)
{
    LinkPlan plan;
    plan.link = link;
    plan.id = VideoIdOfLink(link);
    plan.page = plan.id && !settings.exactLink ? WatchPageLink(settings.pageHost, *plan.id) : link;
    if (settings.size.empty() && !settings.listThumbnails) return plan;

    if (!plan.id) {
        plan.failure = "no video id in the link";
        plan.page.reset();
        return plan;
    }
    if (settings.listThumbnails || settings.size == "best")
        plan.sizes = ThumbnailSizes();
    else
        plan.sizes = {*FindThumbnailSize(settings.size)};
    const PictureFormat format = settings.webp ? PictureFormat::Webp : PictureFormat::Jpeg;
    for (const ThumbnailSize& size : plan.sizes)
        plan.download.pictures.push_back(Utf8ToString(ThumbnailLink(thumbnailHost, *plan.id, size, format)));
    plan.download.extension = settings.webp ? u".webp" : u".jpg";
    plan.download.readPage = settings.titleName && !settings.listThumbnails;
    if (!plan.download.readPage) plan.page.reset();
    return plan;
}

std::string SizeName(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    for (std::size_t i = 0; i < plan.download.pictures.size(); ++i)
        if (pictureLink == plan.download.pictures[i]) return plan.sizes[i].name;
    return "og";
}

}  // namespace quillane
