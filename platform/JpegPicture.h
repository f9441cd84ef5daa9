#pragma once
// A JPEG picture as the program holds it: the compressed bytes, with the
// header read at load time and the pixels decoded only when drawn.

#include "Text.h"

#include <cstdint>
#include <memory>

namespace quillane {

/// Decoded pixels: 8-bit RGB, rows top to bottom, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

class JpegPicture {
public:
    /// The empty picture: no data, nothing to draw.
    JpegPicture() = default;

    /// Loads from bytes. Empty bytes give the empty picture and raise nothing.
    /// Otherwise the header is read at once: data that does not begin with
    /// FF D8 raises EJPEGError "JPEG error #53"; other header faults raise
    /// "JPEG error #<libjpeg message code>".
    static JpegPicture FromBytes(Bytes data);

    bool Empty() const noexcept { return !m_data; }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    const Bytes& Data() const;

    /// Decodes at the smallest scale libjpeg offers (1/8 to 1/1) that still
    /// covers width x height, so drawing a large picture into a small control
    /// costs little. Raises EJPEGError when the data proves damaged past the
    /// header or when the scaled picture would be larger than kMaxDecodedPixels.
    RgbImage DecodeToCover(int width, int height) const;
    /// Decodes at full size; same failures.
    RgbImage Decode() const;

    /// Decodes all of `data` at full size, a row at a time, keeping no pixels.
    /// False when the data ends before the picture does (libjpeg's "premature
    /// end of data"), also when that leaves the header unreadable; true when
    /// the picture decodes to its end. Raises EJPEGError as FromBytes and
    /// Decode do for every other fault, for empty data too.
    static bool DecodesToEnd(const Bytes& data);

    /// Pictures larger than this (after scaling) are refused rather than decoded.
    /// A header may declare 65535 x 65535 pixels, 8192 x 8192 even at 1/8: that
    /// is refused, while thumbnails (at most 1280 x 720) stay far below.
    static constexpr std::int64_t kMaxDecodedPixels = 16ll * 1024 * 1024;

private:
    RgbImage DecodeScaled(int scaleDenom) const;

    std::shared_ptr<const Bytes> m_data;  // shared: pictures are copied freely, never changed
    int m_width = 0;
    int m_height = 0;
};

/// Loads a picture from a file by its extension: ".jpg" and ".jpeg" (any case)
/// are JPEG. The file is read whole and its header read at once. A missing or
/// unreadable file raises EInOutError; an unknown extension raises EJPEGError
/// with "Unknown picture file extension (<ext>)".
JpegPicture LoadPictureFromFile(const String& path);

}  // namespace quillane
