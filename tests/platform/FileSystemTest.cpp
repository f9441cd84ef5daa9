#include "FileSystemTest.h"

#include "platform/FileSystem.h"

#include "platform/Errors.h"
#include "support/DiskFaults.h"
#include "support/InOutCode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <atomic>
#include <filesystem>
#include <latch>
#include <optional>
#include <vector>
#include <memory>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace quillane {

std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
    return names;
}

void ExistsTest::SetUp()
{
    test::WriteWholeFile(m_roots.CurrentFolder() + "/pic.jpg", "x");
    test::WriteWholeFile(m_roots.CurrentFolder() + "/empty.jpg", "");
    fs::create_directories(m_roots.CurrentFolder() + "/folder.jpg");
    if (GetParam().arrange) GetParam().arrange(m_roots.CurrentFolder());
    fs::create_directories(m_roots.UserHome("alice") + "/Downloads");
    test::WriteWholeFile(m_roots.UserHome("alice") + "/Downloads/d.jpg", "y");
}

namespace {

using test::HostFileExists;
using test::Protect;
using test::ReadWholeFile;
using test::WriteWholeFile;

Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

using test::InOutCode;

TEST_P(ExistsTest, TellsFilesFromFolders)
{
    EXPECT_EQ(FileExists(GetParam().path), GetParam().file);
    EXPECT_EQ(DirectoryExists(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExistsTest,
    ::testing::Values(
        ExistsRow{"File", u"pic.jpg", true, false},
        ExistsRow{"EmptyFile", u"empty.jpg", true, false},
        ExistsRow{"FileInCurrentFolder", u".\\pic.jpg", true, false},
        ExistsRow{"FolderIsNoFile", u"folder.jpg", false, true},
        ExistsRow{"FolderWithBackslash", u"folder.jpg\\", false, true},
        ExistsRow{"CurrentFolder", u".\\", false, true},
        ExistsRow{"Missing", u"missing.jpg", false, false},
        ExistsRow{"BelowAFile", u"pic.jpg\\x", false, false},
        ExistsRow{"InDownloads", u"C:\\Users\\alice\\Downloads\\d.jpg", true, false},
        ExistsRow{"DownloadsFolder", u"C:\\Users\\alice\\Downloads\\", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, SaveCreatesTheFileWithEveryByte)
{
    Bytes bytes;
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
    SaveBytesToFile(bytes, u"image1.jpg");
    EXPECT_EQ(ToBytes(ReadWholeFile(Host("image1.jpg"))), bytes);
    EXPECT_EQ(Listing(m_roots.CurrentFolder()), std::set<std::string>{"image1.jpg"});
}

TEST_F(FileSystemTest, SaveReplacesALongerFileWhole)
{
    WriteWholeFile(Host("pic.jpg"), std::string(5000, 'o'));
    SaveBytesToFile(ToBytes("new"), u".\\pic.jpg");
    EXPECT_EQ(ReadWholeFile(Host("pic.jpg")), "new");
    SaveBytesToFile({}, u"pic.jpg");
    EXPECT_EQ(ReadWholeFile(Host("pic.jpg")), "");
    EXPECT_EQ(Listing(m_roots.CurrentFolder()), std::set<std::string>{"pic.jpg"});
}

TEST_F(FileSystemTest, SaveIntoTheDownloadsFolderOfTheAccount)
{
    fs::create_directories(m_roots.UserHome("alice") + "/Downloads");
    SaveBytesToFile(ToBytes("jpeg"), u"C:\\Users\\alice\\Downloads\\Title.jpg");
    EXPECT_EQ(ReadWholeFile(m_roots.UserHome("alice") + "/Downloads/Title.jpg"), "jpeg");
}

TEST_F(FileSystemTest, SaveForAnUnknownAccountFailsAsAMissingFolder)
{
    CurrentPathRoots().userHome = [](const std::string&) { return std::string(); };
    EXPECT_EQ(InOutCode([] { SaveBytesToFile(ToBytes("x"), u"C:\\Users\\ghost\\Downloads\\a.jpg"); }), 3);
    EXPECT_EQ(InOutCode([] { CreateDir(u"C:\\Users\\ghost\\Downloads\\"); }), 3);
    EXPECT_FALSE(FileExists(u"C:\\Users\\ghost\\Downloads\\a.jpg"));
}

TEST_P(FailedSaveTest, LeavesNoTemporaryFileAndTheEarlierFileIntact)
{
    const std::string box = m_roots.CurrentFolder() + "/box";
    fs::create_directories(box);
    WriteWholeFile(box + "/pic.jpg", kEarlier);
    std::string skip;
    std::shared_ptr<void> arranged = GetParam().arrange(box, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const std::set<std::string> before = Listing(box);

    Bytes large(1 << 20, 0xAB);
    EXPECT_EQ(InOutCode([&] { SaveBytesToFile(large, GetParam().target); }), GetParam().code);

    EXPECT_EQ(Listing(box), before);
    if (HostFileExists(box + "/pic.jpg")) {
        EXPECT_EQ(ReadWholeFile(box + "/pic.jpg"), kEarlier);
    }
    arranged.reset();
    EXPECT_EQ(Listing(m_roots.CurrentFolder()), std::set<std::string>{"box"});
}

std::shared_ptr<void> Nothing(const std::string&, std::string&)
{
    return nullptr;
}

std::shared_ptr<void> ReadOnlyFolder(const std::string& box, std::string& skip)
{
    return Protect(box, skip);
}

std::shared_ptr<void> ReadOnlyTarget(const std::string& box, std::string& skip)
{
    return Protect(box + "/pic.jpg", skip);
}

std::shared_ptr<void> FolderAtTarget(const std::string& box, std::string&)
{
    fs::create_directories(box + "/dir.jpg");
    return nullptr;
}

std::vector<FailedSaveRow> FailedSaves()
{
    return {
        {"MissingFolder", u"missing\\pic.jpg", 3, Nothing},
        {"FolderIsAFile", u"box\\pic.jpg\\x.jpg", 3, Nothing},
        {"ReadOnlyFolder", u"box\\pic.jpg", 5, ReadOnlyFolder},
        {"ReadOnlyTarget", u"box\\pic.jpg", 5, ReadOnlyTarget},
        {"FolderWhereTheFileShouldBe", u"box\\dir.jpg", 5, FolderAtTarget},
        {"NameTooLong", u"box\\" + String(300, u'a') + u".jpg", 206, Nothing},
    };
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSaveTest, ::testing::ValuesIn(FailedSaves()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, ReadFileBytesReadsEveryByte)
{
    std::string content;
    for (int i = 0; i < 150000; ++i) content.push_back(static_cast<char>(i % 251));
    WriteWholeFile(Host("pic.jpg"), content);
    EXPECT_EQ(ReadFileBytes(u"pic.jpg"), ToBytes(content));
    WriteWholeFile(Host("empty.jpg"), "");
    EXPECT_TRUE(ReadFileBytes(u".\\empty.jpg").empty());
}

struct FailureRow {
    friend void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* path;
    int code;
};

class ReadFailureTest : public ::testing::TestWithParam<FailureRow> {
protected:
    void SetUp() override
    {
        fs::create_directories(m_roots.CurrentFolder() + "/folder");
        WriteWholeFile(m_roots.CurrentFolder() + "/file", "x");
    }
    test::SandboxedRoots m_roots;
};

TEST_P(ReadFailureTest, RaisesTheWindowsCode)
{
    EXPECT_EQ(InOutCode([] { ReadFileBytes(GetParam().path); }), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Causes, ReadFailureTest,
    ::testing::Values(
        FailureRow{"MissingFile", u"missing.jpg", 2},
        FailureRow{"MissingFolder", u"nowhere\\pic.jpg", 3},
        FailureRow{"BelowAFile", u"file\\pic.jpg", 3},
        FailureRow{"Folder", u"folder", 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, RemoveFileRemovesFilesOnly)
{
    WriteWholeFile(Host("pic.jpg"), "x");
    fs::create_directories(Host("folder"));
    EXPECT_TRUE(RemoveFile(u".\\pic.jpg"));
    EXPECT_FALSE(HostFileExists(Host("pic.jpg")));
    EXPECT_FALSE(RemoveFile(u"pic.jpg"));
    EXPECT_FALSE(RemoveFile(u"folder"));
    EXPECT_TRUE(fs::is_directory(Host("folder")));
}

TEST_F(FileSystemTest, CreateDirMakesTheLastLevel)
{
    CreateDir(u"C:\\ProgramData\\JUB\\");
    EXPECT_TRUE(fs::is_directory(m_roots.ProgramData() + "/JUB"));
    CreateDir(u"plain");
    EXPECT_TRUE(fs::is_directory(Host("plain")));
}

class CreateDirFailureTest : public ::testing::TestWithParam<FailureRow> {
protected:
    void SetUp() override
    {
        WriteWholeFile(m_roots.ProgramData() + "/JUB", "not a folder");
        fs::create_directories(m_roots.CurrentFolder() + "/there");
    }
    test::SandboxedRoots m_roots;
};

TEST_P(CreateDirFailureTest, RaisesTheWindowsCode)
{
    EXPECT_EQ(InOutCode([] { CreateDir(GetParam().path); }), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Causes, CreateDirFailureTest,
    ::testing::Values(
        FailureRow{"FileOfThatName", u"C:\\ProgramData\\JUB\\", 183},
        FailureRow{"FolderExists", u"there", 183},
        FailureRow{"ParentMissing", u"C:\\ProgramData\\missing\\JUB\\", 3},
        FailureRow{"ParentIsAFile", u"C:\\ProgramData\\JUB\\sub\\", 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane

namespace quillane {
namespace {

TEST_F(FileSystemTest, CreateFolderPathMakesEveryMissingLevel)
{
    fs::create_directories(Host("a"));
    CreateFolderPath(u"a\\b/c\\\\d");
    EXPECT_TRUE(fs::is_directory(Host("a/b/c/d")));
    CreateFolderPath(u"a\\b\\c\\d");  // all there: nothing to do
    fs::create_directories(m_roots.UserHome("ann"));
    CreateFolderPath(u"C:\\Users\\ann\\Downloads\\shots\\2026");
    EXPECT_TRUE(fs::is_directory(m_roots.UserHome("ann") + "/Downloads/shots/2026"));
    CreateFolderPath(u"");
}

TEST_F(FileSystemTest, CreateFolderPathNeverMakesARoot)
{
    // The levels below the account's home only: no "C:" or "C:\Users" folder
    // made in the current folder on the way.
    CreateFolderPath(u"C:\\Users\\ghost\\shots");
    EXPECT_TRUE(fs::is_directory(m_roots.UserHome("ghost") + "/shots"));
    EXPECT_EQ(Listing(m_roots.CurrentFolder()), std::set<std::string>{});
}

TEST_F(FileSystemTest, CreateFolderPathFailsWhereAFileStands)
{
    WriteWholeFile(Host("file"), "not a folder");
    EXPECT_EQ(InOutCode([] { CreateFolderPath(u"file\\sub"); }), 3);
    EXPECT_EQ(InOutCode([] { CreateFolderPath(u"file"); }), 3);
    EXPECT_EQ(ReadWholeFile(Host("file")), "not a folder");
}

}  // namespace
}  // namespace quillane

namespace quillane {
namespace {

TEST_F(FileSystemTest, CreateFolderPathTellsTheLevelsItMade)
{
    fs::create_directories(Host("a"));
    EXPECT_EQ(CreateFolderPath(u"a\\b/c"), (std::vector<String>{u"a\\b", u"a\\b/c"}));
    EXPECT_EQ(CreateFolderPath(u"a\\b\\c"), std::vector<String>{});
}

// A level that cannot be made (its name longer than any folder takes) fails
// the path: the levels above it that were made go again, an older one stays.
TEST_F(FileSystemTest, CreateFolderPathRemovesWhatItMadeWhenALevelFails)
{
    fs::create_directories(Host("old"));
    EXPECT_NE(InOutCode([] { CreateFolderPath(u"old\\new\\newer\\" + String(300, u'x') + u"\\last"); }), 0);
    EXPECT_EQ(Listing(Host("old")), std::set<std::string>{});
    EXPECT_TRUE(fs::is_directory(Host("old")));
}

TEST_F(FileSystemTest, RemoveFolderLevelsStopsAtTheFirstThatHoldsSomething)
{
    const std::vector<String> made = CreateFolderPath(u"a\\b\\c\\d");
    WriteWholeFile(Host("a/b/kept.jpg"), "x");
    RemoveFolderLevels(made);
    EXPECT_FALSE(fs::exists(Host("a/b/c")));
    EXPECT_EQ(Listing(Host("a/b")), std::set<std::string>{"kept.jpg"});
    EXPECT_FALSE(RemoveEmptyFolder(u"a\\b"));
    fs::remove(Host("a/b/kept.jpg"));
    EXPECT_TRUE(RemoveEmptyFolder(u"a\\b"));
}

TEST_F(FileSystemTest, ClaimCreatesAnEmptyFileOnlyWhereNoEntryIs)
{
    std::optional<FileClaim> claim = FileClaim::Create(u"image1.jpg");
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->Path(), u"image1.jpg");
    EXPECT_TRUE(claim->Holds());
    EXPECT_EQ(ReadWholeFile(Host("image1.jpg")), "");

    // Taken: by the claim itself, by a file of another, by a folder.
    WriteWholeFile(Host("image2.jpg"), "another's picture");
    fs::create_directories(Host("image3.jpg"));
    for (const char16_t* taken : {u"image1.jpg", u".\\image1.jpg", u"image2.jpg", u"image3.jpg"})
        EXPECT_FALSE(FileClaim::Create(taken)) << StringToUtf8(taken);
    EXPECT_EQ(ReadWholeFile(Host("image2.jpg")), "another's picture");

    // Any other failure is raised, as the save would raise it.
    EXPECT_EQ(InOutCode([] { FileClaim::Create(u"missing\\image1.jpg"); }), 3);
    EXPECT_EQ(InOutCode([] { FileClaim::Create(u"image2.jpg\\image1.jpg"); }), 3);
}

TEST_F(FileSystemTest, AClaimIsRemovedUnlessASaveReplacedIt)
{
    std::optional<FileClaim> unsaved = FileClaim::Create(u"image1.jpg");
    std::optional<FileClaim> saved = FileClaim::Create(u"image2.jpg");
    std::optional<FileClaim> replaced = FileClaim::Create(u"image3.jpg");
    ASSERT_TRUE(unsaved && saved && replaced);
    SaveBytesToFile(ToBytes("picture"), u"image2.jpg");
    EXPECT_FALSE(saved->Holds());
    // Another program put an empty file of its own in the claim's place
    // (made while the claim was there, so that no system gives it the
    // claim's number again).
    WriteWholeFile(Host("other"), "");
    fs::rename(Host("other"), Host("image3.jpg"));
    EXPECT_FALSE(replaced->Holds());

    unsaved.reset();
    saved.reset();
    replaced->Remove();
    EXPECT_FALSE(HostFileExists(Host("image1.jpg")));
    EXPECT_EQ(ReadWholeFile(Host("image2.jpg")), "picture");
    EXPECT_TRUE(HostFileExists(Host("image3.jpg")));

    // Released once its save is done: never looked at again.
    std::optional<FileClaim> released = FileClaim::Create(u"image4.jpg");
    ASSERT_TRUE(released);
    released->Release();
    released.reset();
    EXPECT_TRUE(HostFileExists(Host("image4.jpg")));

    // Moved: the claim goes along, and is removed once.
    std::optional<FileClaim> moved = FileClaim::Create(u"image5.jpg");
    ASSERT_TRUE(moved);
    FileClaim kept = std::move(*moved);
    moved.reset();
    EXPECT_TRUE(kept.Holds());
    kept.Remove();
    EXPECT_FALSE(HostFileExists(Host("image5.jpg")));
}

// Many claims of one name at once: the system gives it to exactly one.
TEST_F(FileSystemTest, OfClaimsAtOnceExactlyOneGetsTheName)
{
    constexpr int kClaimers = 8;
    for (int round = 0; round < 20; ++round) {
        const String name = u"image" + IntToStr(round) + u".jpg";
        std::latch start(kClaimers);
        std::atomic<int> won{0};
        std::vector<std::optional<FileClaim>> claims(kClaimers);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClaimers; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                claims[i] = FileClaim::Create(name);
                if (claims[i]) ++won;
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(won, 1) << StringToUtf8(name);
    }
}

}  // namespace
}  // namespace quillane
