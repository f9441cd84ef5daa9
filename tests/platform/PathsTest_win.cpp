/*
 * Checks, on Windows, that RootedPath moves paths under the users and program-data folders onto
 * roots swapped in by FixedRoots, and leaves every path unchanged when the system's own roots are
 * in force. HostPath is held to the same result in UTF-8. Each fixture saves CurrentPathRoots when
 * it is built and restores it when it is destroyed, because those roots are process-wide.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillane {
namespace {

// Roots a test points elsewhere, one of them given as the system gives it.
class FixedRoots {
public:
    FixedRoots() : m_saved(CurrentPathRoots())
    {
        // The lookup returns nothing for any other account, and such paths keep their original
        // text.
        CurrentPathRoots().userHome = [](const std::string& name) -> std::string {
            if (name == "alice") return "D:\\sandbox\\users\\alice";
            if (name == "zo\xC3\xAB") return "D:/sandbox/zoe/";
            // A root equal to the text it replaces yields the input as written, including its
            // case.
            if (name == "sam") return "C:\\Users\\sam";
            return {};
        };
        // Program-data rows append their rest after this backslash without doubling it.
        CurrentPathRoots().programData = [] { return std::string("D:\\sandbox\\programdata\\"); };
    }
    ~FixedRoots() { CurrentPathRoots() = m_saved; }

private:
    PathRoots m_saved;
};

struct RootedRow {
    friend void PrintTo(const RootedRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* windows;
    const char16_t* rooted;
};

class RootedPathTest : public ::testing::TestWithParam<RootedRow> {
protected:
    FixedRoots m_roots;
};

TEST_P(RootedPathTest, RewritesTheRootsOntoTheTestsFolders)
{
    // The rooted UTF-16 text and HostPath's UTF-8 must agree for every row.
    EXPECT_EQ(RootedPath(GetParam().windows), String(GetParam().rooted));
    EXPECT_EQ(HostPath(GetParam().windows), StringToUtf8(GetParam().rooted));
}

// Separators inside the rest are left alone: "a/b\\..\\c.jpg" stays as written after the swapped
// root. A path on another drive or with a lookalike prefix does not match at all.
INSTANTIATE_TEST_SUITE_P(Forms, RootedPathTest,
    ::testing::Values(
        RootedRow{"DownloadsFolder", u"C:\\Users\\alice\\Downloads\\", u"D:\\sandbox\\users\\alice\\Downloads\\"},
        RootedRow{"UsersPrefixAnyCase", u"c:\\USERS\\alice\\Downloads\\x.jpg", u"D:\\sandbox\\users\\alice\\Downloads\\x.jpg"},
        RootedRow{"HomeItself", u"C:\\Users\\alice", u"D:\\sandbox\\users\\alice"},
        RootedRow{"RootInSlashesEndingInOne", u"C:\\Users\\zo\u00eb\\Downloads\\", u"D:\\sandbox\\zoe\\Downloads\\"},
        RootedRow{"RestKeptAsWritten", u"C:\\Users\\alice\\a/b\\..\\c.jpg", u"D:\\sandbox\\users\\alice\\a/b\\..\\c.jpg"},
        RootedRow{"SettingsFile", u"C:\\ProgramData\\JUB\\oldposition", u"D:\\sandbox\\programdata\\JUB\\oldposition"},
        RootedRow{"ProgramDataAnyCase", u"c:\\programdata\\JUB\\vidname", u"D:\\sandbox\\programdata\\JUB\\vidname"},
        RootedRow{"ProgramDataItself", u"C:\\ProgramData", u"D:\\sandbox\\programdata"},
        RootedRow{"ProgramDataLookalike", u"C:\\ProgramDataX\\JUB", u"C:\\ProgramDataX\\JUB"},
        RootedRow{"UsersLookalike", u"C:\\UsersX\\alice", u"C:\\UsersX\\alice"},
        RootedRow{"OtherDrive", u"D:\\Users\\alice\\x.jpg", u"D:\\Users\\alice\\x.jpg"},
        // An account the roots give no folder for, or the system's own folder, stays put.
        RootedRow{"AccountWithoutAFolder", u"C:\\Users\\mallory\\Downloads\\x.jpg", u"C:\\Users\\mallory\\Downloads\\x.jpg"},
        RootedRow{"AccountAtTheSystemsFolder", u"c:\\users\\sam\\Downloads\\", u"c:\\users\\sam\\Downloads\\"},
        RootedRow{"CurrentFolder", u".\\", u".\\"},
        RootedRow{"BareName", u"image1.jpg", u"image1.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the system's roots in force every path is handed to Windows exactly
// as the program built it.
TEST(RootedPathSystemRoots, LeaveEveryPathAsItIs)
{
    // The saved copy is restored at the end, since EXPECT_EQ failures do not leave the test early.
    const PathRoots saved = CurrentPathRoots();
    CurrentPathRoots() = SystemPathRoots();
    const String paths[] = {
        u"C:\\Users\\alice\\Downloads\\a b.jpg",
        u"c:\\users\\Alice\\downloads\\",
        u"C:\\Users\\zo\u00eb/Downloads/x.jpg",
        String(u"C:\\Users\\a") + char16_t(0xD800) + u"b\\Downloads\\",  // a lone surrogate
        u"C:\\Users\\",
        u"C:\\Users",
        u"C:\\ProgramData\\JUB\\",
        u"C:\\PROGRAMDATA",
        u".\\image1.jpg",
    };
    for (const String& path : paths) EXPECT_EQ(RootedPath(path), path) << StringToUtf8(path);
    CurrentPathRoots() = saved;
}

}  // namespace
}  // namespace quillane
