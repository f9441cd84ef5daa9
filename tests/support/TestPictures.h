#pragma once
// Real JPEG files made on the spot, for tests that need pictures a decoder
// accepts.

#include <string>

namespace quillane::test {

/// A baseline colour JPEG of w x h pixels (a smooth gradient), as the bytes
/// of a .jpg file. Throws std::runtime_error for sizes libjpeg refuses.
std::string MakeJpeg(int w, int h);

/// The bytes of a baseline JPEG of the given 8-bit RGB pixels (w * h * 3
/// bytes, rows top to bottom). Throws std::runtime_error when libjpeg refuses.
std::string EncodeJpeg(int w, int h, const unsigned char* rgb, int quality = 90);

}  // namespace quillane::test

namespace quillane::test {

enum class WebpChunk { Lossy, Lossless, Extended };

/// A WebP file of w x h pixels (1 to 16383 each) whose first chunk is of the
/// given kind (VP8, VP8L, VP8X), with a correct header and RIFF sizes; the
/// picture data after the header is filler, which no decoder would accept.
std::string MakeWebpHeader(int w, int h, WebpChunk chunk);

}  // namespace quillane::test
