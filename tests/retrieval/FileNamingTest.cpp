/*
 * Checks how a downloaded picture's file name is made from a video title. DefaultFileName turns
 * the title into a plain name ending in .jpg, free of the characters and device names Windows
 * refuses. ChooseFileName either uses that name or picks the lowest free imageN.jpg through an
 * exists callback, optionally inside the Downloads folder. CutToNameLimit shortens the title part
 * to fit a NameLimit counted in UTF-8 bytes or in UTF-16 units. Most checks are parameterised
 * tables whose rows print under their own names.
 */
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
    // No title here reaches the default NameLimit, so each expected name is the whole cleaned
    // title plus .jpg.
    EXPECT_EQ(DefaultFileName(GetParam().title, NameLimit{}), GetParam().expected);
}

// Each character Windows forbids in names and each control character such as U+0001, U+001F, tab
// or NUL becomes '_', while DEL, references and letters beyond ASCII stay. A device name standing
// alone, in any case, with an extension or with a trailing space, gets a leading '_'. COM0, a
// longer word, a leading space or a colon already replaced leaves no device name.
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
    // True makes the name come from the title, and then no numbered name is probed.
    bool titleNameOption;
    // True puts the name inside kDownloads rather than the current folder.
    bool downloadsOption;
    std::set<String> existing;
    String expected;
};

// Rows print as their names in test listings.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

// Every numbered path from image1.jpg to image1000.jpg in folder, so that no number is free and
// the title name is the fallback.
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
    // The colon in the title becomes '_', which gives the fallback name A_ title.jpg.
    EXPECT_EQ(ChooseFileName(u"A: title", c.titleNameOption, c.downloadsOption, kDownloads, NameLimit{}, exists), c.expected);
    // Even when image1.jpg is free there are a thousand probes, so the search does not stop at the
    // first free number: it tests every number downward and keeps the lowest free one.
    if (!c.titleNameOption) {
        // Every number is tested, from 1000 down to 1.
        ASSERT_EQ(tested.size(), 1000u);
        EXPECT_EQ(tested.front(), (c.downloadsOption ? kDownloads : String()) + u"image1000.jpg");
        EXPECT_EQ(tested.back(), (c.downloadsOption ? kDownloads : String()) + u"image1.jpg");
    } else {
        EXPECT_TRUE(tested.empty());
    }
}

// OnlyThousandFree shows that 1000 is the highest number tried. Each folder option looks only in
// its own folder, so a file in the other folder does not take the number.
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

// Titles longer than a name, cut for a limit of 255 in each system's units:
// the bytes of UTF-8 (Linux) and UTF-16 units (Windows).
String Repeat(StringView text, int times)
{
    String out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The limit is 255 in UTF-8 bytes here and in UTF-16 units in kUnits, and .jpg counts toward it.
constexpr NameLimit kBytes{NameLimit::Unit::Utf8Bytes, 255};
constexpr NameLimit kUnits{NameLimit::Unit::Utf16Units, 255};
constexpr char16_t kFamily[] = u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";  // 25 bytes, 11 units
constexpr char16_t kFlag[] = u"\U0001F1EF\U0001F1F5";                                        // 8 bytes, 4 units

struct CutCase {
    const char* name;
    String title;
    NameLimit limit;
    String expected;  // the title part of the name, before ".jpg"
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class NameLimitTable : public ::testing::TestWithParam<CutCase> {};

// With .jpg taking 4, 251 remain for the title. The families take 2 + 9 × 25 = 227 bytes, where a
// tenth would make 252, or 2 + 22 × 11 = 244 units. Emoji are 4 bytes and 2 units each, so 62 fit
// in bytes, and 125 of 130 take 250 units. An e with its acute takes 3 bytes, so 83 take 249. A
// jamo syllable takes 9 bytes, so 27 take 243, and a lone jamo is not added.
TEST_P(NameLimitTable, CutsOnAGraphemeBoundary)
{
    const CutCase& c = GetParam();
    // Both entry points must agree: DefaultFileName appends .jpg to exactly what CutToNameLimit
    // keeps.
    EXPECT_EQ(CutToNameLimit(c.title, u".jpg", c.limit), c.expected);
    const String name = DefaultFileName(c.title, c.limit);
    EXPECT_EQ(name, c.expected + u".jpg");
    EXPECT_LE(NameLength(name, c.limit.unit), c.limit.size);
}

// A lone surrogate counts as U+FFFD, 3 bytes, so 83 fit. The oversized grapheme keeps a, e and 124
// accents of 2 bytes for 250 bytes. After the cut CON is followed only by spaces, so '_' is added
// and one space dropped, keeping 251 units.
INSTANTIATE_TEST_SUITE_P(
    Titles, NameLimitTable,
    ::testing::Values(
        // 100 CJK letters are 300 bytes: 83 of them and ".jpg" take 253.
        CutCase{"HundredCjkInBytes", Repeat(u"\u6f22", 100), kBytes, Repeat(u"\u6f22", 83)},
        CutCase{"HundredCjkInUnits", Repeat(u"\u6f22", 100), kUnits, Repeat(u"\u6f22", 100)},
        CutCase{"HundredEmojiInBytes", Repeat(u"\U0001F600", 100), kBytes, Repeat(u"\U0001F600", 62)},
        CutCase{"HundredEmojiInUnits", Repeat(u"\U0001F600", 100), kUnits, Repeat(u"\U0001F600", 100)},
        CutCase{"EmojiPastTheUnitsLimit", Repeat(u"\U0001F600", 130), kUnits, Repeat(u"\U0001F600", 125)},
        CutCase{"FamiliesJoinedByZwjInBytes", u"ab" + Repeat(kFamily, 30), kBytes, u"ab" + Repeat(kFamily, 9)},
        CutCase{"FamiliesJoinedByZwjInUnits", u"ab" + Repeat(kFamily, 30), kUnits, u"ab" + Repeat(kFamily, 22)},
        // Room is left for one more regional indicator, which alone is no flag.
        CutCase{"FlagsInBytes", u"xyzw" + Repeat(kFlag, 70), kBytes, u"xyzw" + Repeat(kFlag, 30)},
        CutCase{"FlagsInUnits", u"xyzw" + Repeat(kFlag, 70), kUnits, u"xyzw" + Repeat(kFlag, 61)},
        // Room is left for one more "e" without its accent.
        CutCase{"CombiningAcutesInBytes", Repeat(u"e\u0301", 200), kBytes, Repeat(u"e\u0301", 83)},
        CutCase{"CombiningAcutesInUnits", Repeat(u"e\u0301", 200), kUnits, Repeat(u"e\u0301", 125)},
        CutCase{"HangulJamoStayTogether", Repeat(u"\u1100\u1161\u11A8", 100), kBytes, Repeat(u"\u1100\u1161\u11A8", 27)},
        // The references are plain characters of the name; each counts whole.
        CutCase{"QuotReferences", Repeat(u"&quot;", 50), kBytes, Repeat(u"&quot;", 41) + u"&quot"},
        CutCase{"FitsExactly", String(251, u'a'), kBytes, String(251, u'a')},
        CutCase{"OneOver", String(252, u'a'), kUnits, String(251, u'a')},
        CutCase{"CjkFitsExactly", Repeat(u"\u6f22", 83) + u"ab", kBytes, Repeat(u"\u6f22", 83) + u"ab"},
        // A grapheme longer than the whole room is cut between its code points.
        CutCase{"GraphemeLongerThanTheLimit", u"ae" + String(300, u'\u0301'), kBytes, u"ae" + String(124, u'\u0301')},
        CutCase{"LoneSurrogatesCountAsReplacementCharacters", String(100, u'\xD800'), kBytes, String(83, u'\xD800')},
        // "CON" and spaces before ".jpg" would be the device itself on Windows.
        CutCase{"CutLeavesADeviceName", u"CON" + String(300, u' ') + u"x", kUnits, u"_CON" + String(247, u' ')},
        CutCase{"ExtensionTakesTheWholeLimit", u"abc", NameLimit{NameLimit::Unit::Utf8Bytes, 4}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// A numbered name is returned whole although image1.jpg is 10 bytes against a limit of 8. The
// title name is cut to A lo.jpg, exactly 8 bytes, and the Downloads folder in front of it does not
// count toward the limit.
TEST(NameLimit, NumberedNamesAreNeverCut)
{
    const NameLimit tiny{NameLimit::Unit::Utf8Bytes, 8};
    EXPECT_EQ(ChooseFileName(u"A long title", false, false, kDownloads, tiny, [](const String&) { return false; }),
              u"image1.jpg");
    EXPECT_EQ(ChooseFileName(u"A long title", true, true, kDownloads, tiny, [](const String&) { return false; }),
              kDownloads + u"A lo.jpg");
}

TEST(DownloadsFolderPath, IsBuiltAsWritten)
{
    // The user name goes in as given, with letters beyond ASCII unchanged.
    EXPECT_EQ(DownloadsFolderPath(u"J\u00f6rg Smith"), u"C:\\Users\\J\u00f6rg Smith\\Downloads\\");
}

}  // namespace
}  // namespace quillane
