/*
 * Checks how paths written in Windows form are carried onto the folders that the current path
 * roots name. On Windows, RootedPath rewrites the users and program-data prefixes onto swapped-in
 * roots, and HostPath must give that same result as UTF-8. On other systems, HostPath turns
 * separators into slashes and maps those prefixes onto an account's home and a config folder, and
 * HostParent finds the folder that holds an entry. The roots are one global reached through
 * CurrentPathRoots, so each fixture installs fixed lambdas and puts the saved copy back when it is
 * destroyed.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <ostream>

#ifndef _WIN32
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#endif

namespace quillane {
namespace {

#ifdef _WIN32

// Roots a test points elsewhere, one of them given as the system gives it.
class FixedRoots {
public:
    // The copy is taken before anything is overwritten, and it is the only thing the destructor
    // can restore from.
    FixedRoots() : m_saved(CurrentPathRoots())
    {
        // Any account not listed gets an empty string, which stands for an account with no folder.
        // The listed roots mix separator styles and trailing separators so that the rewrite has to
        // cope with each form.
        CurrentPathRoots().userHome = [](const std::string& name) -> std::string {
            if (name == "alice") return "D:\\sandbox\\users\\alice";
            // The key is the account name from the UTF-16 test path converted to UTF-8, because
            // the lookup takes a std::string.
            if (name == "zo\xC3\xAB") return "D:/sandbox/zoe/";
            // This root equals the text it would replace, so the AccountAtTheSystemsFolder row
            // expects its lower-case input back untouched.
            if (name == "sam") return "C:\\Users\\sam";
            return {};
        };
        // The root ends in a backslash. The rows show it is neither doubled when a rest follows
        // nor kept when nothing follows: "C:\\ProgramData" becomes "D:\\sandbox\\programdata".
        CurrentPathRoots().programData = [] { return std::string("D:\\sandbox\\programdata\\"); };
    }
    // The fixture owns this object as a member, so the roots are restored after every
    // parameterized case, even when an expectation fails.
    ~FixedRoots() { CurrentPathRoots() = m_saved; }

private:
    PathRoots m_saved;
};

struct RootedRow {
    // With this, gtest prints only the row name in a failure and not the raw bytes of the struct.
    friend void PrintTo(const RootedRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* windows;
    const char16_t* rooted;
};

// Each case gets a fresh FixedRoots, built before the body and destroyed after it.
class RootedPathTest : public ::testing::TestWithParam<RootedRow> {
protected:
    FixedRoots m_roots;
};

TEST_P(RootedPathTest, RewritesTheRootsOntoTheTestsFolders)
{
    // Both checks must pass, so on Windows HostPath is exactly the rooted path converted to UTF-8.
    EXPECT_EQ(RootedPath(GetParam().windows), String(GetParam().rooted));
    EXPECT_EQ(HostPath(GetParam().windows), StringToUtf8(GetParam().rooted));
}

// Take "c:\\USERS\\alice\\Downloads\\x.jpg". The drive and users prefix match in any case, the
// name up to the next backslash is looked up, prefix and name are replaced by the returned root,
// and the rest is appended as written. The lookalike rows show that the prefix must end at a
// separator or at the end of the path.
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
    // There is no fixture here, so the roots are saved by hand. EXPECT_EQ never returns early, so
    // the restore at the end still runs.
    const PathRoots saved = CurrentPathRoots();
    CurrentPathRoots() = SystemPathRoots();
    // The inputs cover a mixed-case account, forward slashes, a lone surrogate unit and the bare
    // prefixes, and the test expects none of them to change.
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
    // The UTF-8 form is streamed into the message so that a failure names the path.
    for (const String& path : paths) EXPECT_EQ(RootedPath(path), path) << StringToUtf8(path);
    CurrentPathRoots() = saved;
}

#else

// Roots with one known account, so the mapping can be checked as text.
class FixedRoots {
public:
    // The current roots are saved before the lambdas replace them, and the destructor restores
    // them.
    FixedRoots() : m_saved(CurrentPathRoots())
    {
        // The second home ends in a slash. The HomeEndingInSlash row expects
        // "/home/zoe/Downloads/" with one slash at the join.
        CurrentPathRoots().userHome = [](const std::string& name) -> std::string {
            if (name == "alice") return "/home/alice";
            if (name == "zo\xC3\xAB") return "/home/zoe/";
            return {};
        };
        // Unlike the home roots, this trailing slash survives when nothing follows: the
        // ProgramDataItself row expects "/var/acct/.config/", while HomeItself gives
        // "/home/alice".
        CurrentPathRoots().programData = [] { return std::string("/var/acct/.config/"); };
    }
    ~FixedRoots() { CurrentPathRoots() = m_saved; }

private:
    PathRoots m_saved;
};

// host holds the expected UTF-8 result that HostPath returns.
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

// When a prefix does not match, the path still has its separators converted:
// "C:\\ProgramDataX\\JUB" gives "C:/ProgramDataX/JUB". A name with a leading dash gets nothing
// prepended, and non-ASCII characters come out as UTF-8.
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

// Each row gives an input host path and the parent HostParent should return.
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

// Trailing slashes are dropped before the last part is cut off, so "/home/a/JUB//" gives
// "/home/a". A name with no slash gives ".", an entry under the root gives "/", and the root is
// its own parent.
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

// An unknown account, an empty account name and the bare users prefix are all expected to map
// below "/dev/null/".
TEST(HostPathUnknownAccount, LandsBelowAFileSoNothingCanBeCreatedThere)
{
    FixedRoots roots;
    for (const char16_t* path : {u"C:\\Users\\mallory\\Downloads\\x.jpg", u"C:\\Users\\\\Downloads\\", u"C:\\Users\\"}) {
        // rfind with a start of 0 matches only at position 0, so the assertion below is a prefix
        // test. SCOPED_TRACE adds the host path to any failure.
        std::string host = HostPath(path);
        SCOPED_TRACE(host);
        // Every path of an unknown account lies below /dev/null, a file.
        ASSERT_EQ(host.rfind("/dev/null/", 0), 0u);
    }
}

TEST(SystemPathRoots, ProgramDataComesFromTheAccountDatabaseNotTheEnvironment)
{
    // HOME is pointed at a decoy so that a result read from the environment would differ. It is
    // restored straight after the one call, before the ASSERT below can return early and leave it
    // changed.
    const char* saved = std::getenv("HOME");
    std::string savedHome = saved ? saved : "";
    setenv("HOME", "/tmp/quillane-not-the-home", 1);
    std::string programData = SystemPathRoots().programData();
    // If HOME was absent it is unset, not set to an empty string, so the environment ends exactly
    // as it started.
    if (saved) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");

    // The expected root comes from the account database entry for the effective user id.
    passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    std::string home = entry->pw_dir;
    // A trailing slash is trimmed first. "/home/u/" gives "/home/u/.config/", and a home of "/"
    // becomes "" so the result is "/.config/" and not "//.config/".
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    EXPECT_EQ(programData, (home == "/" ? "" : home) + "/.config/");
}

// The user's own name must return pw_dir as stored, with no trimming. A name that does not exist
// and an empty name both give an empty string.
TEST(SystemPathRoots, UserHomeLooksUpTheNamedAccount)
{
    passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    std::string name = entry->pw_name;
    std::string home = entry->pw_dir;
    PathRoots roots = SystemPathRoots();
    EXPECT_EQ(roots.userHome(name), home);
    EXPECT_EQ(roots.userHome("quillane-no-such-account"), "");
    EXPECT_EQ(roots.userHome(""), "");
}

#endif

}  // namespace
}  // namespace quillane
