// The picture check over arbitrary bytes. It must raise nothing, and what it
// says must hold: a fault is a lower-case phrase, the empty answer is the only
// one called empty, and bytes it calls a whole picture are a JPEG, PNG or WebP
// whose header the loaders read (a JPEG's through libjpeg). A whole WebP has
// exactly the bytes its RIFF size counts: one byte less or more is no whole
// picture.

#include "FuzzSupport.h"
#include "platform/JpegPicture.h"
#include "retrieval/PictureCheck.h"
#include "retrieval/PictureHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::Bytes bytes(data, data + size);
    const std::optional<quillane::String> fault = quillane::PictureFault(bytes);
    if (fault) {
        FUZZ_CHECK(!fault->empty() && (*fault)[0] >= u'a' && (*fault)[0] <= u'z');
        FUZZ_CHECK((size == 0) == (*fault == u"the answer is empty"));
        return 0;
    }
    FUZZ_CHECK(size > 0);
    const std::string kind = quillane::PictureExtension(bytes);
    FUZZ_CHECK(kind != "bin");
    FUZZ_CHECK(quillane::PicturePixelSize(bytes).has_value());
    if (kind == "jpg") {
        const quillane::JpegPicture picture = quillane::JpegPicture::FromBytes(bytes);
        FUZZ_CHECK(!picture.Empty());
        FUZZ_CHECK(static_cast<std::int64_t>(picture.Width()) * picture.Height() <=
                   quillane::JpegPicture::kMaxDecodedPixels);
    }
    if (kind == "webp") {
        bytes.push_back(0);
        FUZZ_CHECK(quillane::PictureFault(bytes).has_value());
        bytes.resize(size - 1);
        FUZZ_CHECK(quillane::PictureFault(bytes).has_value());
    }
    return 0;
}
