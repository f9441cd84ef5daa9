/*
 * Exercises TextFile, which opens a file named in Windows form: Rewrite truncates it for writing,
 * Reset opens it for reading, and WriteLine, ReadLine and Close work on whichever opening is
 * current. Every test runs inside SandboxedRoots, so relative names land in its current folder and
 * the program-data prefix lands in its ProgramData folder. Failures come back as numeric codes
 * that InOutCode captures, and OpenDescriptorCount, taken before and after, shows whether a
 * descriptor was left behind.
 */
#include "platform/TextFile.h"

#include "FullDevice.h"

#include "platform/Errors.h"
#include "support/DiskFaults.h"
#include "support/InOutCode.h"
#include "support/TempFolder.h"
#include "support/WriteProtection.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace quillane {
namespace {

using test::OpenDescriptorCount;
using test::Protect;
using test::ReadWholeFile;
using test::WriteWholeFile;

using test::InOutCode;

class TextFileTest : public ::testing::Test {
protected:
    // Builds the host path where a relative TextFile name is expected to land, so the test can
    // read it back directly.
    std::string Host(const std::string& relative) const { return m_roots.CurrentFolder() + "/" + relative; }
    // Being a member, the sandbox is set up before each test body and torn down after it.
    test::SandboxedRoots m_roots;
};

TEST_F(TextFileTest, WritesLinesAsSingleBytesWithCrLf)
{
    TextFile file(u"lines.txt");
    file.Rewrite();
    file.WriteLine(u"abc");
    file.WriteLine(u"");
    file.WriteLine(u"\u00e9\u20ac");  // low bytes: E9, AC
    // The integer overload writes the number as decimal text followed by CR LF.
    file.WriteLine(-8);
    file.Close();
    EXPECT_EQ(ReadWholeFile(Host("lines.txt")), "abc\r\n\r\n\xE9\xAC\r\n-8\r\n");
}

TEST_F(TextFileTest, RewriteCutsAnExistingFile)
{
    WriteWholeFile(Host("old.txt"), std::string(1000, 'x'));
    // A leading ".\\" resolves to the same file as the bare name.
    TextFile file(u".\\old.txt");
    file.Rewrite();
    file.Close();
    EXPECT_EQ(ReadWholeFile(Host("old.txt")), "");
}

TEST_F(TextFileTest, WritesIntoTheSettingsRoot)
{
    // The folder is made first, because TextFile does not create missing folders (see the
    // RewriteInMissingFolder row).
    fs::create_directories(m_roots.ProgramData() + "/JUB");
    TextFile file(u"C:\\ProgramData\\JUB\\oldposition");
    file.Rewrite();
    file.WriteLine(u"1");
    file.Close();
    EXPECT_EQ(ReadWholeFile(m_roots.ProgramData() + "/JUB/oldposition"), "1\r\n");
}

struct ReadRow {
    friend void PrintTo(const ReadRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    std::string content;
    // Reads past the end are listed too, so each row also fixes what ReadLine gives once the file
    // is exhausted.
    std::vector<String> lines;  // what successive reads give
};

class ReadLineTest : public TextFileTest, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(ReadLineTest, SplitsAtLfOrCrLf)
{
    WriteWholeFile(Host("in.txt"), GetParam().content);
    TextFile file(u"in.txt");
    file.Reset();
    std::vector<String> lines;
    // Exactly as many reads are made as the row lists. "100\r\n200\r\n" gives "100", "200", then
    // "" twice.
    for (size_t i = 0; i < GetParam().lines.size(); ++i) lines.push_back(file.ReadLine());
    file.Close();
    EXPECT_EQ(lines, GetParam().lines);
}

// Only a CR directly before an LF is removed: "a\r\r\n" reads as "a\r". Each byte becomes one
// character, so the three bytes EF BB BF read as three characters, and a NUL is kept.
INSTANTIATE_TEST_SUITE_P(Contents, ReadLineTest,
    ::testing::Values(
        ReadRow{"CrLf", "100\r\n200\r\n", {u"100", u"200", u"", u""}},
        ReadRow{"LfOnly", "100\n200\n", {u"100", u"200", u""}},
        ReadRow{"NoFinalLineEnd", "100\r\n200", {u"100", u"200", u""}},
        ReadRow{"LoneCrStaysInTheLine", "a\rb\n", {u"a\rb", u""}},
        ReadRow{"CrAtTheEndOfTheFile", "a\r", {u"a\r", u""}},
        ReadRow{"OnlyTheLastCrBelongsToTheEnd", "a\r\r\n", {u"a\r", u""}},
        ReadRow{"EmptyLines", "\n\r\n", {u"", u"", u""}},
        ReadRow{"EmptyFile", "", {u"", u""}},
        ReadRow{"BytesAsLatin1", std::string("\xEF\xBB\xBF" "42\n"), {u"\u00ef\u00bb\u00bf42", u""}},
        ReadRow{"NulByte", std::string("a\0b\n", 4), {String(u"a\0b", 3), u""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failing open: `arrange` prepares the cause, `open` is Rewrite or Reset.
struct OpenFailureRow {
    friend void PrintTo(const OpenFailureRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* path;
    bool rewrite;
    int code;
    // The returned handle is held until the test ends. If the cause cannot be set up, skip is
    // filled with the reason.
    std::shared_ptr<void> (*arrange)(const std::string& cwd, std::string& skip);
};

std::shared_ptr<void> Nothing(const std::string&, std::string&)
{
    return nullptr;
}

std::shared_ptr<void> ReadOnlyFolder(const std::string& cwd, std::string& skip)
{
    fs::create_directories(cwd + "/locked");
    // Protect's result is returned so the caller keeps it until the test finishes.
    return Protect(cwd + "/locked", skip);
}

std::shared_ptr<void> ReadOnlyFile(const std::string& cwd, std::string& skip)
{
    WriteWholeFile(cwd + "/locked.txt", "keep");
    return Protect(cwd + "/locked.txt", skip);
}

std::shared_ptr<void> FolderInTheWay(const std::string& cwd, std::string&)
{
    fs::create_directories(cwd + "/folder");
    return nullptr;
}

// The file takes the place a later path expects to be a folder.
std::shared_ptr<void> FileAsFolder(const std::string& cwd, std::string&)
{
    WriteWholeFile(cwd + "/plain", "x");
    return nullptr;
}

class OpenFailureTest : public TextFileTest, public ::testing::WithParamInterface<OpenFailureRow> {};

TEST_P(OpenFailureTest, RaisesTheWindowsCodeAndLeavesNothingOpen)
{
    std::string skip;
    // The handle is kept in a local so it stays alive through the open and the checks.
    auto arranged = GetParam().arrange(m_roots.CurrentFolder(), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    // The count is taken after arranging, so only the failed open is measured.
    const int before = OpenDescriptorCount();
    TextFile file(GetParam().path);
    EXPECT_EQ(InOutCode([&] { GetParam().rewrite ? file.Rewrite() : file.Reset(); }), GetParam().code);
    EXPECT_EQ(OpenDescriptorCount(), before);
    // Nothing is open, so closing is a misuse.
    EXPECT_EQ(InOutCode([&] { file.Close(); }), 103);
}

// In this table, a missing file gives 2, a missing folder or a file used as a folder gives 3, and
// read-only targets or a folder where a file is expected give 5.
INSTANTIATE_TEST_SUITE_P(Causes, OpenFailureTest,
    ::testing::Values(
        OpenFailureRow{"RewriteInMissingFolder", u"missing\\vidname", true, 3, Nothing},
        OpenFailureRow{"RewriteBelowAFile", u"plain\\vidname", true, 3, FileAsFolder},
        OpenFailureRow{"RewriteInReadOnlyFolder", u"locked\\vidname", true, 5, ReadOnlyFolder},
        OpenFailureRow{"RewriteReadOnlyFile", u"locked.txt", true, 5, ReadOnlyFile},
        OpenFailureRow{"RewriteFolderInTheWay", u"folder", true, 5, FolderInTheWay},
        OpenFailureRow{"ResetMissingFile", u"missing.txt", false, 2, Nothing},
        OpenFailureRow{"ResetInMissingFolder", u"missing\\oldposition", false, 3, Nothing},
        // A name ending in a separator is still held by the folder before it:
        // that folder exists, so the entry is only missing.
        OpenFailureRow{"ResetMissingFileNamedWithASeparator", u"missing.txt\\", false, 2, Nothing},
        OpenFailureRow{"ResetInMissingFolderNamedWithASeparator", u"missing\\oldposition\\", false, 3, Nothing},
        OpenFailureRow{"ResetFolder", u"folder", false, 5, FolderInTheWay}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines are held until Close, so the failure shows there as 112. The descriptor is released
// anyway, and a second Close gets the not-open code.
TEST_F(TextFileTest, DiskFullAtCloseRaisesAndStillCloses)
{
    if (!FullDeviceExists()) GTEST_SKIP() << "no " << kFullDeviceHost << " on this system";
    const int before = OpenDescriptorCount();
    TextFile file(kFullDevice);
    file.Rewrite();
    file.WriteLine(u"100");
    file.WriteLine(u"200");
    EXPECT_EQ(InOutCode([&] { file.Close(); }), 112);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(InOutCode([&] { file.Close(); }), 103);
}

// The inner block ends without Close. The file content afterwards shows that the destructor
// flushed it.
TEST_F(TextFileTest, DestructorClosesQuietly)
{
    const int before = OpenDescriptorCount();
    {
        TextFile file(u"left-open.txt");
        file.Rewrite();
        file.WriteLine(u"data");
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(ReadWholeFile(Host("left-open.txt")), "data\r\n");
    // This part is skipped where the device is absent, because the destructor's failing flush
    // needs it.
    if (FullDeviceExists()) {
        // A flush that fails on the way out must not raise from the destructor.
        TextFile full(kFullDevice);
        full.Rewrite();
        full.WriteLine(u"lost");
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// The codes seen here are 103 before any open, 105 for writing after Reset, and 104 for reading
// after Rewrite.
TEST_F(TextFileTest, MisuseRaisesTheRunTimeLibraryCodes)
{
    WriteWholeFile(Host("in.txt"), "1\n");
    TextFile file(u"in.txt");
    EXPECT_EQ(InOutCode([&] { file.WriteLine(u"x"); }), 103);
    EXPECT_EQ(InOutCode([&] { file.ReadLine(); }), 103);
    file.Reset();
    EXPECT_EQ(InOutCode([&] { file.WriteLine(u"x"); }), 105);
    file.Close();
    TextFile out(u"out.txt");
    out.Rewrite();
    EXPECT_EQ(InOutCode([&] { out.ReadLine(); }), 104);
    out.Close();
}

// Opening twice must not leak, and a Rewrite after a Reset truncates the file, so only
// "second\r\n" remains.
TEST_F(TextFileTest, ReopeningClosesTheEarlierOpening)
{
    WriteWholeFile(Host("in.txt"), "first\n");
    const int before = OpenDescriptorCount();
    TextFile file(u"in.txt");
    file.Reset();
    file.Reset();
    EXPECT_EQ(file.ReadLine(), u"first");
    file.Rewrite();
    file.WriteLine(u"second");
    file.Close();
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(ReadWholeFile(Host("in.txt")), "second\r\n");
}

}  // namespace
}  // namespace quillane
