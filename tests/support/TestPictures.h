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
