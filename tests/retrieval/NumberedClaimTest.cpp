// The window's numbered name, held on disk from its choice to its save, so
// that another process never takes the same name meanwhile.

#include "retrieval/DownloadCommand.h"

#include "support/FakeServices.h"
#include "support/FakeWindow.h"
#include "support/HttpsStandIn.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>

namespace quillane {
namespace {

namespace fs = std::filesystem;
using test::HttpsStandIn;
using test::StandInResponse;

// The real platform, watched at two moments: the end of each choice's
// checks, and the request of the picture.
class WatchedServices : public test::FakeServices {
public:
    using FakeServices::FakeServices;

    /// Runs once the first choice has asked about every name, before the
    /// name is claimed: what another process may do in between.
    std::function<void()> afterFirstChoice;
    /// Runs as the picture is requested.
    std::function<void()> atPictureRequest;
    int checks = 0;

    std::function<bool(const String&)> FileExistsProbe(const String& folder) override
    {
        auto probe = FakeServices::FileExistsProbe(folder);
        return [this, probe](const String& path) {
            const bool exists = probe(path);
            if (++checks == 1000 && afterFirstChoice) afterFirstChoice();
            return exists;
        };
    }
    void Fetch(HttpClient& client, const String& url, Bytes& body) override
    {
        if (url.find(u"/vi/") != String::npos && atPictureRequest) atPictureRequest();
        FakeServices::Fetch(client, url, body);
    }
};

class NumberedClaim : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = test::MakeJpeg(40, 30);
        server.ServeBytes("/vi/abc/maxresdefault.jpg", picture);
        server.ServePage("/watch?v=abc", "<meta property=\"og:title\" content=\"My video\"><meta property=\"og:image\" "
                                         "content=\"" + server.Origin() + "/vi/abc/maxresdefault.jpg\">");
        ui.link = Utf8ToString(server.Origin() + "/watch?v=abc");
    }
    std::string InCurrentFolder(const std::string& name) const { return roots.CurrentFolder() + "/" + name; }
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(roots.CurrentFolder()))
            names.insert(test::HostString(entry.path().filename()));
        return names;
    }
    // What lies at a name now: its bytes, or none.
    std::optional<std::string> At(const std::string& name) const
    {
        if (!test::HostFileExists(InCurrentFolder(name))) return std::nullopt;
        return test::ReadWholeFile(InCurrentFolder(name));
    }

    test::SandboxedRoots roots;
    HttpsStandIn server;
    WatchedServices services{test::StandInSettings()};
    test::FakeWindow ui;
    std::string picture;
};

TEST_F(NumberedClaim, TheNameIsAnEmptyFileFromItsChoiceUntilTheSave)
{
    std::optional<std::string> duringTransfer;
    services.atPictureRequest = [&] { duringTransfer = At("image1.jpg"); };
    Button1Click(ui, services);
    EXPECT_EQ(duringTransfer, "");
    EXPECT_EQ(At("image1.jpg"), picture);
    EXPECT_EQ(Entries(), std::set<std::string>{"image1.jpg"});

    // A title name is not claimed: the later picture replaces the earlier.
    ui.checkBox1 = true;
    duringTransfer.reset();
    services.atPictureRequest = [&] { duringTransfer = At("My video.jpg"); };
    Button1Click(ui, services);
    EXPECT_EQ(duringTransfer, std::nullopt);
    EXPECT_EQ(At("My video.jpg"), picture);
}

// Another process takes image1.jpg after this run found it free: the choice
// runs again, sees it taken, and the run goes on with image2.jpg, its stages
// as ever.
TEST_F(NumberedClaim, ANameTakenBetweenTheCheckAndTheClaimIsChosenAgain)
{
    services.afterFirstChoice = [&] { test::WriteWholeFile(InCurrentFolder("image1.jpg"), "another's picture"); };
    Button1Click(ui, services);

    EXPECT_EQ(At("image1.jpg"), "another's picture");
    EXPECT_EQ(At("image2.jpg"), picture);
    EXPECT_EQ(services.checks, 2000);  // the same 1000 checks, once more
    EXPECT_EQ(ui.LastSuccessDownloaded, u"image2.jpg");
    EXPECT_EQ(std::count(ui.log.begin(), ui.log.end(), "state obtaining file name"), 1);
    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
}

TEST_F(NumberedClaim, TheClaimIsMadeInTheDownloadsFolderWithItsOption)
{
    fs::create_directories(roots.UserHome("ann") + "/Downloads");
    const std::string target = roots.UserHome("ann") + "/Downloads/image1.jpg";
    std::optional<bool> claimed;
    services.atPictureRequest = [&] { claimed = test::HostFileExists(target) && test::ReadWholeFile(target).empty(); };
    ui.checkBox3 = true;
    Button1Click(ui, services);
    EXPECT_EQ(claimed, true);
    EXPECT_EQ(test::ReadWholeFile(target), picture);
    EXPECT_EQ(ui.LastSuccessDownloaded, u"C:\\Users\\ann\\Downloads\\image1.jpg");
}

struct FailedRun {
    friend void PrintTo(const FailedRun& row, std::ostream* os) { *os << row.name; }
    const char* name;
    std::function<void(NumberedClaim&, HttpsStandIn&, WatchedServices&)> arrange;
    /// What the run leaves at image1.jpg: the body, when it was saved.
    std::optional<std::string> left;
};

class NumberedClaimFailures : public NumberedClaim, public ::testing::WithParamInterface<FailedRun> {};

TEST_P(NumberedClaimFailures, LeaveNoClaimBehind)
{
    GetParam().arrange(*this, server, services);
    Button1Click(ui, services);
    EXPECT_EQ(ui.stateCaption, u"Currently: Stopped due to error");
    EXPECT_EQ(At("image1.jpg"), GetParam().left);
    EXPECT_EQ(Entries().size(), GetParam().left ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NumberedClaimFailures,
    ::testing::Values(
        FailedRun{"PictureMissing",
                  [](NumberedClaim&, HttpsStandIn& server, WatchedServices&) {
                      StandInResponse r;
                      r.statusLine = "HTTP/1.1 404 Not Found";
                      r.body = "gone";
                      server.Serve("/vi/abc/maxresdefault.jpg", r);
                  },
                  std::nullopt},
        FailedRun{"PictureCutShort",
                  [](NumberedClaim&, HttpsStandIn& server, WatchedServices&) {
                      StandInResponse r;
                      r.headers = {{"Content-Type", "image/jpeg"}, {"Content-Length", "1000"}};
                      r.body = "short";
                      server.Serve("/vi/abc/maxresdefault.jpg", r);
                  },
                  std::nullopt},
        FailedRun{"SaveFails", [](NumberedClaim&, HttpsStandIn&, WatchedServices& s) { s.saveFails = true; },
                  std::nullopt},
        // The save happened: the file is the body now, and stays.
        FailedRun{"NoJpeg",
                  [](NumberedClaim&, HttpsStandIn& server, WatchedServices&) {
                      server.ServeBytes("/vi/abc/maxresdefault.jpg", "<html>");
                  },
                  std::string("<html>")}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder named image1.jpg does not count as taken, and cannot be claimed
// either: the run goes on without a claim, once, and the save meets the
// folder as it always did.
TEST_F(NumberedClaim, AFolderOfTheNameIsNeitherTakenNorClaimed)
{
    fs::create_directories(InCurrentFolder("image1.jpg"));
    Button1Click(ui, services);
    EXPECT_EQ(services.checks, 1000);
    EXPECT_EQ(ui.stateCaption, u"Currently: Stopped due to error");
    EXPECT_TRUE(fs::is_directory(InCurrentFolder("image1.jpg")));
    EXPECT_EQ(Entries(), std::set<std::string>{"image1.jpg"});
}

}  // namespace
}  // namespace quillane
