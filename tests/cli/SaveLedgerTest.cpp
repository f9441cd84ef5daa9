// The names and saves of links that run at once.

#include "cli/SaveLedger.h"

#include <gtest/gtest.h>

#include <condition_variable>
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

}  // namespace
}  // namespace quillane
