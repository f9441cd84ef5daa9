#pragma once
// Whether an answer's bytes are a whole picture, before anything is saved of
// them.

#include "platform/Text.h"

#include <optional>

namespace quillane {

/// What keeps `bytes` from being a whole JPEG, PNG or WebP picture, as a
/// lower-case phrase for the console, or nothing when they are one:
/// - "the answer is empty";
/// - "the answer is HTML, not a picture": after white space or a byte order
///   mark it begins with "<";
/// - "not a JPEG, WebP or PNG picture": anything else of no kind of
///   PictureExtension (PictureHeader.h);
/// - "the picture is cut short: N bytes" (N the byte count): a JPEG whose data
///   ends before libjpeg has decoded its last row and read its end marker
///   (JpegPicture::DecodesToEnd); a PNG whose chunks end before IEND; a WebP
///   whose RIFF size says more than N, or whose VP8 frame's first partition
///   does not fit its chunk;
/// - "the picture cannot be read: ..." with the decoder's text: any other JPEG
///   fault, one over JpegPicture::kMaxDecodedPixels included;
/// - "the picture is damaged: ...": a PNG chunk with a wrong CRC, a type that
///   is not four letters or a length over 2^31 - 1, a first chunk that is no
///   valid IHDR, an IEND with data; a WebP chunk that runs past the RIFF size
///   (an odd chunk is followed by one pad byte, counted in the RIFF size), or
///   a first chunk that is no readable VP8, VP8L or VP8X header (WebpPixelSize);
/// - "the picture has N bytes past its end": a WebP longer than its RIFF size;
/// - "the picture has no image data": a PNG without IDAT before IEND, a VP8X
///   WebP without a VP8, VP8L or ANMF chunk.
/// Bytes after a PNG's IEND or a JPEG's end marker are allowed.
std::optional<String> PictureFault(const Bytes& bytes);

}  // namespace quillane
