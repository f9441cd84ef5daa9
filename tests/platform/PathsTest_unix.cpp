/*
 * Checks, for systems other than Windows, that HostPath carries Windows-form paths onto a fixed
 * home and config root with slashes as separators, that HostParent names the folder holding an
 * entry, and that SystemPathRoots reads the account database. FixedRoots swaps the lambdas in
 * CurrentPathRoots for the length of a test and restores the saved copy afterwards. Because those
 * roots are a single global, any test that changes them must put them back before it ends.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quillane {
namespace {

// Roots with one known account, so the mapping can be checked as text.
class FixedRoots {
public:
    FixedRoots() : m_saved(CurrentPathRoots())
    {
        // Names with no entry return an empty string, which HostPath treats as an account without
        // a folder.
        CurrentPathRoots().userHome = [](const std::string& name) -> std::string {
            if (name == "alice") return "/home/alice";
            if (name == "zo\xC3\xAB") return "/home/zoe/";
            return {};
        };
        // Joining this root keeps one slash: "C:\\ProgramData\\JUB\\" gives
        // "/var/acct/.config/JUB/".
        CurrentPathRoots().programData = [] { return std::string("/var/acct/.config/"); };
    }
    ~FixedRoots() { CurrentPathRoots() = m_saved; }

private:
    PathRoots m_saved;
};

struct PathRow {
    friend void PrintTo(const PathRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* windows;
    const char* host;
};

class HostPathTest : public ::testing::TestWithParam<PathRow> {
protected:
    FixedRoots m_roots;
};

TEST_P(HostPathTest, MapsWindowsFormToHost)
{
    EXPECT_EQ(HostPath(GetParam().windows), GetParam().host);
}

// Take "C:\\Users\\alice\\Downloads\\a b.jpg". The users prefix and name become "/home/alice" and
// the rest follows with backslashes turned into slashes, giving "/home/alice/Downloads/a b.jpg".
// Relative paths keep no prefix, so "sub\\name.jpg" gives "sub/name.jpg".
INSTANTIATE_TEST_SUITE_P(Forms, HostPathTest,
    ::testing::Values(
        PathRow{"DownloadsFolder", u"C:\\Users\\alice\\Downloads\\", "/home/alice/Downloads/"},
        PathRow{"FileInDownloads", u"C:\\Users\\alice\\Downloads\\a b.jpg", "/home/alice/Downloads/a b.jpg"},
        PathRow{"UsersPrefixAnyCase", u"c:\\USERS\\alice\\Downloads\\x.jpg", "/home/alice/Downloads/x.jpg"},
        PathRow{"HomeItself", u"C:\\Users\\alice", "/home/alice"},
        PathRow{"HomeEndingInSlash", u"C:\\Users\\zo\u00eb\\Downloads\\", "/home/zoe/Downloads/"},
        PathRow{"SettingsFolder", u"C:\\ProgramData\\JUB\\", "/var/acct/.config/JUB/"},
        PathRow{"SettingsFile", u"C:\\ProgramData\\JUB\\oldposition", "/var/acct/.config/JUB/oldposition"},
        PathRow{"ProgramDataAnyCase", u"c:\\programdata\\JUB\\vidname", "/var/acct/.config/JUB/vidname"},
        PathRow{"ProgramDataItself", u"C:\\ProgramData", "/var/acct/.config/"},
        PathRow{"ProgramDataLookalike", u"C:\\ProgramDataX\\JUB", "C:/ProgramDataX/JUB"},
        PathRow{"UsersLookalike", u"C:\\UsersX\\alice", "C:/UsersX/alice"},
        PathRow{"CurrentFolder", u".\\", "./"},
        PathRow{"BareName", u"image1.jpg", "image1.jpg"},
        PathRow{"BareNameLeadingDash", u"-rf.jpg", "-rf.jpg"},
        PathRow{"RelativeSubfolder", u"sub\\name.jpg", "sub/name.jpg"},
        PathRow{"NonAsciiName", u"caf\u00e9 \u6771\u4eac.jpg", "caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParentRow {
    friend void PrintTo(const ParentRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char* path;
    const char* parent;
};

class HostParentTest : public ::testing::TestWithParam<ParentRow> {};

TEST_P(HostParentTest, IsTheFolderHoldingTheNamedEntry)
{
    EXPECT_EQ(HostParent(GetParam().path), GetParam().parent);
}

// The parent of "sub/image1.jpg" is "sub", and a trailing slash only marks the last part, so
// "/tmp/" still gives "/".
INSTANTIATE_TEST_SUITE_P(Paths, HostParentTest,
    ::testing::Values(
        ParentRow{"FileInFolder", "/home/a/JUB/vidname", "/home/a/JUB"},
        ParentRow{"TrailingSlashNamesTheLastPart", "/home/a/JUB/", "/home/a"},
        ParentRow{"ManyTrailingSlashes", "/home/a/JUB//", "/home/a"},
        ParentRow{"RelativeName", "image1.jpg", "."},
        ParentRow{"RelativeNameWithSlash", "image1.jpg/", "."},
        ParentRow{"RelativePath", "sub/image1.jpg", "sub"},
        ParentRow{"EntryBelowTheRoot", "/tmp", "/"},
        ParentRow{"EntryBelowTheRootWithSlash", "/tmp/", "/"},
        ParentRow{"TheRoot", "/", "/"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown account, an empty account name and the users folder alone must all land below
// "/dev/null/", which is a file.
TEST(HostPathUnknownAccount, LandsBelowAFileSoNothingCanBeCreatedThere)
{
    FixedRoots roots;
    for (const char16_t* path : {u"C:\\Users\\mallory\\Downloads\\x.jpg", u"C:\\Users\\\\Downloads\\", u"C:\\Users\\"}) {
        std::string host = HostPath(path);
        SCOPED_TRACE(host);
        // Every path of an unknown account lies below /dev/null, a file.
        ASSERT_EQ(host.rfind("/dev/null/", 0), 0u);
    }
}

// The decoy HOME lives only around the single SystemPathRoots call, so the later ASSERT_NE cannot
// leave it in place.
TEST(SystemPathRoots, ProgramDataComesFromTheAccountDatabaseNotTheEnvironment)
{
    const char* saved = std::getenv("HOME");
    std::string savedHome = saved ? saved : "";
    setenv("HOME", "/tmp/quillane-not-the-home", 1);
    std::string programData = SystemPathRoots().programData();
    if (saved) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");

    passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    std::string home = entry->pw_dir;
    // pw_dir "/" counts as empty here, so the expected value is "/.config/".
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    EXPECT_EQ(programData, (home == "/" ? "" : home) + "/.config/");
}

TEST(SystemPathRoots, UserHomeLooksUpTheNamedAccount)
{
    passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    std::string name = entry->pw_name;
    std::string home = entry->pw_dir;
    // The roots are copied by value from SystemPathRoots, so this test leaves the global roots
    // alone.
    PathRoots roots = SystemPathRoots();
    EXPECT_EQ(roots.userHome(name), home);
    EXPECT_EQ(roots.userHome("quillane-no-such-account"), "");
    EXPECT_EQ(roots.userHome(""), "");
}

}  // namespace
}  // namespace quillane
