/*
 * Decides per link which page and pictures a run fetches. PlanLink finds the video id, chooses the
 * page, and for a size or the listing builds the picture links in parallel with their sizes.
 * SizeName and SizeFileName map a picture link back to its size through that shared index, giving
 * "og" when none matches.
 */
#include "LinkPlan.h"

#include "VideoLink.h"

namespace quillane {

LinkPlan PlanLink(const std::string& link, const BatchSettings& settings, std::string_view thumbnailHost)
{
    LinkPlan plan;
    plan.link = link;
    plan.id = VideoIdOfLink(link);
    // With an id and no exactLink the page is the watch page on pageHost; otherwise it is the link
    // as given.
    plan.page = plan.id && !settings.exactLink ? WatchPageLink(settings.pageHost, *plan.id) : link;
    const bool sized = !settings.size.empty() || settings.listThumbnails;
    // While listing, a template's %(id)s does not count toward needing an id.
    const bool namesId = settings.output && settings.output->NamesId() && !settings.listThumbnails;
    if (!plan.id && (sized || namesId)) {
        plan.failure = "no video id in the link";
        // A failed plan has no page, so nothing is fetched for it.
        plan.page.reset();
        return plan;
    }
    // With neither a size nor the listing the plan stays page-only: readPage true, no pictures,
    // the picture taken from og:image.
    if (!sized) return plan;

    // The dereference below assumes settings.size names a known size.
    if (settings.listThumbnails || settings.size == "best")
        plan.sizes = ThumbnailSizes();
    else
        plan.sizes = {*FindThumbnailSize(settings.size)};
    const PictureFormat format = settings.webp ? PictureFormat::Webp : PictureFormat::Jpeg;
    // pictures[i] is the link of sizes[i]; SizeOf depends on this pairing.
    for (const ThumbnailSize& size : plan.sizes)
        plan.pictures.push_back(Utf8ToString(ThumbnailLink(thumbnailHost, *plan.id, size, format)));
    plan.extension = settings.webp ? u".webp" : u".jpg";
    const bool titled = settings.titleName || (settings.output && settings.output->NamesTitle());
    // The page is read only for a title, and never while listing.
    plan.readPage = titled && !settings.listThumbnails;
    if (!plan.readPage) plan.page.reset();
    return plan;
}

namespace {

const ThumbnailSize* SizeOf(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    // A nullopt link or the og:image link matches no entry, which gives "og".
    for (std::size_t i = 0; i < plan.pictures.size(); ++i)
        if (pictureLink == plan.pictures[i]) return &plan.sizes[i];
    return nullptr;
}

}  // namespace

std::string SizeName(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    const ThumbnailSize* size = SizeOf(plan, pictureLink);
    return size ? size->name : "og";
}

std::string SizeFileName(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    const ThumbnailSize* size = SizeOf(plan, pictureLink);
    return size ? size->file : "og";
}

}  // namespace quillane
