/*
 * Tests OutputTemplate. Read parses a template of %(field)s placeholders and %% escapes and
 * returns nullopt when it succeeds; Path then fills a title, id, size, extension, playlist title,
 * playlist id and index into a path in Windows form, with backslashes, joined onto the base folder
 * when the template is relative. Titles and playlist titles are made safe for names, optionally
 * restricted to a narrow character set, and cut to a limit that a callback gives for each folder,
 * counted in UTF-8 bytes or UTF-16 units. NamesTitle, NamesId and Absolute tell what a template
 * uses.
 */
#include "cli/options/OutputTemplate.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

constexpr char16_t kId[] = u"aqz-KE-bpKQ";
// The base ends in a backslash, and every expected path joins onto it with no separator added.
constexpr char16_t kDownloads[] = u"C:\\Users\\ann\\Downloads\\";

struct PathCase {
    const char* name;
    std::string text;
    String title = {};
    bool restrict = false;
    String base = {};
    NameLimit limit = {};
    String path = {};
    // Every row uses the same id unless it sets its own; the restricted rows fall back to it.
    String id = kId;
    String playlist = {};
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class TemplatePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(TemplatePath, FillsTheFieldsIntoAPathOfWindowsForm)
{
    const PathCase& c = GetParam();
    OutputTemplate t;
    ASSERT_EQ(OutputTemplate::Read(c.text, t), std::nullopt);
    // Fields go in order: title, id, size, extension, playlist title, playlist id, playlist index.
    // The callback ignores the folder and gives every level the row's limit.
    EXPECT_EQ(t.Path({c.title, c.id, u"maxresdefault", u"jpg", c.playlist, u"PLx1", u"07"}, c.restrict, c.base,
                     [&c](const String&) { return c.limit; }),
              c.path);
}

constexpr NameLimit Bytes(std::size_t n) { return {NameLimit::Unit::Utf8Bytes, n}; }
constexpr NameLimit Units(std::size_t n) { return {NameLimit::Unit::Utf16Units, n}; }

// The cut counts what the rest of the name takes. With Bytes(9), ".jpg" leaves 5, so two é of 2
// bytes fit but not three; with Units(7) it leaves 3, so all three fit. Two titles share their
// room: 16 less "-" and ".jpg" leaves 11, 5 each, giving "Hello". "-aqz-KE-bpKQ.jpg" alone takes
// 16 of 10, so the title is left out. Restricted text drops non-ASCII, joins runs of other
// characters into one "_", and falls back to the id or playlist id when nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Fields, TemplatePath,
    ::testing::Values(
        PathCase{.name = "IdAndExt", .text = "%(id)s.%(ext)s", .path = u"aqz-KE-bpKQ.jpg"},
        PathCase{.name = "FoldersEitherSeparator", .text = "shots/%(size)s\\%(id)s.%(ext)s",
                 .path = u"shots\\maxresdefault\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "Percent", .text = "100%% %(id)s.jpg", .path = u"100% aqz-KE-bpKQ.jpg"},
        PathCase{.name = "RelativeUnderTheBase", .text = "t/%(id)s.jpg", .base = kDownloads,
                 .path = u"C:\\Users\\ann\\Downloads\\t\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "AbsoluteKeepsItsRoot", .text = "/srv/pics/%(id)s.jpg", .base = kDownloads,
                 .path = u"\\srv\\pics\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "DriveIsAbsolute", .text = "D:\\pics\\%(id)s.jpg", .base = kDownloads,
                 .path = u"D:\\pics\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "LiteralParentKept", .text = "../%(id)s.jpg", .path = u"..\\aqz-KE-bpKQ.jpg"},
        // Decoded first, then made safe: the decoded "/" and '"' become "_",
        // so a title never names a folder.
        PathCase{.name = "TitleDecodedAndMadeSafe", .text = "%(title)s.%(ext)s",
                 .title = u"AC&#x2F;DC &amp; &quot;Live&quot;: 1/2", .path = u"AC_DC & _Live__ 1_2.jpg"},
        // The window's rule takes C0; the template takes DEL and C1 too, so
        // no control reaches a name. U+00A0 is no control.
        PathCase{.name = "TitleC0Replaced", .text = "%(title)s.%(ext)s", .title = u"a\u0001b\u001bc\td",
                 .path = u"a_b_c_d.jpg"},
        PathCase{.name = "TitleDelAndC1Replaced", .text = "%(title)s.%(ext)s",
                 .title = u"a\u007fb\u0080c\u009b2Jd\u009fe\u00a0f", .path = u"a_b_c_2Jd_e\u00a0f.jpg"},
        PathCase{.name = "TitleC1FromAReference", .text = "%(title)s.%(ext)s", .title = u"x&#x9b;y&#127;z",
                 .path = u"x_y_z.jpg"},
        PathCase{.name = "TitleDeviceName", .text = "%(title)s.%(ext)s", .title = u"con", .path = u"_con.jpg"},
        PathCase{.name = "TitleOfDotsNamesNoParent", .text = "%(title)s/%(id)s.jpg", .title = u"..",
                 .path = u"_\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "TitleOfDotsAndSpaces", .text = "%(title)s/%(id)s.jpg", .title = u" . ",
                 .path = u"_\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "EmptyTitleFolderNotTheRoot", .text = "%(title)s/%(id)s.jpg", .path = u"_\\aqz-KE-bpKQ.jpg"},
        PathCase{.name = "EmptyTitleNameKeepsItsExtension", .text = "%(title)s.%(ext)s", .path = u".jpg"},
        PathCase{.name = "Restricted", .text = "%(title)s.%(ext)s", .title = u"Caf\u00e9 \u2014 d\u00e9j\u00e0 vu!! a__b",
                 .restrict = true, .path = u"Caf_d_j_vu_a_b.jpg"},
        PathCase{.name = "RestrictedKeepsDotsAndDashes", .text = "%(title)s.%(ext)s", .title = u"v1.2-rc_3",
                 .restrict = true, .path = u"v1.2-rc_3.jpg"},
        PathCase{.name = "RestrictedToNothingIsTheId", .text = "%(title)s.%(ext)s", .title = u"\u65e5\u672c\u8a9e",
                 .restrict = true, .path = u"aqz-KE-bpKQ.jpg"},
        PathCase{.name = "RestrictedEmptyIsTheId", .text = "%(title)s.%(ext)s", .restrict = true,
                 .path = u"aqz-KE-bpKQ.jpg"},
        PathCase{.name = "RestrictedWithoutAnIdStays", .text = "%(title)s.%(ext)s", .title = u"\u00e9\u00e9",
                 .restrict = true, .path = u"_.jpg", .id = u""},
        // " [aqz-KE-bpKQ].jpg" takes 18 of 24: the title keeps 6.
        PathCase{.name = "TitleCutToTheRoomLeft", .text = "%(title)s [%(id)s].%(ext)s", .title = u"Hello world",
                 .limit = Bytes(24), .path = u"Hello  [aqz-KE-bpKQ].jpg"},
        PathCase{.name = "CutCountsUtf8Bytes", .text = "%(title)s.jpg", .title = u"\u00e9\u00e9\u00e9",
                 .limit = Bytes(9), .path = u"\u00e9\u00e9.jpg"},
        PathCase{.name = "CutCountsUtf16Units", .text = "%(title)s.jpg", .title = u"\u00e9\u00e9\u00e9",
                 .limit = Units(7), .path = u"\u00e9\u00e9\u00e9.jpg"},
        PathCase{.name = "TwoTitlesShareTheRoom", .text = "%(title)s-%(title)s.jpg", .title = u"Hello world",
                 .limit = Bytes(16), .path = u"Hello-Hello.jpg"},
        PathCase{.name = "NoRoomLeavesTheTitleOut", .text = "%(title)s-%(id)s.jpg", .title = u"Hello",
                 .limit = Bytes(10), .path = u"-aqz-KE-bpKQ.jpg"},
        PathCase{.name = "PlaylistFields", .text = "%(playlist)s/%(playlist_index)s [%(playlist_id)s].%(ext)s",
                 .path = u"Best of_ 1_2\\07 [PLx1].jpg", .playlist = u"Best of: 1/2"},
        // The listing's title is no page text: a reference in it is its own text.
        PathCase{.name = "PlaylistNotDecodedButMadeSafe", .text = "%(playlist)s.jpg",
                 .path = u"A &amp; B___.jpg", .playlist = u"A &amp; B\u0085?\u0001"},
        PathCase{.name = "PlaylistOfDotsNamesNoParent", .text = "%(playlist)s/%(id)s.jpg",
                 .path = u"_\\aqz-KE-bpKQ.jpg", .playlist = u".."},
        PathCase{.name = "PlaylistRestrictedToNothingIsItsId", .text = "%(playlist)s.jpg", .restrict = true,
                 .path = u"PLx1.jpg", .playlist = u"\u65e5\u672c"},
        PathCase{.name = "PlaylistAndTitleShareTheRoom", .text = "%(playlist)s-%(title)s.jpg", .title = u"Hello world",
                 .limit = Bytes(16), .path = u"Hello-Hello.jpg", .playlist = u"Hello world"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplatePath, EachTitledLevelIsCutToItsOwnFolderLimit)
{
    OutputTemplate t;
    ASSERT_EQ(OutputTemplate::Read("shots/%(title)s/%(title)s.jpg", t), std::nullopt);
    std::vector<String> asked;
    // The callback records each folder it is asked about and gives 5 bytes for the first titled
    // level and 9 for the second.
    const String path = t.Path({u"Hello world", kId, u"og", u"jpg"}, false, kDownloads, [&asked](const String& folder) {
        asked.push_back(folder);
        return Bytes(asked.size() == 1 ? 5 : 9);
    });
    // The folder keeps 5 bytes ("Hello"); the file's 9 less ".jpg" also leaves 5.
    EXPECT_EQ(path, String(kDownloads) + u"shots\\Hello\\Hello.jpg");
    // The callback is asked once per titled level, with the full path so far ending in a
    // backslash, and not for the untitled "shots" level.
    EXPECT_EQ(asked, (std::vector<String>{String(kDownloads) + u"shots\\", String(kDownloads) + u"shots\\Hello\\"}));
}

TEST(TemplateRead, TellsWhatTheTemplateNeeds)
{
    struct Row {
        const char* text;
        bool title, id, absolute;
    };
    // A UNC path and a drive with no backslash both count as absolute, and "%%(title)s" is literal
    // text that names no title.
    for (const Row& row : {Row{"%(id)s.jpg", false, true, false}, Row{"%(title)s.%(ext)s", true, false, false},
                           Row{"\\\\server\\share\\%(size)s.jpg", false, false, true}, Row{"c:x.jpg", false, false, true},
                           Row{"%%(title)s.jpg", false, false, false}}) {
        OutputTemplate t;
        ASSERT_EQ(OutputTemplate::Read(row.text, t), std::nullopt) << row.text;
        EXPECT_EQ(t.NamesTitle(), row.title) << row.text;
        EXPECT_EQ(t.NamesId(), row.id) << row.text;
        EXPECT_EQ(t.Absolute(), row.absolute) << row.text;
    }
}

}  // namespace
}  // namespace quillane
