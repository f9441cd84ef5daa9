// The page-text decoding with random Content-Type headers and bodies. The
// first byte gives the length of the header value (taken next); the rest is
// the body.

#include "FuzzSupport.h"
#include "platform/PageText.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::fuzz::ByteReader in(data, size);
    const std::size_t headerSize = in.Byte() % 96;
    const std::string contentType(in.Take(headerSize));
    const quillane::Bytes body(in.Rest(), in.Rest() + in.RestSize());

    const std::string charset = quillane::PageCharset(body, contentType);
    const quillane::String text = quillane::DecodePageText(body, contentType);
    FUZZ_CHECK(text == quillane::DecodeText(body, charset));

    // No character set: each byte is the character of the same code.
    const quillane::String bytewise = quillane::DecodeText(body, "");
    FUZZ_CHECK(bytewise.size() == body.size());
    for (std::size_t i = 0; i < body.size(); ++i) FUZZ_CHECK(bytewise[i] == body[i]);

    // The header's charset name is used verbatim as well, whatever it holds.
    (void)quillane::DecodeText(body, contentType);
    return 0;
}
