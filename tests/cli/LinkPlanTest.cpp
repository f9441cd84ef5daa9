// What one link of quillane-get plans to fetch: the page or not, the pictures
// in their order by the mode, the link's form and the kind a listing tells.

#include "cli/run/LinkPlan.h"

#include "support/SaveSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace quillane {
namespace {

// The video id of every link below; each plan must find it again as plan.id.
constexpr char kId[] = "aqz-KE-bpKQ";

using test::Save;
using test::SetSize;

// What a plan tries follows the mode and the picture alone: the listing every
// size in its format and no page, whatever the host's name.
TEST(LinkPlans, TheListingTriesEverySizeInItsFormatWithoutThePage)
{
    // Default settings; the mode is then swapped for a listing, so no size or naming of a save
    // takes part.
    RunSettings settings;
    settings.mode = ListMode{PictureFormat::Webp};
    // The host, port and all, is placed as given in front of each picture path, and the page host
    // stays out of it.
    const LinkPlan plan = PlanLink(kId, settings, u"pictures.example:8443");
    EXPECT_EQ(plan.failure, std::nullopt);
    EXPECT_FALSE(plan.readPage);
    EXPECT_EQ(plan.page, std::nullopt);
    // A listing holds one picture per entry of ThumbnailSizes(), maxres first and oar last.
    ASSERT_EQ(plan.pictures.size(), ThumbnailSizes().size());
    EXPECT_EQ(plan.pictures.front(), u"https://pictures.example:8443/vi_webp/" + Utf8ToString(kId) + u"/maxresdefault.webp");
    EXPECT_EQ(plan.pictures.back(), u"https://pictures.example:8443/vi_webp/" + Utf8ToString(kId) + u"/oardefault.webp");
    EXPECT_EQ(plan.extension, u".webp");

    // One size with the window's title name reads the page for the title.
    settings.mode = SaveMode{.picture = SizePicture{*FindThumbnailSize("mq")}, .naming = TitleNames{}};
    // The watch page is built on the video service's host, not on the picture host given here.
    const LinkPlan titled = PlanLink(kId, settings, u"i.ytimg.com");
    EXPECT_TRUE(titled.readPage);
    EXPECT_EQ(titled.page, "https://www.youtube.com/watch?v=" + std::string(kId));
    EXPECT_EQ(titled.pictures, std::vector<String>{u"https://i.ytimg.com/vi/" + Utf8ToString(kId) + u"/mqdefault.jpg"});
    EXPECT_EQ(titled.extension, u".jpg");
}


// The pictures a plan tries, in order, by the mode, the link's form and the
// kind a listing tells; each named for %(size)s by the host's file name.
struct OrderRow {
    const char* name;
    std::string link;
    std::function<void(RunSettings&)> options;
    // The kind a listing told of the video, passed to PlanLink as its fourth argument; Live and
    // Short change the order.
    VideoKind listed;
    // The pictures' paths on the host, in order.
    std::vector<std::string> paths;
    // The --size name of the first, as JSON tells it.
    std::string firstName;
};

// Lets gtest show a failing row by its name alone instead of the bytes of its fields.
void PrintTo(const OrderRow& row, std::ostream* os)
{
    *os << row.name;
}

class LinkPlanOrders : public ::testing::TestWithParam<OrderRow> {};

// For each row, the plan's pictures must match the row's paths, the first must carry the row's
// --size name, and each must carry its own file name for %(size)s.
TEST_P(LinkPlanOrders, TryThePicturesOfTheKindInOrder)
{
    const OrderRow& row = GetParam();
    RunSettings settings;
    row.options(settings);
    const LinkPlan plan = PlanLink(row.link, settings, u"i.ytimg.com", row.listed);
    ASSERT_EQ(plan.failure, std::nullopt);
    EXPECT_EQ(plan.id, kId);
    std::vector<std::string> paths;
    for (const String& picture : plan.pictures) paths.push_back(StringToUtf8(picture).substr(std::strlen("https://i.ytimg.com")));
    EXPECT_EQ(paths, row.paths);
    // Checked before front() so an empty plan stops the test instead of reading past the vector.
    ASSERT_FALSE(plan.pictures.empty());
    EXPECT_EQ(SizeName(plan, plan.pictures.front()), row.firstName);
    // The expected path is taken by the picture's index, so row.paths gives the file name that
    // each picture should carry.
    for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
        const std::string& path = row.paths[i];
        // For "/vi/aqz-KE-bpKQ/maxresdefault_live.jpg" the stem is "maxresdefault_live", while
        // SizeName gives "maxres_live" for that same picture.
        const std::size_t slash = path.rfind('/') + 1;
        EXPECT_EQ(SizeFileName(plan, plan.pictures[i]), Utf8ToString(path.substr(slash, path.rfind('.') - slash)))
            << path;
    }
}

// Prefixes each file with its folder and the id: Paths("vi", {"hq720.jpg"}) gives
// "/vi/aqz-KE-bpKQ/hq720.jpg"; the vector is taken by value and returned.
std::vector<std::string> Paths(const std::string& folder, std::vector<std::string> files)
{
    for (std::string& file : files) file = "/" + folder + "/" + kId + "/" + file;
    return files;
}

void Best(RunSettings& settings)
{
    SetSize(settings, "best");
}

// Sets the picture of the save mode directly to BestPicture in WebP, which moves the paths to the
// vi_webp folder.
void BestWebp(RunSettings& settings)
{
    Save(settings).picture = BestPicture{PictureFormat::Webp};
}

// Replaces the whole mode with a JPEG listing, dropping any save settings.
void List(RunSettings& settings)
{
    settings.mode = ListMode{PictureFormat::Jpeg};
}

const std::string kShortsLink = "https://www.youtube.com/shorts/" + std::string(kId);
// The best order of an ordinary video: six sizes, with oar left out.
const std::vector<std::string> kBest = {"maxresdefault.jpg", "hq720.jpg",   "sddefault.jpg",
                                        "hqdefault.jpg",     "mqdefault.jpg", "default.jpg"};
// The live pictures come in five sizes, with no hq720 among them.
const std::vector<std::string> kLive = {"maxresdefault_live.jpg", "sddefault_live.jpg", "hqdefault_live.jpg",
                                        "mqdefault_live.jpg", "default_live.jpg"};

// Appends b after a; a is a copy, so the shared lists above stay as they are.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Read together, the rows show the rules: a shorts link or a listed Short puts oar first, a Live
// kind puts its live pictures first even under a shorts link, a single size ignores the link's
// form, and a listing of an ordinary video puts oar last.
INSTANTIATE_TEST_SUITE_P(
    Rows, LinkPlanOrders,
    ::testing::Values(
        OrderRow{"BestOfAVideo", kId, Best, VideoKind::Video, Paths("vi", kBest), "maxres"},
        OrderRow{"BestOfAWatchLink", "https://www.youtube.com/watch?v=" + std::string(kId), Best, VideoKind::Video,
                 Paths("vi", kBest), "maxres"},
        OrderRow{"BestOfAShortsLinkTriesOarFirst", kShortsLink, Best, VideoKind::Video,
                 Paths("vi", Joined({"oardefault.jpg"}, kBest)), "oar"},
        OrderRow{"BestOfAListedShortTriesOarFirst", kId, Best, VideoKind::Short,
                 Paths("vi", Joined({"oardefault.jpg"}, kBest)), "oar"},
        OrderRow{"BestOfAShortsLinkAsWebp", kShortsLink, BestWebp, VideoKind::Video,
                 Paths("vi_webp", {"oardefault.webp", "maxresdefault.webp", "hq720.webp", "sddefault.webp",
                                   "hqdefault.webp", "mqdefault.webp", "default.webp"}),
                 "oar"},
        OrderRow{"BestOfALiveVideoTriesTheLivePicturesFirst", kId, Best, VideoKind::Live,
                 Paths("vi", Joined(kLive, kBest)), "maxres_live"},
        OrderRow{"BestOfALiveVideoNamedByAShortsLink", kShortsLink, Best, VideoKind::Live,
                 Paths("vi", Joined(kLive, kBest)), "maxres_live"},
        OrderRow{"Hq720BySize", kId, [](RunSettings& s) { SetSize(s, "hq720"); }, VideoKind::Video,
                 Paths("vi", {"hq720.jpg"}), "hq720"},
        OrderRow{"Hq720AsWebp", kId,
                 [](RunSettings& s) { Save(s).picture = SizePicture{*FindThumbnailSize("hq720"), PictureFormat::Webp}; },
                 VideoKind::Video, Paths("vi_webp", {"hq720.webp"}), "hq720"},
        OrderRow{"OarBySize", kId, [](RunSettings& s) { SetSize(s, "oar"); }, VideoKind::Video,
                 Paths("vi", {"oardefault.jpg"}), "oar"},
        OrderRow{"OarAsWebp", kId,
                 [](RunSettings& s) { Save(s).picture = SizePicture{*FindThumbnailSize("oar"), PictureFormat::Webp}; },
                 VideoKind::Video, Paths("vi_webp", {"oardefault.webp"}), "oar"},
        OrderRow{"OneSizeOfAShortsLinkIsThatSizeAlone", kShortsLink, [](RunSettings& s) { SetSize(s, "hq"); },
                 VideoKind::Video, Paths("vi", {"hqdefault.jpg"}), "hq"},
        OrderRow{"ListingOfAVideoTellsEverySizeOarLast", kId, List, VideoKind::Video,
                 Paths("vi", Joined(kBest, {"oardefault.jpg"})), "maxres"},
        OrderRow{"ListingOfAShortsLinkTellsOarFirst", kShortsLink, List, VideoKind::Video,
                 Paths("vi", Joined({"oardefault.jpg"}, kBest)), "oar"},
        OrderRow{"ListingOfALiveVideoTellsTheLivePicturesFirst", kId, List, VideoKind::Live,
                 Paths("vi", Joined(kLive, Joined(kBest, {"oardefault.jpg"}))), "maxres_live"}),
    [](const ::testing::TestParamInfo<OrderRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
