/*
 * Checks PictureFault, which returns a message telling why some bytes are not a whole JPEG, PNG or
 * WebP picture, or nothing when they are. Helpers build pictures with the test support encoders
 * and then cut, patch or reassemble them: little-endian size fields are overwritten, RIFF and WebP
 * chunks are rebuilt, and single bytes are flipped. Each table row pairs bytes with the exact
 * message expected. The test compares both as UTF-8, with "(whole)" standing for no fault.
 */
#include "retrieval/PictureCheck.h"

#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quillane {
namespace {

using test::MakePng;
using test::MakeWebpHeader;
using test::PngChunk;
using test::WebpChunk;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Keeps the first n bytes; an n past the end keeps the whole string.
std::string Cut(const std::string& s, size_t n) { return s.substr(0, n); }

// A JPEG of noise, which compresses badly: 160 x 120 pixels make tens of
// kilobytes, so that a cut falls well inside the scan.
std::string NoisyJpeg()
{
    // Each byte takes the top 8 bits of a linear congruential step. The fixed start value makes
    // every run build the same picture.
    std::vector<unsigned char> rgb(160 * 120 * 3);
    std::uint32_t state = 12345;
    for (unsigned char& c : rgb) c = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);
    return test::EncodeJpeg(160, 120, rgb.data());
}

std::string WithLittle32(std::string s, size_t at, std::uint32_t value)
{
    // Overwrites four bytes starting at at with value, least significant byte first, as RIFF size
    // fields are stored; at + 4 must lie within the string.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

// The RIFF size set to the bytes that follow it.
std::string Riff(const std::string& body)
{
    // The size at offset 4 counts the four bytes of "WEBP" plus the body, so a 10-byte body gives
    // 14.
    return WithLittle32("RIFF....WEBP", 4, static_cast<std::uint32_t>(body.size() + 4)) + body;
}

std::string WebpChunkOf(const std::string& fourCc, const std::string& data)
{
    // The 8-byte chunk header holds the four-character code and the data length. An odd length
    // gets one zero pad byte after the data, and the pad is not counted in the size.
    std::string chunk = WithLittle32(fourCc + "....", 4, static_cast<std::uint32_t>(data.size())) + data;
    if (data.size() % 2) chunk += '\0';
    return chunk;
}

// The data of MakeWebpHeader's first chunk, as a chunk of its own.
std::string FirstChunk(WebpChunk kind)
{
    // Dropping 12 bytes removes the RIFF header (its tag, its size and "WEBP"), which leaves the
    // first chunk with its own header.
    return MakeWebpHeader(64, 48, kind).substr(12);
}

std::string PngSignature() { return "\x89PNG\r\n\x1A\n"; }

std::string Ihdr()
{
    // The explicit length of 13 keeps the embedded zero bytes that a plain literal would end at.
    return PngChunk("IHDR", std::string("\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 13));
}

// The whole PNG's chunks from IHDR on, with one byte of its IDAT changed.
std::string PngWithBadCrc()
{
    std::string png = MakePng(4, 4);
    // The offset skips the 8-byte signature, the 25-byte IHDR chunk (length, type, 13 data bytes,
    // CRC) and the next chunk's length and type, then lands on that chunk's fourth data byte.
    png[8 + 25 + 8 + 3] ^= 0x01;
    return png;
}

// The frame dimensions in a JPEG's SOF0 set to 60000 x 60000.
std::string JpegDeclaringHugeSize()
{
    std::string jpeg = test::MakeJpeg(16, 16);
    // In the SOF0 segment the two marker bytes are followed by a two-byte length and one precision
    // byte. So the big-endian height sits at sof + 5 and the width at sof + 7.
    const size_t sof = jpeg.find("\xFF\xC0");
    for (size_t at : {sof + 5, sof + 7}) {
        jpeg[at] = static_cast<char>(60000 >> 8);
        jpeg[at + 1] = static_cast<char>(60000 & 0xFF);
    }
    return jpeg;
}

struct CheckCase {
    const char* name;
    std::string bytes;
    std::optional<std::u16string> fault;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class PictureCheckTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PictureCheckTable, TellsWhatKeepsTheBytesFromAWholePicture)
{
    // The bytes are copied from the row's string. A missing message and an expected nullopt both
    // print as "(whole)", so a mismatch shows readably either way.
    const std::optional<String> fault = PictureFault(B(GetParam().bytes));
    EXPECT_EQ(fault ? StringToUtf8(*fault) : "(whole)",
              GetParam().fault ? StringToUtf8(*GetParam().fault) : "(whole)");
}

// Built once during static initialization and shared by several rows that cut or extend them.
const std::string kNoisy = NoisyJpeg();
const std::string kPng = MakePng(20, 10);
const std::string kLossy = MakeWebpHeader(320, 180, WebpChunk::Lossy);

// The message for a truncated picture, where n is the number of bytes received.
std::u16string CutShort(size_t n) { return u"the picture is cut short: " + IntToStr(static_cast<std::int64_t>(n)) + u" bytes"; }

// The expected lengths follow from the builders. Signature plus IHDR is 8 + 25 = 33 bytes, and
// dropping its 4-byte CRC leaves 29. The VP8-header-only body is 12 RIFF bytes, 8 chunk-header
// bytes and 10 data bytes, 30 in all. A RIFF size 2 less than the real length leaves 2 bytes past
// the end, and a RIFF size of 0x80000000 is reported as cut short at the length actually held.
// Bytes after a JPEG's end or after IEND still leave the picture whole.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureCheckTable,
    ::testing::Values(
        CheckCase{"Empty", "", u"the answer is empty"},
        CheckCase{"Html", "<!DOCTYPE html><html><body>Sorry</body></html>", u"the answer is HTML, not a picture"},
        CheckCase{"HtmlAfterBomAndSpace", "\xEF\xBB\xBF \r\n\t<html>", u"the answer is HTML, not a picture"},
        CheckCase{"HtmlInUtf16", std::string("\xFF\xFE \0<\0h\0", 8), u"the answer is HTML, not a picture"},
        CheckCase{"HtmlInUtf16BigEndian", std::string("\xFE\xFF\0\n\0<", 6), u"the answer is HTML, not a picture"},
        CheckCase{"Json", "{\"error\":\"Not Found\"}", u"not a JPEG, WebP or PNG picture"},
        CheckCase{"Gif", "GIF89a\x01\0\x01\0", u"not a JPEG, WebP or PNG picture"},
        CheckCase{"TextBeforeMarkup", "Error <b>404</b>", u"not a JPEG, WebP or PNG picture"},

        CheckCase{"Jpeg", kNoisy, std::nullopt},
        CheckCase{"JpegWithBytesAfterItsEnd", kNoisy + "trailer", std::nullopt},
        CheckCase{"JpegCutInItsScan", Cut(kNoisy, 3000), CutShort(3000)},
        CheckCase{"JpegWithoutItsEndMarker", Cut(kNoisy, kNoisy.size() - 2), CutShort(kNoisy.size() - 2)},
        CheckCase{"JpegCutInItsHeader", Cut(kNoisy, 100), CutShort(100)},
        CheckCase{"JpegStartOnly", "\xFF\xD8\xFF", CutShort(3)},
        CheckCase{"JpegDeclaringTooManyPixels", JpegDeclaringHugeSize(),
                  u"the picture cannot be read: Picture too large to decode (60000 x 60000 pixels)"},

        CheckCase{"Png", kPng, std::nullopt},
        CheckCase{"PngWithBytesAfterIend", kPng + "x", std::nullopt},
        CheckCase{"PngSignatureAndIhdrOnly", PngSignature() + Ihdr(), CutShort(33)},
        CheckCase{"PngIhdrWithoutItsCrc", Cut(PngSignature() + Ihdr(), 29), CutShort(29)},
        CheckCase{"PngCutInItsImageData", Cut(kPng, kPng.size() - 20), CutShort(kPng.size() - 20)},
        CheckCase{"PngWithoutIend", Cut(kPng, kPng.size() - 12), CutShort(kPng.size() - 12)},
        CheckCase{"PngWithoutImageData", PngSignature() + Ihdr() + PngChunk("IEND", ""), u"the picture has no image data"},
        CheckCase{"PngIdatWithAWrongCrc", PngWithBadCrc(), u"the picture is damaged: its IDAT chunk fails its CRC"},
        CheckCase{"PngFirstChunkNotIhdr", PngSignature() + PngChunk("gAMA", "\0\0\xB1\x8F") + kPng.substr(8),
                  u"the picture is damaged: its first chunk is no valid IHDR"},
        CheckCase{"PngIhdrOfZeroWidth",
                  PngSignature() + PngChunk("IHDR", std::string("\0\0\0\0\0\0\0\x10\x08\x02\0\0\0", 13)) + kPng.substr(33),
                  u"the picture is damaged: its first chunk is no valid IHDR"},
        CheckCase{"PngChunkTypeNotLetters", PngSignature() + Ihdr() + PngChunk("ID@T", "x") + PngChunk("IEND", ""),
                  u"the picture is damaged: a chunk type is not four letters"},
        CheckCase{"PngChunkLongerThanPngAllows", PngSignature() + Ihdr() + std::string("\x80\0\0\0IDAT", 8),
                  u"the picture is damaged: a chunk is longer than 2^31 - 1 bytes"},
        CheckCase{"PngIendWithData", Cut(kPng, kPng.size() - 12) + PngChunk("IEND", "x"),
                  u"the picture is damaged: its IEND chunk holds data"},

        CheckCase{"WebpLossy", kLossy, std::nullopt},
        CheckCase{"WebpLossless", MakeWebpHeader(480, 360, WebpChunk::Lossless), std::nullopt},
        CheckCase{"WebpExtendedWithItsImage",
                  Riff(FirstChunk(WebpChunk::Extended) + WebpChunkOf("ALPH", "abc") + FirstChunk(WebpChunk::Lossy)),
                  std::nullopt},
        CheckCase{"WebpOddChunkWithItsPadByte", Riff(FirstChunk(WebpChunk::Lossy) + WebpChunkOf("EXIF", "odd")),
                  std::nullopt},
        CheckCase{"WebpOddChunkWithoutItsPadByte", Riff(FirstChunk(WebpChunk::Lossy) + WithLittle32("EXIF....", 4, 3) + "odd"),
                  u"the picture is damaged: its EXIF chunk runs past its end"},
        CheckCase{"WebpCutTo34Bytes", Cut(kLossy, 34), CutShort(34)},
        CheckCase{"WebpRiffSizeOf2Gb", WithLittle32(kLossy, 4, 0x80000000u), CutShort(kLossy.size())},
        CheckCase{"WebpRiffSizeShort", WithLittle32(kLossy, 4, static_cast<std::uint32_t>(kLossy.size() - 8 - 2)),
                  u"the picture has 2 bytes past its end"},
        CheckCase{"WebpVp8HeaderOnly", Riff(WebpChunkOf("VP8 ", FirstChunk(WebpChunk::Lossy).substr(8, 10))), CutShort(30)},
        CheckCase{"WebpChunkPastTheRiffSize", Riff(WithLittle32(FirstChunk(WebpChunk::Lossy), 4, 400)),
                  u"the picture is damaged: its VP8 chunk runs past its end"},
        CheckCase{"WebpHalfAChunkHeaderAtTheEnd", Riff(FirstChunk(WebpChunk::Lossy) + "ALPH"),
                  u"the picture is damaged: its last chunk runs past its end"},
        CheckCase{"WebpExtendedWithoutImage", MakeWebpHeader(640, 480, WebpChunk::Extended), u"the picture has no image data"},
        CheckCase{"WebpFirstChunkOfAnotherKind", Riff(WebpChunkOf("ALPH", "abcd") + FirstChunk(WebpChunk::Lossy)),
                  u"the picture is damaged: its header cannot be read"},
        CheckCase{"WebpLosslessHeaderOutsideItsChunk",
                  Riff(WithLittle32(FirstChunk(WebpChunk::Lossless).substr(0, 8), 4, 2) + "\x2F\x01" +
                       WebpChunkOf("XMP ", "\x02\x03\x04\x05")),
                  u"the picture is damaged: its header cannot be read"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
