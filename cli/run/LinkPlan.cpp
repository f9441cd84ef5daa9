/*
 * Turns a link and the run's settings into a LinkPlan: the video id, the page to fetch, the
 * picture links to try in order with their sizes, and the file extension. SizesOf picks the
 * candidate sizes from the run mode, with an empty list meaning the page's og:image. PlanLink
 * fails early, clearing the page, for listing links or for links without an id when one is needed.
 * SizeName and SizeFileName map the picture link a run ended with back to its size by its position
 * in the plan's paired pictures and sizes vectors.
 */
#include "LinkPlan.h"

#include "retrieval/ListingLink.h"
#include "retrieval/VideoLink.h"

namespace quillane {

namespace {

// The sizes a run tries and their format; none for the page's og:image.
struct SizesToTry {
    std::vector<ThumbnailSize> sizes;
    PictureFormat format = PictureFormat::Jpeg;
};

SizesToTry SizesOf(const RunMode& mode, VideoKind kind)
{
    // A SaveMode visits its picture variant with this same visitor, so every mode ends in one of
    // the leaf cases below, each carrying the kind for the size lists.
    struct Visit {
        VideoKind kind;
        SizesToTry operator()(const ListMode& list) const { return {ListedSizes(kind), list.format}; }
        SizesToTry operator()(const SaveMode& save) const { return std::visit(*this, save.picture); }
        SizesToTry operator()(const OgPicture&) const { return {}; }
        SizesToTry operator()(const SizePicture& one) const { return {{one.size}, one.format}; }
        // PlanLink takes best's pictures from PicturesToTry.
        SizesToTry operator()(const BestPicture& best) const { return {BestSizes(kind), best.format}; }
        // A channel's picture is planned once its page is read (PlanChannelPicture).
        SizesToTry operator()(const ChannelPictureSize&) const { return {}; }
    };
    return std::visit(Visit{kind}, mode);
}

}  // namespace

LinkPlan PlanLink(const std::string& link, const RunSettings& settings, const String& thumbnailHost, VideoKind listed)
{
    LinkPlan plan;
    plan.link = link;
    plan.id = VideoIdOfLink(link);
    // With an id, and without exactLink, the page is rebuilt as the video's watch page on
    // pageHost; otherwise the link is fetched as given.
    plan.page = plan.id && !settings.network.exactLink ? WatchPageLink(settings.network.pageHost, *plan.id) : link;
    // A channel's or a playlist's page is no video's: its og:image would be
    // saved as the video's picture.
    if (!plan.id && !settings.network.exactLink)
        if (std::optional<std::string> refusal = ListingRefusal(link)) {
            plan.failure = std::move(refusal);
            plan.page.reset();
            return plan;
        }
    const SaveMode* save = std::get_if<SaveMode>(&settings.mode);
    const TemplateNames* output = save ? std::get_if<TemplateNames>(&save->naming) : nullptr;
    // Only a plain video becomes a Short through a /shorts/ link; a kind the listing gave is kept
    // as it is.
    const VideoKind kind = listed == VideoKind::Video && IsShortsLink(link) ? VideoKind::Short : listed;
    SizesToTry tried = SizesOf(settings.mode, kind);
    const bool sized = !tried.sizes.empty();
    const bool namesId = output && output->output.NamesId();
    if (!plan.id && (sized || namesId)) {
        plan.failure = "no video id in the link";
        plan.page.reset();
        return plan;
    }
    // Without sizes the picture is the page's og:image, so the page stays and readPage keeps its
    // default of true.
    if (!sized) return plan;

    // For best, PicturesToTry supplies links and sizes together, in its own order; pictures[i]
    // always pairs with sizes[i], which SizeOf relies on.
    if (save && std::holds_alternative<BestPicture>(save->picture)) {
        for (ThumbnailPicture& picture : PicturesToTry(thumbnailHost, *plan.id, kind, tried.format)) {
            plan.sizes.push_back(picture.size);
            plan.pictures.push_back(std::move(picture.link));
        }
    } else {
        plan.sizes = std::move(tried.sizes);
        for (const ThumbnailSize& size : plan.sizes)
            plan.pictures.push_back(ThumbnailLink(thumbnailHost, *plan.id, size, tried.format));
    }
    // Only WebP gives .webp; every other format gets .jpg.
    plan.extension = tried.format == PictureFormat::Webp ? u".webp" : u".jpg";
    const bool titled =
        save && (std::holds_alternative<TitleNames>(save->naming) || (output && output->output.NamesTitle()));
    plan.readPage = titled;
    // The page is dropped when no title is needed, so a run that names files by number fetches
    // only pictures.
    if (!plan.readPage) plan.page.reset();
    return plan;
}

LinkPlan PlanChannelPicture(const std::string& link, ChannelPlace channel)
{
    LinkPlan plan;
    plan.link = link;
    plan.page.reset();
    plan.readPage = false;
    // The picture as uploaded is tried first. The sizes stay empty here, and SizeName and
    // SizeFileName answer from the channel's kind before looking them up.
    if (channel.asUploaded) plan.pictures.push_back(*channel.asUploaded);
    // A page may name the picture as uploaded itself.
    if (channel.largest != channel.asUploaded) plan.pictures.push_back(channel.largest);
    // An empty extension makes the file's kind come from the picture's own bytes.
    plan.extension.clear();
    plan.knownTitle = PageTitle::OfPlainText(channel.title);
    plan.channel = std::move(channel);
    return plan;
}

namespace {

// Returns null when the link is absent or is not among the plan's pictures, which is how the
// og:image case is told apart.
const ThumbnailSize* SizeOf(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    for (std::size_t i = 0; i < plan.pictures.size(); ++i)
        if (pictureLink == plan.pictures[i]) return &plan.sizes[i];
    return nullptr;
}

}  // namespace

std::string SizeName(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    if (plan.channel) return ChannelPictureName(plan.channel->kind);
    const ThumbnailSize* size = SizeOf(plan, pictureLink);
    return size ? size->name : "og";
}

String SizeFileName(const LinkPlan& plan, const std::optional<String>& pictureLink)
{
    if (plan.channel) return AsciiToString(ChannelPictureName(plan.channel->kind));
    const ThumbnailSize* size = SizeOf(plan, pictureLink);
    return size ? FileNameText(*size) : u"og";
}

}  // namespace quillane
