#pragma once
// Real JPEG files made on the spot, for tests that need pictures a decoder
// accepts.

#include <string>

namespace quillane::test {

/// A baseline colour JPEG of w x h pixels (a smooth gradient), as the bytes
/// of a .jpg file. Throws std::runtime_error for sizes libjpeg refuses.
std::string MakeJpeg(int w, int h);

}  // namespace quillane::test
