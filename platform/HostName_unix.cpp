#include "HostName.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <memory>

namespace quillane {

namespace {

struct IdnaDeleter {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// The rules browsers and libcurl's own conversion follow: UTS #46 without
// the transitional mappings (ß stays ß), checked for bidirectional text and
// joiners. One instance serves every thread: ICU's is immutable.
const UIDNA* Idna()
{
    static const std::unique_ptr<UIDNA, IdnaDeleter> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
        if (U_FAILURE(status)) opened = nullptr;
        return std::unique_ptr<UIDNA, IdnaDeleter>(opened);
    }();
    return idna.get();
}

}  // namespace

std::optional<std::string> AsciiHostName(std::string_view utf8)
{
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    // ICU's conversion depends on nothing of the process, its locale included.
    const UIDNA* idna = Idna();
    if (!idna || utf8.size() > 1024) return std::nullopt;
    char out[1024];
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = uidna_nameToASCII_UTF8(idna, utf8.data(), static_cast<std::int32_t>(utf8.size()), out,
                                                       static_cast<std::int32_t>(sizeof out), &info, &status);
    if (U_FAILURE(status) || info.errors != 0 || length <= 0) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(length));
}

}  // namespace quillane
