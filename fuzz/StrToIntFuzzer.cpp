// The text-to-integer conversion over arbitrary text. What it accepts must
// read back the same through its own decimal form; what it refuses must be
// refused with the conversion error that quotes the text.

#include "FuzzSupport.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

namespace {

void Check(const quillane::String& text)
{
    try {
        const std::int32_t value = quillane::StrToInt(text);
        const quillane::String decimal = quillane::IntToStr(value);
        FUZZ_CHECK(quillane::StrToInt(decimal) == value);
        FUZZ_CHECK(quillane::StrToInt(u"  " + decimal) == value);
    } catch (const quillane::EConvertError& e) {
        FUZZ_CHECK(e.Message() == u"'" + text + u"' is not a valid integer value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256) return 0;
    Check(quillane::fuzz::Utf8Text(data, size));
    Check(quillane::fuzz::Utf16Units(data, size));
    return 0;
}
