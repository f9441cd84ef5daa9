#include "platform/HostName.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

struct HostRow {
    const char* name;
    const char* host;
    std::optional<std::string> ascii;
};

void PrintTo(const HostRow& r, std::ostream* os) { *os << r.name; }

class AsciiHostNameTable : public ::testing::TestWithParam<HostRow> {};

TEST_P(AsciiHostNameTable, GivesTheNameTheNameSystemKnows)
{
    EXPECT_EQ(AsciiHostName(GetParam().host), GetParam().ascii);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AsciiHostNameTable,
    ::testing::Values(
        // ASCII names are never touched, not even their case.
        HostRow{"AsciiAsGiven", "WWW.YouTube.com", "WWW.YouTube.com"},
        HostRow{"AddressAsGiven", "127.0.0.1", "127.0.0.1"},
        HostRow{"Ipv6AsGiven", "[::1]", "[::1]"},
        HostRow{"OneLabelInPunycode", "www.\xC3\xBFoutube.com", "www.xn--outube-oza.com"},
        HostRow{"CapitalsLowered", "B\xC3\x9C" "CHER.example", "xn--bcher-kva.example"},
        HostRow{"FullWidthMadePlain", "\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88"
                                      "\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94",
                "localhost"},
        HostRow{"WholeNameInAnotherScript", "\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
                "xn--r8jz45g.xn--zckzah"},
        // No host name may hold these.
        HostRow{"ReplacementCharacter", "a\xEF\xBF\xBD" "b.example", std::nullopt},
        HostRow{"NoUtf8", "a\xFF" "b.example", std::nullopt},
        HostRow{"LabelTooLong", "\xC3\xBF" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.example",
                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
