// The picture host's sizes: best's pictures for each kind of video.

#include "retrieval/ThumbnailSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

constexpr char kId[] = "aqz-KE-bpKQ";

// The function the plan takes best's pictures from, for each kind, on any host.
TEST(PicturesToTry, AreBestSizesOnTheHostInTheFormat)
{
    for (VideoKind kind : {VideoKind::Video, VideoKind::Short, VideoKind::Live}) {
        const std::vector<ThumbnailPicture> pictures =
            PicturesToTry(u"pictures.example:8443", kId, kind, PictureFormat::Webp);
        const std::vector<ThumbnailSize> sizes = BestSizes(kind);
        ASSERT_EQ(pictures.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_STREQ(pictures[i].size.name, sizes[i].name);
            EXPECT_EQ(pictures[i].link, u"https://pictures.example:8443/vi_webp/" + Utf8ToString(kId) + u"/" +
                                            Utf8ToString(sizes[i].file) + u".webp");
        }
    }
    // As a live page's og:image names its picture.
    EXPECT_EQ(PicturesToTry(u"i.ytimg.com", "5qap5aO4i9A", VideoKind::Live, PictureFormat::Jpeg).front().link,
              u"https://i.ytimg.com/vi/5qap5aO4i9A/maxresdefault_live.jpg");
}

}  // namespace
}  // namespace quillane
