// The JPEG picture over arbitrary bytes: load (the header), then draw into the
// 182 x 80 preview and decode at full size. Only EJPEGError may come out, the
// pixels must fill exactly the size reported, and nothing may try to allocate
// more than the decoder's bound (libFuzzer's malloc limit catches that).

#include "FuzzSupport.h"
#include "platform/Errors.h"
#include "platform/JpegPicture.h"

namespace {

void CheckImage(const quillane::RgbImage& image, const quillane::JpegPicture& picture)
{
    FUZZ_CHECK(image.width >= 0 && image.height >= 0);
    FUZZ_CHECK(image.rgb.size() == static_cast<std::size_t>(image.width) * image.height * 3);
    FUZZ_CHECK(image.width <= picture.Width() && image.height <= picture.Height());
    FUZZ_CHECK(static_cast<std::int64_t>(image.width) * image.height <= quillane::JpegPicture::kMaxDecodedPixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::JpegPicture picture;
    try {
        picture = quillane::JpegPicture::FromBytes(quillane::Bytes(data, data + size));
    } catch (const quillane::EJPEGError&) {
        return 0;
    }
    FUZZ_CHECK(picture.Empty() == (size == 0));
    FUZZ_CHECK(picture.Data().size() == size);
    try {
        CheckImage(picture.DecodeToCover(182, 80), picture);
    } catch (const quillane::EJPEGError&) {
    }
    try {
        CheckImage(picture.Decode(), picture);
    } catch (const quillane::EJPEGError&) {
    }
    return 0;
}
