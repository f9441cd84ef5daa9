// The names and saves of links that run at once.

#include "cli/run/SaveLedger.h"

#include "platform/FileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace quillane {
namespace {

// Saves are counted and kept in memory; nothing else is asked for.
class RecordingServices : public Services {
public:
    std::map<String, Bytes> files;
    int saves = 0;

    std::unique_ptr<HttpClient> NewHttpClient() override { return nullptr; }
    String UserName() override { return u"ann"; }
    bool FileExists(const String& path) override { return files.count(path) != 0; }
    void SaveToFile(const Bytes& bytes, const String& path) override
    {
        ++saves;
        files[path] = bytes;
    }
    JpegPicture LoadPictureFromFile(const String&) override { return {}; }
    void RemoveFile(const String&) override {}
    void ShellOpen(const String&) override {}
    String ThumbnailHost() const override { return u"i.ytimg.com"; }
};

TEST(SaveLedger, AClaimedNameIsHeldUntilReleased)
{
    SaveLedger ledger;
    EXPECT_EQ(ledger.Claim([] { return String(u"image1.jpg"); }), u"image1.jpg");
    EXPECT_EQ(ledger.Claim([] { return String(u"image1.jpg"); }), u"image1.jpg");  // a title two links share
    EXPECT_TRUE(ledger.Held(u"image1.jpg"));
    ledger.Release(u"image1.jpg");
    EXPECT_TRUE(ledger.Held(u"image1.jpg"));
    ledger.Release(u"image1.jpg");
    EXPECT_FALSE(ledger.Held(u"image1.jpg"));
}

// A link that saved and lets go of its name while another link is choosing:
// the choice read the folder before the file was there, so the name must
// stay held for it. The choice goes on once the release is waiting for it,
// or has ended without waiting.
TEST(SaveLedger, AReleaseWaitsForTheChoiceUnderWay)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool released = false;
    const auto mark = [&](bool& flag) {
        std::lock_guard lock(mutex);
        flag = true;
        changed.notify_all();
    };
    SaveLedger ledger([&] { mark(waiting); });
    ledger.Claim([] { return String(u"image1.jpg"); });
    std::thread other;
    bool heldWhileChoosing = false;
    ledger.Claim([&] {
        other = std::thread([&] {
            ledger.Release(u"image1.jpg");
            mark(released);
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting || released; });
        heldWhileChoosing = !released && ledger.Held(u"image1.jpg");
        return String(u"image2.jpg");
    });
    other.join();
    EXPECT_TRUE(heldWhileChoosing);
    EXPECT_FALSE(ledger.Held(u"image1.jpg"));
}

TEST(SaveLedger, TheLaterLinksPictureIsNeverReplacedByAnEarlierOne)
{
    SaveLedger ledger;
    RecordingServices platform;
    EXPECT_TRUE(ledger.Save({3}, u"Same.jpg", 3, platform));
    EXPECT_FALSE(ledger.Save({1}, u"Same.jpg", 1, platform));  // the earlier link ends later
    EXPECT_TRUE(ledger.Save({5}, u"Same.jpg", 5, platform));
    EXPECT_TRUE(ledger.Save({7}, u"Other.jpg", 0, platform));
    EXPECT_EQ(platform.files[u"Same.jpg"], Bytes{5});
    EXPECT_EQ(platform.saves, 3);
}

// Claims on disk, in a current folder of the test's own.
class SaveLedgerOnDisk : public ::testing::Test {
protected:
    std::string Host(const std::string& relative) const { return roots.CurrentFolder() + "/" + relative; }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

    test::SandboxedRoots roots;
    PlatformServices platform;
    SaveLedger ledger;
};

TEST_F(SaveLedgerOnDisk, AClaimNoSaveReplacedIsRemovedWithItsHold)
{
    ASSERT_TRUE(ledger.ClaimNewFile(u"image1.jpg"));
    ASSERT_TRUE(ledger.ClaimNewFile(u"image2.jpg"));
    EXPECT_FALSE(ledger.ClaimNewFile(u"image1.jpg"));  // taken, by this run's own claim
    EXPECT_EQ(test::ReadWholeFile(Host("image1.jpg")), "");

    ASSERT_TRUE(ledger.Save({1, 2}, u"image2.jpg", 0, platform));
    ledger.Release(u"image1.jpg");
    ledger.Release(u"image2.jpg");
    EXPECT_FALSE(Exists("image1.jpg"));
    EXPECT_EQ(test::ReadWholeFile(Host("image2.jpg")), "\x01\x02");
}

// What an ending program does: the claims of links under way go, the saved
// pictures stay.
TEST_F(SaveLedgerOnDisk, RemoveUnsavedClaimsLeavesTheSavedPictures)
{
    ASSERT_TRUE(ledger.ClaimNewFile(u"image1.jpg"));
    ASSERT_TRUE(ledger.ClaimNewFile(u"image2.jpg"));
    ASSERT_TRUE(ledger.Save({7}, u"image1.jpg", 0, platform));
    ledger.RemoveUnsavedClaims();
    EXPECT_EQ(test::ReadWholeFile(Host("image1.jpg")), "\x07");
    EXPECT_FALSE(Exists("image2.jpg"));
}

// The folders this run made for a picture whose save failed go again, the
// deepest first, but none that another link's name lies in: that one is
// left for the other link's own save, or failure.
TEST_F(SaveLedgerOnDisk, FoldersMadeForAFailedSaveGoUnlessAnotherLinkSavesInThem)
{
    std::filesystem::create_directories(Host("old"));
    test::WriteWholeFile(Host("old/kept.jpg"), "x");
    ledger.Claim([this] {
        ledger.FoldersMade(CreateFolderPath(u"old\\shots\\a\\b"));
        return String(u"old\\shots\\a\\b\\one.jpg");
    });
    ledger.Claim([this] {
        ledger.FoldersMade(CreateFolderPath(u"old\\shots\\a"));  // all there already
        return String(u"old\\shots\\a\\two.jpg");
    });
    ledger.Release(u"old\\shots\\a\\b\\one.jpg", true);
    EXPECT_FALSE(Exists("old/shots/a/b"));
    EXPECT_TRUE(Exists("old/shots/a"));

    ledger.Release(u"old\\shots\\a\\two.jpg", true);
    EXPECT_FALSE(Exists("old/shots"));
    EXPECT_TRUE(Exists("old/kept.jpg"));  // not made by this run

    // A saved picture keeps its folders; so does a folder that holds a file.
    ledger.Claim([this] {
        ledger.FoldersMade(CreateFolderPath(u"new\\c\\d"));
        return String(u"new\\c\\d\\three.jpg");
    });
    ledger.Release(u"new\\c\\d\\three.jpg");
    EXPECT_TRUE(Exists("new/c/d"));
    test::WriteWholeFile(Host("new/c/other.jpg"), "x");
    ledger.Release(u"new\\c\\d\\three.jpg", true);
    EXPECT_FALSE(Exists("new/c/d"));
    EXPECT_TRUE(Exists("new/c/other.jpg"));
}

}  // namespace
}  // namespace quillane
