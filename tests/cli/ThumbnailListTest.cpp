// --list-thumbnails: the lines that tell each size of a video.

#include "cli/run/LinkPlan.h"
#include "cli/run/ThumbnailList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

constexpr char kId[] = "aqz-KE-bpKQ";

// A live video's listing: its longer names widen the name column for every
// row, so the columns still line up.
TEST(ThumbnailLines, ALiveVideosNamesWidenTheNameColumn)
{
    RunSettings settings;
    settings.mode = ListMode{PictureFormat::Jpeg};
    const LinkPlan plan = PlanLink(kId, settings, u"i.ytimg.com", VideoKind::Live);
    std::vector<ThumbnailAnswer> answers;
    for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
        ThumbnailAnswer answer;
        answer.size = plan.sizes[i];
        answer.link = StringToUtf8(plan.pictures[i]);
        answer.status = i == 0 ? 200 : 404;
        if (i == 0) {
            answer.bytes = 1234;
            answer.pixels = PixelSize{1280, 720};
        }
        answers.push_back(answer);
    }
    const std::string lines = ThumbnailLines(plan, answers);
    const std::string vi = "https://i.ytimg.com/vi/" + std::string(kId) + "/";
    EXPECT_NE(lines.find("\n  maxres_live  200       1234   1280x720  " + vi + "maxresdefault_live.jpg\n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\n  default_live 404          -          -  " + vi + "default_live.jpg\n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\n  hq720        404          -          -  " + vi + "hq720.jpg\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\n  oar          404          -          -  " + vi + "oardefault.jpg\n"), std::string::npos)
        << lines;
}

}  // namespace
}  // namespace quillane
