#pragma once
// What a picture's first bytes tell: its kind and its size in pixels, without
// decoding it.

#include "platform/Text.h"

#include <optional>
#include <string>

namespace quillane {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

/// The usual file extension of the bytes, without its dot: "jpg" (FF D8 FF),
/// "webp" (RIFF....WEBP), "png" (its 8-byte signature), else "bin".
std::string PictureExtension(const Bytes& bytes);

/// The pixel size a WebP file declares, from the header of its first chunk:
/// VP8 (a key frame's 14-bit width and height), VP8L (14-bit sizes less one)
/// or VP8X (24-bit canvas sizes less one). Nothing for bytes that are no
/// WebP, a first chunk of another kind, or a header cut short.
std::optional<PixelSize> WebpPixelSize(const Bytes& bytes);

/// The pixel size a PNG file declares in its IHDR chunk; nothing for bytes
/// that are no PNG, or whose first chunk is not a whole IHDR.
std::optional<PixelSize> PngPixelSize(const Bytes& bytes);

/// The pixel size of a JPEG (read by the JPEG decoder), a WebP or a PNG;
/// nothing for anything else or a header that cannot be read.
std::optional<PixelSize> PicturePixelSize(const Bytes& bytes);

}  // namespace quillane
