/*
 * Tests JpegPicture against pictures made on the fly by libjpeg's compressor. It covers header
 * reading, decoding each colour kind to RGB, scaled decoding with DecodeToCover, and the
 * EJPEGError codes and messages raised for bad data. Encode, FindMarker, WithDeclaredSize and
 * Prefix build or alter byte buffers, and JpegErrorOf turns a thrown EJPEGError into a value so
 * each test can check its code and message. The tests expect header damage to raise in FromBytes,
 * later damage to raise in Decode, and huge declared sizes to be refused. The last tests cover
 * LoadPictureFromFile choosing a decoder by file name inside a sandboxed folder.
 */
#include "platform/JpegPicture.h"

#include "AddressSpaceCap.h"

#include "platform/Errors.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <jpeglib.h>
#include <jerror.h>

namespace quillane {
namespace {

// With the defaults, Encode gives a 64 x 48 baseline RGB picture that is pure red. Only the first
// `components` entries of fill are used, one value per component, repeated along the row.
struct EncodeOptions {
    int width = 64;
    int height = 48;
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool progressive = false;
    std::uint8_t fill[4] = {255, 0, 0, 0};
};

// A real picture from libjpeg's compressor, one colour throughout.
Bytes Encode(const EncodeOptions& options)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // Errors during compression go to libjpeg's standard handler, so a compressor failure ends the
    // test run rather than throwing.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and sets size by the time jpeg_finish_compress returns. The caller
    // owns that buffer and must free it with std::free after copying it out.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(options.width);
    cinfo.image_height = static_cast<JDIMENSION>(options.height);
    cinfo.input_components = options.components;
    cinfo.in_color_space = options.space;
    // jpeg_set_defaults reads in_color_space, so the colour space and component count must already
    // be set here.
    jpeg_set_defaults(&cinfo);
    // High quality keeps a flat colour close to its input, and JpegColourTest allows only 4 per
    // channel.
    jpeg_set_quality(&cinfo, 95, TRUE);
    // A progressive picture gets a 0xC2 frame header instead of 0xC0, which is why
    // WithDeclaredSize looks for both.
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row serves every scanline because the picture is a single colour. For example, 64 pixels
    // wide with 3 components gives 192 bytes repeating fill[0], fill[1], fill[2].
    std::vector<std::uint8_t> row(static_cast<size_t>(options.width * options.components));
    for (size_t i = 0; i < row.size(); ++i) row[i] = options.fill[i % options.components];
    // Each jpeg_write_scanlines call advances next_scanline by the rows it took, so the loop ends
    // after image_height rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the compressor is destroyed and the buffer is freed.
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// Returns the offset of the first 0xFF byte followed by `second`, scanning from the start. Returns
// std::string::npos when there is none.
size_t FindMarker(const Bytes& data, std::uint8_t second)
{
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == second) return i;
    return std::string::npos;
}

// Writes a size into the frame header: the picture then claims that size
// while its data stays that of a small one.
Bytes WithDeclaredSize(Bytes data, int width, int height)
{
    // Tries the baseline frame header first, then the progressive one.
    size_t sof = FindMarker(data, 0xC0);
    if (sof == std::string::npos) sof = FindMarker(data, 0xC2);
    EXPECT_NE(sof, std::string::npos);
    // A frame header is the 2 marker bytes, a 2-byte length and a 1-byte precision, followed by
    // the height and then the width, each big-endian. For 65000 = 0xFDE8, this writes 0xFD and
    // then 0xE8.
    data[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    data[sof + 6] = static_cast<std::uint8_t>(height & 0xFF);
    data[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    data[sof + 8] = static_cast<std::uint8_t>(width & 0xFF);
    return data;
}

// Runs f and returns a copy of the EJPEGError it throws, or nullopt if f returns normally. Other
// exceptions propagate and fail the test.
template <typename F>
std::optional<EJPEGError> JpegErrorOf(F&& f)
{
    try {
        f();
    } catch (const EJPEGError& e) {
        return e;
    }
    return std::nullopt;
}

TEST(JpegPicture, ReadsTheHeaderOfARealPicture)
{
    Bytes bytes = Encode({});
    JpegPicture picture = JpegPicture::FromBytes(bytes);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 64);
    EXPECT_EQ(picture.Height(), 48);
    EXPECT_EQ(picture.Data(), bytes);
    JpegPicture copy = picture;
    // The same address for both copies shows that copying a JpegPicture shares its bytes rather
    // than duplicating them.
    EXPECT_EQ(&copy.Data(), &picture.Data());
}

TEST(JpegPicture, EmptyBytesGiveTheEmptyPicture)
{
    // An empty buffer is not an error: it gives the empty picture, and decoding that gives a
    // 0-wide image with no pixels.
    JpegPicture picture = JpegPicture::FromBytes({});
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(picture.Data().empty());
    RgbImage image = picture.Decode();
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.rgb.empty());
}

// PrintTo makes gtest show the row's name instead of its raw bytes. rgb is the colour expected at
// the centre of the decoded image.
struct ColourRow {
    friend void PrintTo(const ColourRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    EncodeOptions options;
    std::uint8_t rgb[3];
};

class JpegColourTest : public ::testing::TestWithParam<ColourRow> {};

TEST_P(JpegColourTest, DecodesToRgb)
{
    RgbImage image = JpegPicture::FromBytes(Encode(GetParam().options)).Decode();
    ASSERT_EQ(image.width, GetParam().options.width);
    ASSERT_EQ(image.height, GetParam().options.height);
    ASSERT_EQ(image.rgb.size(), static_cast<size_t>(image.width * image.height * 3));
    // Offset of the centre pixel. For 64 x 48, this is (24 * 64 + 32) * 3 = 4704.
    size_t middle = (static_cast<size_t>(image.height / 2) * image.width + image.width / 2) * 3;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(image.rgb[middle + c], GetParam().rgb[c], 4) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegColourTest,
    ::testing::Values(
        ColourRow{"Rgb", {64, 48, JCS_RGB, 3, false, {200, 30, 90, 0}}, {200, 30, 90}},
        ColourRow{"Progressive", {64, 48, JCS_RGB, 3, true, {20, 160, 240, 0}}, {20, 160, 240}},
        ColourRow{"Grayscale", {40, 24, JCS_GRAYSCALE, 1, false, {128, 0, 0, 0}}, {128, 128, 128}},
        // Stored as Adobe writes it: 255 is no ink, so this is full magenta ink only.
        ColourRow{"AdobeCmyk", {32, 32, JCS_CMYK, 4, false, {255, 0, 255, 255}}, {255, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderFaultRow {
    friend void PrintTo(const HeaderFaultRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    Bytes data;
    std::optional<int> code;  // nullopt: any libjpeg code but 53
};

class JpegHeaderFaultTest : public ::testing::TestWithParam<HeaderFaultRow> {};

TEST_P(JpegHeaderFaultTest, RaisesAtLoad)
{
    // GetParam is static in gtest's parameter interface, so the lambda needs no capture.
    auto error = JpegErrorOf([] { JpegPicture::FromBytes(GetParam().data); });
    ASSERT_TRUE(error) << "no EJPEGError";
    if (GetParam().code) {
        EXPECT_EQ(error->Code(), *GetParam().code);
    } else {
        EXPECT_NE(error->Code(), 53);
    }
    // The message is always "JPEG error #" followed by the code, whatever the code is.
    EXPECT_EQ(error->Message(), u"JPEG error #" + IntToStr(error->Code()));
}

// Copies the first `size` bytes. `size` must not exceed data.size().
Bytes Prefix(const Bytes& data, size_t size)
{
    return Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
}

// The first four rows do not begin with the 0xFF 0xD8 start marker, and each must give code 53.
// The last two begin correctly but end before the header is complete, and need only a code other
// than 53.
INSTANTIATE_TEST_SUITE_P(Data, JpegHeaderFaultTest,
    ::testing::Values(
        HeaderFaultRow{"Html", {'<', 'h', 't', 'm', 'l', '>'}, 53},
        HeaderFaultRow{"Png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 53},
        HeaderFaultRow{"OneByte", {0xFF}, 53},
        HeaderFaultRow{"ReversedMarker", {0xD8, 0xFF, 0xE0, 0x00}, 53},
        HeaderFaultRow{"StartMarkerOnly", {0xFF, 0xD8}, std::nullopt},
        HeaderFaultRow{"CutInsideTheHeader", Prefix(Encode({}), 40), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JpegPicture, TruncatedDataPastTheHeaderStillDecodes)
{
    Bytes whole = Encode({256, 256, JCS_RGB, 3, false, {10, 200, 10, 0}});
    // Cutting a 256 x 256 picture in half keeps its header whole. Loading and decoding both
    // succeed at the full size; only the size is checked, not the pixels.
    JpegPicture picture = JpegPicture::FromBytes(Prefix(whole, whole.size() / 2));
    RgbImage image = picture.Decode();
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 256);
}

TEST(JpegPicture, FatalDamagePastTheHeaderRaisesAtDecode)
{
    Bytes whole = Encode({});
    size_t sos = FindMarker(whole, 0xDA);
    ASSERT_NE(sos, std::string::npos);
    // The two bytes after the marker are a big-endian segment length that counts themselves, so
    // sos + 2 + length is the first byte of scan data.
    size_t sosEnd = sos + 2 + (whole[sos + 2] << 8 | whole[sos + 3]);
    // A second frame header where the scan data should be.
    Bytes damaged = Prefix(whole, sosEnd);
    size_t sof = FindMarker(whole, 0xC0);
    // Encode({}) is baseline, so the 0xC0 header exists. Its 19 bytes are 2 marker + 2 length + 1
    // precision + 4 size + 1 component count + 3 components of 3 bytes each.
    damaged.insert(damaged.end(), whole.begin() + static_cast<std::ptrdiff_t>(sof), whole.begin() + static_cast<std::ptrdiff_t>(sof + 19));
    // Loading succeeds because everything up to the scan is intact. The duplicate frame header is
    // met only when Decode reads on.
    JpegPicture picture = JpegPicture::FromBytes(damaged);
    auto error = JpegErrorOf([&] { picture.Decode(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Code(), JERR_SOF_DUPLICATE);
    EXPECT_EQ(error->Message(), u"JPEG error #" + IntToStr(JERR_SOF_DUPLICATE));
}

TEST(JpegPicture, HugeDeclaredSizeIsRefusedBeforeDecoding)
{
    // 16 x 16 data now claims 65000 x 65000. Loading still succeeds and reports the claimed size.
    JpegPicture picture = JpegPicture::FromBytes(WithDeclaredSize(Encode({16, 16}), 65000, 65000));
    EXPECT_EQ(picture.Width(), 65000);
    EXPECT_EQ(picture.Height(), 65000);
    AddressSpaceCap cap;
    // The unary + turns each captureless lambda into a plain function pointer, so the braced list
    // has a single element type. For the 10000 x 1 box, 1/8 gives 8125 < 10000, so 1/4 (16250 x
    // 16250) would be needed.
    for (auto decode : {+[](const JpegPicture& p) { p.Decode(); },
                        +[](const JpegPicture& p) { p.DecodeToCover(65000, 65000); },
                        +[](const JpegPicture& p) { p.DecodeToCover(10000, 1); },
                        // The preview box: even at 1/8 the picture would be 8125 x 8125.
                        +[](const JpegPicture& p) { p.DecodeToCover(182, 80); }}) {
        auto error = JpegErrorOf([&] { decode(picture); });
        ASSERT_TRUE(error);
        // On failure, the exception's what() text is printed.
        EXPECT_NE(error->Message().find(u"too large"), String::npos) << error->what();
    }
}

TEST(JpegPicture, HugeProgressivePictureFailsWithinTheLibrarysMemoryBound)
{
    // At 1/8 the output would be allowed, but the progressive decoder's own
    // buffers for 32000 x 32000 would take gigabytes.
    JpegPicture picture = JpegPicture::FromBytes(WithDeclaredSize(Encode({16, 16, JCS_RGB, 3, true}), 32000, 32000));
    AddressSpaceCap cap;
    // Any EJPEGError passes here; neither code nor message is checked.
    EXPECT_TRUE(JpegErrorOf([&] { picture.DecodeToCover(100, 100); }));
}

// The picture size, the box asked for, and the size DecodeToCover must return.
struct CoverRow {
    friend void PrintTo(const CoverRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    int pictureWidth, pictureHeight;
    int wantWidth, wantHeight;
    int gotWidth, gotHeight;
};

class DecodeToCoverTest : public ::testing::TestWithParam<CoverRow> {};

TEST_P(DecodeToCoverTest, PicksTheSmallestScaleThatCovers)
{
    const CoverRow& row = GetParam();
    // Only width and height are given, so the other EncodeOptions defaults (RGB, baseline, red)
    // apply.
    JpegPicture picture = JpegPicture::FromBytes(Encode({row.pictureWidth, row.pictureHeight}));
    RgbImage image = picture.DecodeToCover(row.wantWidth, row.wantHeight);
    EXPECT_EQ(image.width, row.gotWidth);
    EXPECT_EQ(image.height, row.gotHeight);
    EXPECT_EQ(image.rgb.size(), static_cast<size_t>(row.gotWidth * row.gotHeight * 3));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DecodeToCoverTest,
    ::testing::Values(
        CoverRow{"PreviewBox", 1280, 720, 182, 80, 320, 180},
        CoverRow{"EighthCoversExactly", 1280, 720, 160, 90, 160, 90},
        CoverRow{"OnePixelMoreNeedsAQuarter", 1280, 720, 161, 90, 320, 180},
        CoverRow{"TallBoxNeedsAHalf", 1280, 720, 100, 300, 640, 360},
        CoverRow{"FullSize", 1280, 720, 1280, 720, 1280, 720},
        CoverRow{"LargerThanThePicture", 1280, 720, 2000, 2000, 1280, 720},
        CoverRow{"NothingAsked", 1280, 720, 0, 0, 160, 90},
        CoverRow{"OddSizeRoundsUp", 1001, 333, 126, 42, 126, 42}),
    [](const auto& info) { return std::string(info.param.name); });

// message is only read when loads is false.
struct LoadRow {
    friend void PrintTo(const LoadRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* path;
    bool loads;
    const char16_t* message;  // of the EJPEGError when it does not
};

class LoadPictureTest : public ::testing::TestWithParam<LoadRow> {
protected:
    // Every file holds the same valid JPEG, so the outcome depends only on the name. The folder
    // v1.jpg holds a file called name, which has no extension of its own.
    void SetUp() override
    {
        Bytes bytes = Encode({});
        std::string jpeg(bytes.begin(), bytes.end());
        for (const char* name : {"a.jpg", "b.JPG", "c.Jpeg", "d.png", "noext", "e.jpg.png"})
            test::WriteWholeFile(m_roots.CurrentFolder() + "/" + name, jpeg);
        std::filesystem::create_directories(m_roots.CurrentFolder() + "/v1.jpg");
        test::WriteWholeFile(m_roots.CurrentFolder() + "/v1.jpg/name", jpeg);
    }
    test::SandboxedRoots m_roots;
};

TEST_P(LoadPictureTest, ChoosesTheDecoderByExtension)
{
    if (GetParam().loads) {
        // 64 is the default width from Encode.
        EXPECT_EQ(LoadPictureFromFile(GetParam().path).Width(), 64);
        return;
    }
    auto error = JpegErrorOf([] { LoadPictureFromFile(GetParam().path); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), GetParam().message);
}

// Backslashes separate folders, and extension case does not matter. Only the text after the last
// dot in the final path component counts. The message shows that text with its dot, or empty
// parentheses when there is none.
INSTANTIATE_TEST_SUITE_P(Files, LoadPictureTest,
    ::testing::Values(
        LoadRow{"Jpg", u"a.jpg", true, nullptr},
        LoadRow{"UpperCase", u".\\b.JPG", true, nullptr},
        LoadRow{"JpegMixedCase", u"c.Jpeg", true, nullptr},
        LoadRow{"Png", u"d.png", false, u"Unknown picture file extension (.png)"},
        LoadRow{"LastExtensionCounts", u"e.jpg.png", false, u"Unknown picture file extension (.png)"},
        LoadRow{"NoExtension", u"noext", false, u"Unknown picture file extension ()"},
        LoadRow{"DotInTheFolderOnly", u"v1.jpg\\name", false, u"Unknown picture file extension ()"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPictureFromFile, EmptyFileIsTheEmptyPictureAndMissingFileFails)
{
    test::SandboxedRoots roots;
    test::WriteWholeFile(roots.CurrentFolder() + "/empty.jpg", "");
    // An empty .jpg file gives the empty picture, just as FromBytes({}) does.
    EXPECT_TRUE(LoadPictureFromFile(u"empty.jpg").Empty());
    try {
        LoadPictureFromFile(u"missing.jpg");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        // A missing file raises EInOutError with code 2 rather than a JPEG error.
        EXPECT_EQ(e.ErrorCode(), 2);
    }
    test::WriteWholeFile(roots.CurrentFolder() + "/page.jpg", "<html>");
    // Non-JPEG content under a .jpg name fails with the same code as the Html row above.
    auto error = JpegErrorOf([] { LoadPictureFromFile(u"page.jpg"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), u"JPEG error #53");
}

}  // namespace
}  // namespace quillane
