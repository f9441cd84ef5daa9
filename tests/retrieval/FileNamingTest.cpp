#include "retrieval/FileNaming.h"

#include <gtest/gtest.h>

#include <set>

namespace quillane {
namespace {

struct SafeCase {
    const char* name;
    String title;
    String expected;
};

// Rows print as their names in test listings.
void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }

class SafeTitleTable : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeTitleTable, IsAPlainFileName)
{
    EXPECT_EQ(DefaultFileName(GetParam().title), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, SafeTitleTable,
    ::testing::Values(
        SafeCase{"Plain", u"My video", u"My video.jpg"},
        SafeCase{"EveryForbiddenCharacter", u"a\\b/c:d*e?f\"g<h>i|j", u"a_b_c_d_e_f_g_h_i_j.jpg"},
        SafeCase{"ControlCharacters", String(u"a\u0001b\u001fc\td") + char16_t(0) + u"e", u"a_b_c_d_e.jpg"},
        SafeCase{"DelIsKept", u"a\u007fb", u"a\u007fb.jpg"},
        SafeCase{"TraversalStaysInTheFolder", u"../../x", u".._.._x.jpg"},
        SafeCase{"ReferencesKept", u"Tom &amp; Jerry", u"Tom &amp; Jerry.jpg"},
        SafeCase{"EmptyTitle", u"", u".jpg"},
        SafeCase{"NonAsciiKept", u"Surface Go Review - It\u2019s Awesome", u"Surface Go Review - It\u2019s Awesome.jpg"},
        SafeCase{"DeviceName", u"CON", u"_CON.jpg"},
        SafeCase{"DeviceNameAnyCase", u"nUl", u"_nUl.jpg"},
        SafeCase{"DeviceNameWithExtension", u"aux.txt", u"_aux.txt.jpg"},
        SafeCase{"DeviceNameWithTrailingSpace", u"prn ", u"_prn .jpg"},
        SafeCase{"NumberedDevices", u"com1", u"_com1.jpg"},
        SafeCase{"Lpt9", u"LPT9", u"_LPT9.jpg"},
        SafeCase{"Com0IsNoDevice", u"COM0", u"COM0.jpg"},
        SafeCase{"DeviceNameInsideAWord", u"CONSOLE", u"CONSOLE.jpg"},
        SafeCase{"DeviceNameAfterSpace", u" CON", u" CON.jpg"},
        SafeCase{"ForbiddenMakesNoDevice", u"CON:", u"CON_.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbered name against a set of existing paths.
struct NamingCase {
    const char* name;
    bool titleNameOption;
    bool downloadsOption;
    std::set<String> existing;
    String expected;
};

// Rows print as their names in test listings.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

std::set<String> AllNumbered(const String& folder)
{
    std::set<String> all;
    for (int n = 1; n <= 1000; ++n) all.insert(folder + u"image" + IntToStr(n) + u".jpg");
    return all;
}

const String kDownloads = u"C:\\Users\\ann\\Downloads\\";

class NamingTable : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NamingTable, ChoosesTheFile)
{
    const NamingCase& c = GetParam();
    std::vector<String> tested;
    auto exists = [&](const String& p) { tested.push_back(p); return c.existing.count(p) > 0; };
    EXPECT_EQ(ChooseFileName(u"A: title", c.titleNameOption, c.downloadsOption, kDownloads, exists), c.expected);
    if (!c.titleNameOption) {
        // Every number is tested, from 1000 down to 1.
        ASSERT_EQ(tested.size(), 1000u);
        EXPECT_EQ(tested.front(), (c.downloadsOption ? kDownloads : String()) + u"image1000.jpg");
        EXPECT_EQ(tested.back(), (c.downloadsOption ? kDownloads : String()) + u"image1.jpg");
    } else {
        EXPECT_TRUE(tested.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NamingTable,
    ::testing::Values(
        NamingCase{"EmptyFolder", false, false, {}, u"image1.jpg"},
        NamingCase{"FirstThreeTaken", false, false, {u"image1.jpg", u"image2.jpg", u"image3.jpg"}, u"image4.jpg"},
        NamingCase{"OnlySecondTaken", false, false, {u"image2.jpg"}, u"image1.jpg"},
        NamingCase{"GapsKeepTheLowest", false, false, {u"image1.jpg", u"image3.jpg"}, u"image2.jpg"},
        NamingCase{"AllTakenKeepsTitle", false, false, AllNumbered(u""), u"A_ title.jpg"},
        NamingCase{"OnlyThousandFree", false, false,
                   [] { auto s = AllNumbered(u""); s.erase(u"image1000.jpg"); return s; }(), u"image1000.jpg"},
        NamingCase{"TitleOption", true, false, {}, u"A_ title.jpg"},
        NamingCase{"DownloadsNumbered", false, true, {kDownloads + u"image1.jpg"}, kDownloads + u"image2.jpg"},
        NamingCase{"DownloadsIgnoresCurrentFolder", false, true, {u"image1.jpg"}, kDownloads + u"image1.jpg"},
        NamingCase{"CurrentFolderIgnoresDownloads", false, false, {kDownloads + u"image1.jpg"}, u"image1.jpg"},
        NamingCase{"DownloadsAllTaken", false, true, AllNumbered(kDownloads), kDownloads + u"A_ title.jpg"},
        NamingCase{"DownloadsTitle", true, true, {}, kDownloads + u"A_ title.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadsFolderPath, IsBuiltAsWritten)
{
    EXPECT_EQ(DownloadsFolderPath(u"J\u00f6rg Smith"), u"C:\\Users\\J\u00f6rg Smith\\Downloads\\");
}

}  // namespace
}  // namespace quillane
