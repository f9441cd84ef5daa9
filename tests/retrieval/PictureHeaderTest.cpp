/*
 * Checks two functions that read a picture's leading bytes. PictureExtension names a file
 * extension from them, with "bin" when the kind is unknown. PicturePixelSize reads width and
 * height from the header, and gives nullopt when the header is cut, the first chunk is of another
 * kind, or the header holds no usable size. Rows come from the test encoders or from literal
 * bytes, some trimmed or patched to reach each edge case.
 */
#include "retrieval/PictureHeader.h"

#include "support/TestPictures.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

using test::WebpChunk;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct HeaderCase {
    const char* name;
    std::string bytes;
    std::string extension;
    std::optional<PixelSize> pixels;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class PictureHeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaderTable, TellsKindAndPixelSize)
{
    EXPECT_EQ(PictureExtension(B(GetParam().bytes)), GetParam().extension);
    // The extension is still reported where the size is not, as for the 16-byte PNG that stops
    // after the IHDR type.
    EXPECT_EQ(PicturePixelSize(B(GetParam().bytes)), GetParam().pixels);
}

// Takes s by value; any n past the end keeps it whole.
std::string Cut(std::string s, size_t n) { return s.substr(0, n); }

// The WebP cuts stop inside the size fields. A lossy header needs 12 RIFF bytes, 8 chunk-header
// bytes and 10 frame bytes, 30 in all, so a cut to 28 leaves it short. The extended header's VP8X
// data ends its second 3-byte dimension at byte 30, so a cut to 29 drops one byte of it.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureHeaderTable,
    ::testing::Values(
        HeaderCase{"Jpeg", test::MakeJpeg(120, 90), "jpg", PixelSize{120, 90}},
        HeaderCase{"WebpLossy", test::MakeWebpHeader(1280, 720, WebpChunk::Lossy), "webp", PixelSize{1280, 720}},
        HeaderCase{"WebpLossless", test::MakeWebpHeader(480, 360, WebpChunk::Lossless), "webp", PixelSize{480, 360}},
        HeaderCase{"WebpExtended", test::MakeWebpHeader(640, 480, WebpChunk::Extended), "webp", PixelSize{640, 480}},
        // The largest sizes each header can hold: 14 bits, and VP8X's 24-bit canvas.
        HeaderCase{"WebpLossyLargest", test::MakeWebpHeader(16383, 16383, WebpChunk::Lossy), "webp", PixelSize{16383, 16383}},
        HeaderCase{"WebpLosslessLargest", test::MakeWebpHeader(16384 - 1, 1, WebpChunk::Lossless), "webp",
                   PixelSize{16383, 1}},
        HeaderCase{"WebpLossyHeaderCut", Cut(test::MakeWebpHeader(320, 180, WebpChunk::Lossy), 28), "webp", std::nullopt},
        HeaderCase{"WebpExtendedHeaderCut", Cut(test::MakeWebpHeader(320, 180, WebpChunk::Extended), 29), "webp",
                   std::nullopt},
        HeaderCase{"WebpLossyInterFrame",
                   [] {
                       std::string s = test::MakeWebpHeader(320, 180, WebpChunk::Lossy);
                       // Offset 20 is the first byte of the VP8 frame tag, after the 12-byte RIFF
                       // header and the 8-byte chunk header.
                       s[20] |= 1;  // not a key frame: no size in it
                       return s;
                   }(),
                   "webp", std::nullopt},
        HeaderCase{"WebpOtherFirstChunk",
                   [] {
                       std::string s = test::MakeWebpHeader(320, 180, WebpChunk::Extended);
                       // Overwrites the first chunk's four-character code at offset 12, so the
                       // chunk that holds the size no longer has its own code.
                       s.replace(12, 4, "ALPH");
                       return s;
                   }(),
                   "webp", std::nullopt},
        HeaderCase{"RiffOfAnotherKind", "RIFF\x10\0\0\0WAVEfmt ", "bin", std::nullopt},
        HeaderCase{"Png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "png", std::nullopt},
        // IHDR: 640 (0x280) by 480 (0x1E0), 8-bit RGB.
        HeaderCase{"PngWhole", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x02\0\0\0", 29),
                   "png", PixelSize{640, 480}},
        HeaderCase{"PngFirstChunkNotIhdr", std::string("\x89PNG\r\n\x1A\n\0\0\0\rgAMA\0\0\x02\x80\0\0\x01\xE0\x08\x02\0\0\0", 29),
                   "png", std::nullopt},
        HeaderCase{"PngZeroWidth", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\0\0\0\x01\xE0\x08\x02\0\0\0", 29),
                   "png", std::nullopt},
        HeaderCase{"Html", "<html>404</html>", "bin", std::nullopt},
        HeaderCase{"JpegHeaderCut", Cut(test::MakeJpeg(16, 16), 40), "jpg", std::nullopt},
        HeaderCase{"Empty", "", "bin", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
