#include "PictureHeader.h"

#include "platform/JpegPicture.h"

#include <cstring>

namespace quillane {

namespace {

bool StartsWith(const Bytes& bytes, std::size_t at, const char* text)
{
    const std::size_t n = std::strlen(text);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, text, n) == 0;
}

unsigned Byte(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]);
}

// Little-endian, as RIFF and the VP8 headers store their numbers.
unsigned Little(const Bytes& bytes, std::size_t at, int count)
{
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | Byte(bytes, at + i);
    return value;
}

// Big-endian, as PNG stores its numbers.
unsigned Big(const Bytes& bytes, std::size_t at, int count)
{
    unsigned value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | Byte(bytes, at + i);
    return value;
}

bool IsWebp(const Bytes& bytes)
{
    return StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP");
}

}  // namespace

std::string PictureExtension(const Bytes& bytes)
{
    if (bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 && Byte(bytes, 2) == 0xFF) return "jpg";
    if (IsWebp(bytes)) return "webp";
    if (StartsWith(bytes, 0, "\x89PNG\r\n\x1A\n")) return "png";
    return "bin";
}

std::optional<PixelSize> WebpPixelSize(const Bytes& bytes)
{
    if (!IsWebp(bytes)) return std::nullopt;
    // The first chunk's header is 8 bytes at 12; its data starts at 20.
    constexpr std::size_t kData = 20;
    if (StartsWith(bytes, 12, "VP8 ")) {
        // A frame tag of 3 bytes whose lowest bit is 0 for a key frame, the
        // start code 9D 01 2A, then width and height, 2 bits of scale above each.
        if (bytes.size() < kData + 10 || (Byte(bytes, kData) & 1) != 0) return std::nullopt;
        if (Byte(bytes, kData + 3) != 0x9D || Byte(bytes, kData + 4) != 0x01 || Byte(bytes, kData + 5) != 0x2A)
            return std::nullopt;
        return PixelSize{static_cast<int>(Little(bytes, kData + 6, 2) & 0x3FFF),
                         static_cast<int>(Little(bytes, kData + 8, 2) & 0x3FFF)};
    }
    if (StartsWith(bytes, 12, "VP8L")) {
        // The signature byte 2F, then 14 bits of width less one and 14 of height less one.
        if (bytes.size() < kData + 5 || Byte(bytes, kData) != 0x2F) return std::nullopt;
        const unsigned bits = Little(bytes, kData + 1, 4);
        return PixelSize{static_cast<int>((bits & 0x3FFF) + 1), static_cast<int>(((bits >> 14) & 0x3FFF) + 1)};
    }
    if (StartsWith(bytes, 12, "VP8X")) {
        // 4 bytes of flags, then the canvas: 24 bits of width less one, 24 of height less one.
        if (bytes.size() < kData + 10) return std::nullopt;
        return PixelSize{static_cast<int>(Little(bytes, kData + 4, 3) + 1), static_cast<int>(Little(bytes, kData + 7, 3) + 1)};
    }
    return std::nullopt;
}

std::optional<PixelSize> PngPixelSize(const Bytes& bytes)
{
    // The signature, then the IHDR chunk: its length (13), its type, and
    // width and height of 31 bits each, neither 0.
    if (PictureExtension(bytes) != "png" || bytes.size() < 24 || Big(bytes, 8, 4) != 13 || !StartsWith(bytes, 12, "IHDR"))
        return std::nullopt;
    const unsigned width = Big(bytes, 16, 4), height = Big(bytes, 20, 4);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PixelSize> PicturePixelSize(const Bytes& bytes)
{
    if (auto webp = WebpPixelSize(bytes)) return webp;
    if (auto png = PngPixelSize(bytes)) return png;
    if (PictureExtension(bytes) != "jpg") return std::nullopt;
    try {
        const JpegPicture picture = JpegPicture::FromBytes(bytes);
        return PixelSize{picture.Width(), picture.Height()};
    } catch (...) {
        return std::nullopt;  // a header that cannot be read tells no size
    }
}

}  // namespace quillane
