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

namespace quillane::test {

/// A PNG chunk: its length, type, data and CRC.
std::string PngChunk(const std::string& type, const std::string& data);

/// A whole PNG file of w x h pixels, 8-bit RGB in one colour: the signature,
/// IHDR, the image data in one IDAT (zlib with stored blocks, which any
/// decoder accepts) and IEND.
std::string MakePng(int w, int h);

}  // namespace quillane::test
