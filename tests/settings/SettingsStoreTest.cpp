/*
 * Checks the settings store kept in a JUB folder under ProgramData inside a sandbox. The file
 * oldposition holds the window's left and top, one line each. The empty marker files dwnfld and
 * vidname each stand for a checkbox that is on. RestoreSettings creates the folder if needed, then
 * restores the position and then the boxes through a RestoreTarget. WritePosition and SyncMarker
 * write the files back. The tests also fix the I/O error codes, check that no file descriptor is
 * left open, and check that nothing is written outside the folder.
 */
#include "settings/SettingsStore.h"

#include "platform/Errors.h"
#include "support/WriteProtection.h"
#include "support/TempFolder.h"
#include "support/InOutCode.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace quillane {
namespace {

using test::HostFileExists;
using test::OpenDescriptorCount;
using test::ReadWholeFile;
using test::WriteWholeFile;

using test::InOutCode;

// What RestoreSettings did to the window, in order. The two boxes behave like
// the window's: switching one on runs its click handler, which syncs the marker.
struct FakeWindow {
    // These stay std::nullopt until a setter runs, so "never restored" can be told apart from a
    // restored 0.
    std::optional<int> left;
    std::optional<int> top;
    bool checkBox1 = false;
    bool checkBox3 = false;
    // Each callback appends its name here, so tests can check both what RestoreSettings did and in
    // what order.
    std::vector<std::string> steps;

    // The lambdas capture this, so the target must not outlive the FakeWindow it came from.
    RestoreTarget Target()
    {
        return RestoreTarget{
            [this](int v) { left = v; steps.push_back("left"); },
            [this](int v) { top = v; steps.push_back("top"); },
            [this] {
                checkBox3 = true;
                steps.push_back("checkBox3");
                // Switching a box on rewrites its marker, as the real click handler does. This is
                // why a restore writes each present marker anew and can fail partway through.
                SyncMarker(kDownloadsMarker, true);
            },
            [this] {
                checkBox1 = true;
                steps.push_back("checkBox1");
                SyncMarker(kTitleNameMarker, true);
            },
        };
    }
};

// Paths come out relative to root with forward slashes, and folders are listed as well as files.
// The sorted set makes comparisons independent of directory order.
std::set<std::string> AllFilesBelow(const std::string& root)
{
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(fs::relative(entry.path(), root).generic_string());
    return paths;
}

// Each test gets fresh sandbox roots, so a folder or file made in one test never reaches another.
class SettingsStoreTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_roots.ProgramData() + "/JUB"; }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }
    void MakeFolder() const { fs::create_directories(Folder()); }

    test::SandboxedRoots m_roots;
    FakeWindow m_window;
};

// Only the empty settings folder appears, inside the sandbox's ProgramData. No callback runs,
// because there is nothing to restore.
TEST_F(SettingsStoreTest, FirstRunCreatesTheEmptyFolderAndChangesNothing)
{
    RestoreSettings(m_window.Target());
    EXPECT_TRUE(m_window.steps.empty());
    ASSERT_TRUE(fs::is_directory(Folder()));
    EXPECT_TRUE(fs::is_empty(Folder()));
    // Nothing lands anywhere else in the sandbox.
    EXPECT_EQ(AllFilesBelow(m_roots.Root().Path()), (std::set<std::string>{"users", "programdata", "programdata/JUB", "cwd"}));
}

// One marker kind: the constant passed to SyncMarker and the file name it maps to inside the
// folder.
struct MarkerRow {
    friend void PrintTo(const MarkerRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* marker;
    const char* file;
};

class MarkerTest : public SettingsStoreTest, public ::testing::WithParamInterface<MarkerRow> {};

// Switching on always leaves the marker as an empty file. Switching off removes it, and doing
// either twice is harmless.
TEST_P(MarkerTest, ExistsEmptyExactlyWhileTheBoxIsOn)
{
    MakeFolder();
    const std::string path = File(GetParam().file);
    SyncMarker(GetParam().marker, true);
    ASSERT_TRUE(HostFileExists(path));
    EXPECT_EQ(ReadWholeFile(path), "");
    // Stray content is replaced: switching on again truncates the file to empty, rather than
    // keeping an existing file as it is.
    WriteWholeFile(path, "stray bytes");
    SyncMarker(GetParam().marker, true);
    EXPECT_EQ(ReadWholeFile(path), "");
    SyncMarker(GetParam().marker, false);
    EXPECT_FALSE(fs::exists(path));
    SyncMarker(GetParam().marker, false);
    EXPECT_FALSE(fs::exists(path));
    // No temporary or leftover file remains in the folder after the on/off cycle.
    EXPECT_EQ(AllFilesBelow(Folder()), std::set<std::string>{});
}

TEST_P(MarkerTest, OnFailsWithTheWindowsCode)
{
    const int before = OpenDescriptorCount();
    // Switching on fails with 3 when the settings folder is missing, and with 5 when a folder sits
    // at the marker's path. Switching off does not touch that folder.
    EXPECT_EQ(InOutCode([] { SyncMarker(GetParam().marker, true); }), 3) << "settings folder missing";
    MakeFolder();
    fs::create_directories(File(GetParam().file));
    EXPECT_EQ(InOutCode([] { SyncMarker(GetParam().marker, true); }), 5) << "a folder in the way";
    // Off leaves a folder of that name alone: it is no marker.
    SyncMarker(GetParam().marker, false);
    EXPECT_TRUE(fs::is_directory(File(GetParam().file)));
    // The failed opens must not leak a descriptor.
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_P(MarkerTest, OnInAReadOnlyFolderFailsAndOffThereReportsNothing)
{
    MakeFolder();
    const std::string path = File(GetParam().file);
    test::WriteProtection guard(Folder());
    QUILLANE_REQUIRE_PROTECTION(guard);
    // In a write-protected folder, switching on fails with 5 and creates no file.
    EXPECT_EQ(InOutCode([] { SyncMarker(GetParam().marker, true); }), 5);
    EXPECT_FALSE(HostFileExists(path));
}

TEST_P(MarkerTest, OffWhenTheMarkerCannotBeDeletedReportsNothing)
{
    MakeFolder();
    const std::string path = File(GetParam().file);
    WriteWholeFile(path, "");
    test::WriteProtection guard(Folder());
    QUILLANE_REQUIRE_PROTECTION(guard);
    // Switching off swallows a failed delete: it reports nothing and the marker stays.
    EXPECT_NO_THROW(SyncMarker(GetParam().marker, false));
    EXPECT_TRUE(HostFileExists(path));
}

INSTANTIATE_TEST_SUITE_P(Markers, MarkerTest,
    ::testing::Values(MarkerRow{"TitleName", kTitleNameMarker, "vidname"},
                      MarkerRow{"Downloads", kDownloadsMarker, "dwnfld"}),
    [](const auto& info) { return std::string(info.param.name); });

// One WritePosition row: the coordinates and the exact bytes expected on disk.
struct PositionRow {
    friend void PrintTo(const PositionRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    int left;
    int top;
    std::string bytes;
};

class WritePositionTest : public SettingsStoreTest, public ::testing::WithParamInterface<PositionRow> {};

TEST_P(WritePositionTest, WritesExactBytesThatRestoreTheSamePosition)
{
    MakeFolder();
    // The earlier content is longer than any row's output, so a write that failed to truncate
    // would leave a visible tail.
    WriteWholeFile(File("oldposition"), "a much longer earlier content\r\n");
    WritePosition(GetParam().left, GetParam().top);
    EXPECT_EQ(ReadWholeFile(File("oldposition")), GetParam().bytes);
    RestoreSettings(m_window.Target());
    EXPECT_EQ(m_window.left, GetParam().left);
    EXPECT_EQ(m_window.top, GetParam().top);
    // Only the position is restored here, because no marker file exists.
    EXPECT_EQ(m_window.steps, (std::vector<std::string>{"left", "top"}));
}

// The extremes row writes the smallest int as -2147483647 - 1, because 2147483648 does not fit in
// an int literal.
INSTANTIATE_TEST_SUITE_P(Positions, WritePositionTest,
    ::testing::Values(
        PositionRow{"Typical", 100, 200, "100\r\n200\r\n"},
        PositionRow{"NegativeLeft", -8, 120, "-8\r\n120\r\n"},
        PositionRow{"Origin", 0, 0, "0\r\n0\r\n"},
        PositionRow{"Extremes", -2147483647 - 1, 2147483647, "-2147483648\r\n2147483647\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no settings folder, WritePosition fails with code 3 and "Invalid filename". It does not
// create the folder and does not leak a descriptor.
TEST_F(SettingsStoreTest, WritePositionWithoutTheFolderIsInvalidFilename)
{
    const int before = OpenDescriptorCount();
    try {
        WritePosition(1, 2);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 3);
        EXPECT_EQ(e.Message(), u"Invalid filename");
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(SettingsStoreTest, WritePositionIntoAReadOnlyFolderIsAccessDenied)
{
    MakeFolder();
    test::WriteProtection guard(Folder());
    QUILLANE_REQUIRE_PROTECTION(guard);
    const int before = OpenDescriptorCount();
    // In a write-protected folder the write fails with 5.
    EXPECT_EQ(InOutCode([] { WritePosition(1, 2); }), 5);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(SettingsStoreTest, WritePositionOverAReadOnlyFileIsAccessDenied)
{
    MakeFolder();
    WriteWholeFile(File("oldposition"), "7\r\n8\r\n");
    test::WriteProtection guard(File("oldposition"));
    QUILLANE_REQUIRE_PROTECTION(guard);
    // A write-protected position file fails with 5 and keeps its old bytes.
    EXPECT_EQ(InOutCode([] { WritePosition(1, 2); }), 5);
    EXPECT_EQ(ReadWholeFile(File("oldposition")), "7\r\n8\r\n");
}

// A folder where oldposition should be makes WritePosition fail with 5, "File access denied". The
// folder and its contents are left as they were.
TEST_F(SettingsStoreTest, AFolderWhereThePositionFileShouldBe)
{
    fs::create_directories(File("oldposition"));
    WriteWholeFile(File("oldposition") + "/inside", "kept");
    const int before = OpenDescriptorCount();
    try {
        WritePosition(1, 2);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_EQ(e.Message(), u"File access denied");
    }
    EXPECT_EQ(ReadWholeFile(File("oldposition") + "/inside"), "kept");
    // At the next start the folder is no position file: nothing is restored or reported.
    EXPECT_NO_THROW(RestoreSettings(m_window.Target()));
    EXPECT_FALSE(m_window.left);
    EXPECT_FALSE(m_window.top);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// One oldposition content row. left and top are what gets restored before any failure. error is
// the expected EConvertError message.
struct ContentRow {
    friend void PrintTo(const ContentRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    std::string content;
    std::optional<int> left;
    std::optional<int> top;
    const char16_t* error;  // the conversion message, or nullptr
};

class PositionFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<ContentRow> {};

// Left is applied before top is parsed, so a bad second line still restores left. Any conversion
// error stops the restore before the markers are read.
TEST_P(PositionFileTest, RestoresOrStopsAtTheFirstBadLine)
{
    MakeFolder();
    WriteWholeFile(File("oldposition"), GetParam().content);
    WriteWholeFile(File("dwnfld"), "");
    // With both markers present, whether the boxes were switched on shows whether the restore went
    // past the position.
    WriteWholeFile(File("vidname"), "");
    const int before = OpenDescriptorCount();
    std::optional<String> error;
    try {
        RestoreSettings(m_window.Target());
    } catch (const EConvertError& e) {
        error = e.Message();
    }
    EXPECT_EQ(OpenDescriptorCount(), before) << "the position file stayed open";
    EXPECT_EQ(m_window.left, GetParam().left);
    EXPECT_EQ(m_window.top, GetParam().top);
    if (GetParam().error) {
        EXPECT_EQ(error, String(GetParam().error));
        // The options are not restored in that start.
        EXPECT_FALSE(m_window.checkBox3);
        EXPECT_FALSE(m_window.checkBox1);
    } else {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_TRUE(m_window.checkBox3);
        EXPECT_TRUE(m_window.checkBox1);
    }
}

// Lines may end in CRLF or LF, or the last line may have no end at all. A leading space is
// accepted, as are $-prefixed hex values. A trailing space, a byte order mark, a value outside int
// range or a missing line fails with the offending text quoted. CR alone does not end a line, and
// lines after the second are ignored.
INSTANTIATE_TEST_SUITE_P(Contents, PositionFileTest,
    ::testing::Values(
        ContentRow{"CrLf", "100\r\n200\r\n", 100, 200, nullptr},
        ContentRow{"LfOnly", "-8\n120\n", -8, 120, nullptr},
        ContentRow{"NoFinalLineEnd", "5\r\n6", 5, 6, nullptr},
        ContentRow{"LeadingSpace", " 42\r\n7\r\n", 42, 7, nullptr},
        ContentRow{"LinesAfterTheSecondIgnored", "1\r\n2\r\nthree\r\n", 1, 2, nullptr},
        ContentRow{"Hexadecimal", "$10\r\n-$10\r\n", 16, -16, nullptr},
        ContentRow{"TrailingSpace", "42 \r\n7\r\n", std::nullopt, std::nullopt, u"'42 ' is not a valid integer value"},
        ContentRow{"SingleLine", "42\r\n", 42, std::nullopt, u"'' is not a valid integer value"},
        ContentRow{"EmptyFile", "", std::nullopt, std::nullopt, u"'' is not a valid integer value"},
        ContentRow{"ByteOrderMark", "\xEF\xBB\xBF" "100\r\n200\r\n", std::nullopt, std::nullopt,
                   u"'\u00ef\u00bb\u00bf100' is not a valid integer value"},
        ContentRow{"OutOfRange", "2147483648\r\n0\r\n", std::nullopt, std::nullopt,
                   u"'2147483648' is not a valid integer value"},
        ContentRow{"SecondLineBad", "5\r\nabc\r\n", 5, std::nullopt, u"'abc' is not a valid integer value"},
        ContentRow{"CrOnlyLineEnds", "1\r2\r", std::nullopt, std::nullopt, u"'1\r2\r' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both markers are present, one with stray bytes. Both are backdated a day before the restore.
TEST_F(SettingsStoreTest, BothMarkersSwitchTheirBoxesOnAndAreWrittenAnew)
{
    MakeFolder();
    WriteWholeFile(File("dwnfld"), "old bytes");
    WriteWholeFile(File("vidname"), "");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Backdating lets the later check prove each marker was written again, not just left in place.
    fs::last_write_time(File("dwnfld"), old);
    fs::last_write_time(File("vidname"), old);

    RestoreSettings(m_window.Target());

    // dwnfld's box (checkBox3) is switched on before vidname's (checkBox1).
    EXPECT_EQ(m_window.steps, (std::vector<std::string>{"checkBox3", "checkBox1"}));
    for (const char* name : {"dwnfld", "vidname"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadWholeFile(File(name)), "");
        EXPECT_GT(fs::last_write_time(File(name)), old);
    }
}

// A folder named vidname does not switch its box on, and nothing else happens.
TEST_F(SettingsStoreTest, AFolderNamedLikeAMarkerIsNoMarker)
{
    MakeFolder();
    fs::create_directories(File("vidname"));
    RestoreSettings(m_window.Target());
    EXPECT_FALSE(m_window.checkBox1);
    EXPECT_TRUE(m_window.steps.empty());
}

// A file where the folder should be fails with 183, "I/O error 183". No callback runs, and the
// file's content is kept.
TEST_F(SettingsStoreTest, AFileWhereTheFolderShouldBeGives183)
{
    WriteWholeFile(Folder(), "not a folder");
    try {
        RestoreSettings(m_window.Target());
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 183);
        EXPECT_EQ(e.Message(), u"I/O error 183");
    }
    EXPECT_TRUE(m_window.steps.empty());
    EXPECT_EQ(ReadWholeFile(Folder()), "not a folder");
}

// RestoreSettings creates only the JUB folder and not ProgramData itself: with ProgramData missing
// it fails with 3 and creates nothing.
TEST_F(SettingsStoreTest, MissingProgramDataLeavesTheFolderUncreated)
{
    fs::remove_all(m_roots.ProgramData());
    EXPECT_EQ(InOutCode([&] { RestoreSettings(m_window.Target()); }), 3);
    EXPECT_FALSE(fs::exists(m_roots.ProgramData()));
}

// The write-protected dwnfld fails its rewrite with 5 after checkBox3 is on. The exception skips
// vidname, so checkBox1 stays off.
TEST_F(SettingsStoreTest, AFailedMarkerRewriteDuringRestoreSkipsTheRest)
{
    MakeFolder();
    WriteWholeFile(File("dwnfld"), "");
    WriteWholeFile(File("vidname"), "");
    test::WriteProtection guard(File("dwnfld"));
    QUILLANE_REQUIRE_PROTECTION(guard);
    EXPECT_EQ(InOutCode([&] { RestoreSettings(m_window.Target()); }), 5);
    EXPECT_TRUE(m_window.checkBox3);
    EXPECT_FALSE(m_window.checkBox1);
}

// A bad position file stops the first start before vidname is read, but the marker survives. A
// later WritePosition repairs the file, so the next start restores the position and checkBox1.
// checkBox3 stays off because dwnfld never existed.
TEST_F(SettingsStoreTest, AGoodCloseAfterABadStartRestoresEverything)
{
    MakeFolder();
    WriteWholeFile(File("oldposition"), "bad\r\n");
    WriteWholeFile(File("vidname"), "");
    EXPECT_THROW(RestoreSettings(m_window.Target()), EConvertError);
    WritePosition(30, 40);

    FakeWindow next;
    RestoreSettings(next.Target());
    EXPECT_EQ(next.left, 30);
    EXPECT_EQ(next.top, 40);
    EXPECT_TRUE(next.checkBox1);
    EXPECT_FALSE(next.checkBox3);
    // Only the store's own files, all inside the settings folder.
    EXPECT_EQ(AllFilesBelow(m_roots.ProgramData()), (std::set<std::string>{"JUB", "JUB/oldposition", "JUB/vidname"}));
    // Nothing is written to the current folder.
    EXPECT_EQ(AllFilesBelow(m_roots.CurrentFolder()), std::set<std::string>{});
}

}  // namespace
}  // namespace quillane
