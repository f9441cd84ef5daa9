/*
 * Drives Button1Click, the download command, end to end inside sandboxed folders. It uses an
 * HttpsStandIn server, a FakeWindow that logs each change to captions, progress bars and buttons,
 * and FakeServices holding settings and failure switches. A run fetches the watch page, takes its
 * og:image link, downloads the picture and saves it under a numbered or title-derived name in the
 * current or Downloads folder. Tests compare the window log, the recorded endings and outcome, the
 * raw requests the server saw, and the files left on disk. Failure rows run once successfully
 * first, then break one step.
 */
#include "retrieval/DownloadCommand.h"
#include "retrieval/FileNaming.h"

#include "support/DiskFaults.h"
#include "support/FakeServices.h"
#include "support/FakeWindow.h"
#include "support/HttpsStandIn.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string_view>

namespace quillane {
namespace {

using test::FakeServices;
using test::FakeWindow;
using test::HttpsStandIn;
using test::StandInResponse;
namespace fs = std::filesystem;

// The last three log entries of every failed run: bar 1 at 100, the error caption, and bar 1 in
// its error state.
const std::vector<std::string> kFailureTail = {
    "pb1.pos 100", "state Currently: Stopped due to error", "pb1.state error"};

// The log with runs of ProgressBar2 positions folded to their last value: how
// many blocks a body arrives in is the network's business.
std::vector<std::string> Condensed(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& entry : log) {
        // A pb2.pos entry replaces the previous one only if that was also pb2.pos and not the
        // opening 0. For example, "pb2.pos 0", "pb2.pos 512", "pb2.pos 1024" condense to "pb2.pos
        // 0", "pb2.pos 1024".
        if (entry.rfind("pb2.pos ", 0) == 0 && !out.empty() && out.back().rfind("pb2.pos ", 0) == 0 &&
            out.back() != "pb2.pos 0")
            out.back() = entry;
        else
            out.push_back(entry);
    }
    return out;
}

// A minimal watch page with og:title and og:image meta tags. Title and link go in unescaped, so a
// test can plant references, odd bytes or broken links in them.
std::string PageWith(const std::string& imageLink, const std::string& title)
{
    return "<html><head><meta property=\"og:title\" content=\"" + title + "\">\n<meta property=\"og:image\" content=\"" +
           imageLink + "\"></head><body>video</body></html>";
}

class DownloadCommand : public ::testing::Test {
protected:
    // Each test starts with a 64x36 JPEG at /vi/abc/maxresdefault.jpg and a watch page titled "My
    // video" that points at it, with the window's link set to that page.
    void SetUp() override
    {
        picture = test::MakeJpeg(64, 36);
        server.ServeBytes("/vi/abc/maxresdefault.jpg", picture);
        ServeWatchPage("My video", "/vi/abc/maxresdefault.jpg");
        ui.link = Utf8ToString(server.Origin() + "/watch?v=abc");
    }

    void ServeWatchPage(const std::string& title, const std::string& imageTarget)
    {
        server.ServePage("/watch?v=abc", PageWith(server.Origin() + imageTarget, title));
    }
    std::string InCurrentFolder(const std::string& name) const { return roots.CurrentFolder() + "/" + name; }
    // Downloads lies under the sandboxed home of user ann and does not exist until
    // MakeDownloadsFolder runs, which the DownloadsFolderMissing row relies on.
    std::string InDownloads(const std::string& name) const { return roots.UserHome("ann") + "/Downloads/" + name; }
    void MakeDownloadsFolder() const { fs::create_directories(roots.UserHome("ann") + "/Downloads"); }
    // The last n log entries, or the whole log when it is shorter.
    std::vector<std::string> Tail(size_t n) const
    {
        return {ui.log.end() - std::min(n, ui.log.size()), ui.log.end()};
    }
    // The saved picture and the picture-related outputs of an earlier success stay.
    void ExpectEarlierSuccessKept(const String& path, int previmAssignments) const
    {
        EXPECT_EQ(ui.LastSuccessDownloaded, path);
        EXPECT_TRUE(ui.speedButton3);
        EXPECT_TRUE(ui.speedButton4);
        EXPECT_EQ(ui.previmAssignments, previmAssignments);
    }

    // The sandboxed root, current folder and user homes; every on-disk check builds its paths from
    // here.
    test::SandboxedRoots roots;
    HttpsStandIn server;
    FakeServices services{test::StandInSettings()};
    FakeWindow ui;
    // The bytes of the JPEG served in SetUp, compared with the saved files.
    std::string picture;
};

TEST_F(DownloadCommand, OneRunShowsEveryStageInOrder)
{
    // The default options: numbered name, current folder, no link shown.
    Button1Click(ui, services);

    const std::string size = std::to_string(picture.size());
    // Bar 1 marks stages at 10, 30, 50, 70 and 100, and bar 2 runs from 0 to the picture's byte
    // count. The preview and the two picture buttons come before the final caption.
    const std::vector<std::string> expected = {
        "state Currently: Attempting to acess link",
        "pb1.state normal",
        "pb1.pos 10",
        "pb1.pos 30",
        "pb1.pos 50",
        "state obtaining file name",
        "state Attempting Download",
        "pb2.max " + size,
        "pb2.pos 0",
        "pb2.pos " + size,
        "pb1.pos 70",
        "pb1.pos 100",
        "previm 64x36",
        "delete-file on",
        "open-picture on",
        "state Currently: Finished Download Sucessfully",
    };
    EXPECT_EQ(Condensed(ui.log), expected);
    EXPECT_EQ(ui.LastSuccessDownloaded, u"image1.jpg");
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image1.jpg")), picture);
    ASSERT_EQ(ui.endings.size(), 1u);
    EXPECT_TRUE(ui.endings[0].ok);
    EXPECT_EQ(ui.endings[0].outcome.thumbnailLink, Utf8ToString(server.Origin() + "/vi/abc/maxresdefault.jpg"));
    EXPECT_EQ(ui.endings[0].outcome.title, PageTitle(u"My video"));
    EXPECT_EQ(ui.endings[0].outcome.file, u"image1.jpg");
    EXPECT_EQ(ui.endings[0].outcome.bytes, picture.size());
    EXPECT_TRUE(ui.endings[0].outcome.imageMarkerFound);
    // One request for the page and one for the picture, each through a client of its own; both
    // client fields are cleared when the run ends.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(services.clientsMade, 2);
    EXPECT_EQ(ui.FHTTP, nullptr);
    EXPECT_EQ(ui.IdHTTP1, nullptr);
}

TEST_F(DownloadCommand, BothRequestsTakeTheOneForm)
{
    Button1Click(ui, services);
    ASSERT_EQ(server.RawRequests().size(), 2u);
    // Both requests carry only Host, Accept and User-Agent, in that order, followed by the blank
    // line.
    const std::string host = "Host: localhost:" + std::to_string(server.Port()) + "\r\n";
    const std::string rest =
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
        "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n";
    EXPECT_EQ(server.RawRequests()[0], "GET /watch?v=abc HTTP/1.1\r\n" + host + rest);
    EXPECT_EQ(server.RawRequests()[1], "GET /vi/abc/maxresdefault.jpg HTTP/1.1\r\n" + host + rest);
}

// The og:image value as a 2025 watch page writes it: its query's "&" as "&amp;".
constexpr char kEscapedQuery[] =
    "?sqp=-oaymwEmCIAKENAF8quKqQMa8AEB-AH-CYAC0AWKAgwIABABGGAgYChgMA8=&amp;rs=AOn4CLCu7jUiHsS-AepVwJwUYuM_xpgB8g";
// The same query with "&amp;" decoded to "&". The picture is served only at this target, so a
// request using the escaped form would miss it.
constexpr char kMeantQuery[] =
    "?sqp=-oaymwEmCIAKENAF8quKqQMa8AEB-AH-CYAC0AWKAgwIABABGGAgYChgMA8=&rs=AOn4CLCu7jUiHsS-AepVwJwUYuM_xpgB8g";

TEST_F(DownloadCommand, EscapedThumbnailLinkIsRequestedAsThePageMeansIt)
{
    const std::string meant = "/vi/abc/maxresdefault.jpg" + std::string(kMeantQuery);
    server.ServeBytes(meant, picture);
    // The title holds "&amp;" too, and it stays as written in the outcome and the file name.
    ServeWatchPage("Tom &amp; Jerry", "/vi/abc/maxresdefault.jpg" + std::string(kEscapedQuery));
    ui.checkBox1 = true;
    ui.checkBox2 = true;

    Button1Click(ui, services);

    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
    ASSERT_EQ(server.RawRequests().size(), 2u);
    // Only the request line of the picture request is compared.
    EXPECT_EQ(server.RawRequests()[1].substr(0, server.RawRequests()[1].find("\r\n")), "GET " + meant + " HTTP/1.1");
    // The link shown and reported is the one requested; the title keeps its reference.
    const String link = Utf8ToString(server.Origin() + meant);
    EXPECT_EQ(ui.inputBoxTexts, std::vector<String>{link});
    ASSERT_EQ(ui.endings.size(), 1u);
    EXPECT_EQ(ui.endings[0].outcome.thumbnailLink, link);
    EXPECT_EQ(ui.endings[0].outcome.title, PageTitle(u"Tom &amp; Jerry"));
    EXPECT_EQ(ui.LastSuccessDownloaded, u"Tom &amp; Jerry.jpg");
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("Tom &amp; Jerry.jpg")), picture);
}

// A title of 100 CJK letters: 300 bytes of UTF-8, 100 UTF-16 units. Linux
// takes 255 bytes in a name, Windows 255 units.
class LongTitles : public DownloadCommand, public ::testing::WithParamInterface<bool> {};

// Each of the 100 copies of U+6F22 takes three UTF-8 bytes.
TEST_P(LongTitles, AreSavedUnderTheirCut)
{
    const bool downloads = GetParam();
    if (downloads) MakeDownloadsFolder();
    std::string title;
    for (int i = 0; i < 100; ++i) title += "\xE6\xBC\xA2";  // U+6F22
    ServeWatchPage(title, "/vi/abc/maxresdefault.jpg");
    ui.checkBox1 = true;
    ui.checkBox3 = downloads;
    // For Downloads the recorded names carry the folder prefix from DownloadsFolderPath; for the
    // current folder they are bare names.
    const String folder = downloads ? DownloadsFolderPath(u"ann") : String();
    const NameLimit limit = FolderNameLimit(folder);
    // The cut checked below assumes a limit of 255; folders with another limit skip the test.
    if (limit.size != 255) GTEST_SKIP() << "the test folder takes names of " << limit.size;

    Button1Click(ui, services);

    // ".jpg" takes 4 of the 255. Counted in UTF-8 bytes, floor(251/3) = 83 letters fit (249
    // bytes); counted in UTF-16 units, all 100 fit (104 units).
    const int kept = limit.unit == NameLimit::Unit::Utf8Bytes ? 83 : 100;
    const std::string name = title.substr(0, 3 * kept) + ".jpg";
    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
    EXPECT_EQ(ui.LastSuccessDownloaded, folder + Utf8ToString(name));
    ASSERT_EQ(ui.endings.size(), 1u);
    EXPECT_EQ(ui.endings[0].outcome.file, folder + Utf8ToString(name));
    EXPECT_EQ(test::ReadWholeFile(downloads ? InDownloads(name) : InCurrentFolder(name)), picture);
}

// true targets the Downloads folder and false the current folder, named so in the test listing.
INSTANTIATE_TEST_SUITE_P(Folders, LongTitles, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Downloads" : "CurrentFolder"); });

// Whether the page held the og:image marker at all, for a front end to say
// why a page without one gave no picture. The window's run is the same.
struct MarkerCase {
    const char* name;
    std::string page;
    bool markerFound;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class ImageMarker : public DownloadCommand, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(ImageMarker, IsReportedInTheOutcome)
{
    server.ServePage("/watch?v=abc", GetParam().page);

    Button1Click(ui, services);

    // No row yields a usable picture link, so every run ends in the failure steps.
    EXPECT_EQ(Tail(3), kFailureTail);
    ASSERT_EQ(ui.endings.size(), 1u);
    EXPECT_EQ(ui.endings[0].outcome.imageMarkerFound, GetParam().markerFound);
    // The cut text is no link with a host: only the page was asked for.
    EXPECT_EQ(server.RequestCount(), 1u);
}

// The marker match is case-sensitive, so OG:IMAGE counts as absent, while an empty content
// attribute still counts as found.
INSTANTIATE_TEST_SUITE_P(
    Pages, ImageMarker,
    ::testing::Values(MarkerCase{"ConsentPage", test::ConsentPage(), false},
                      MarkerCase{"MarkerInCapitals", "<meta property=\"OG:IMAGE\" content=\"https://x/y.jpg\">", false},
                      MarkerCase{"EmptyLink", "<meta property=\"og:image\" content=\"\">", true}),
    [](const auto& info) { return std::string(info.param.name); });

// recorded is what LastSuccessDownloaded must hold: a bare name for the current folder, or the
// full Windows-style path for Downloads.
struct TargetCase {
    const char* name;
    bool titleName;
    bool downloads;
    const char* file;  // relative to the current folder, or to Downloads
    const char16_t* recorded;
};

// Rows print as their names in test listings.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class DownloadTargets : public DownloadCommand, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(DownloadTargets, LandWhereTheOptionsSay)
{
    const TargetCase& c = GetParam();
    MakeDownloadsFolder();
    // In the title "A/B: c?" the slash, colon and question mark each become an underscore, giving
    // "A_B_ c_".
    ServeWatchPage("A/B: c?", "/vi/abc/maxresdefault.jpg");
    ui.checkBox1 = c.titleName;
    ui.checkBox3 = c.downloads;

    Button1Click(ui, services);

    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
    EXPECT_EQ(ui.LastSuccessDownloaded, c.recorded);
    EXPECT_EQ(test::ReadWholeFile(c.downloads ? InDownloads(c.file) : InCurrentFolder(c.file)), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Options, DownloadTargets,
    ::testing::Values(
        TargetCase{"NumberedInCurrentFolder", false, false, "image1.jpg", u"image1.jpg"},
        TargetCase{"TitleInCurrentFolder", true, false, "A_B_ c_.jpg", u"A_B_ c_.jpg"},
        TargetCase{"NumberedInDownloads", false, true, "image1.jpg", u"C:\\Users\\ann\\Downloads\\image1.jpg"},
        TargetCase{"TitleInDownloads", true, true, "A_B_ c_.jpg", u"C:\\Users\\ann\\Downloads\\A_B_ c_.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// contentType is served as the page's Content-Type, and fileName is the name the run must record.
struct PageSetCase {
    const char* name;
    const char* contentType;
    std::string title;  // in the page's own set
    String fileName;
};

// Rows print as their names in test listings.
void PrintTo(const PageSetCase& c, std::ostream* os) { *os << c.name; }

class TitlesInThePagesSet : public DownloadCommand, public ::testing::WithParamInterface<PageSetCase> {};

// The page is read in its own set, whether its markers are found in the bytes
// (UTF-8, windows-1252) or in the decoded text (Shift_JIS, UTF-16).
TEST_P(TitlesInThePagesSet, NameTheFile)
{
    const PageSetCase& c = GetParam();
    std::string page = PageWith(server.Origin() + "/vi/abc/maxresdefault.jpg", c.title);
    // The page is ASCII only, so adding a zero byte after each byte turns it into UTF-16LE.
    if (std::string_view(c.contentType).find("utf-16le") != std::string_view::npos) {
        std::string wide;
        for (char byte : page) wide += std::string{byte, '\0'};
        page = wide;
    }
    server.ServePage("/watch?v=abc", page, c.contentType);
    ui.checkBox1 = true;

    Button1Click(ui, services);

    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
    EXPECT_EQ(ui.LastSuccessDownloaded, c.fileName);
}

// In the UTF-8 row the title ends in a cut sequence (E2 82), which becomes two U+FFFD; in the
// windows-1252 row the byte 0x92 becomes U+2019.
INSTANTIATE_TEST_SUITE_P(
    Sets, TitlesInThePagesSet,
    ::testing::Values(
        PageSetCase{"utf8", "text/html; charset=utf-8", "It\xE2\x80\x99s \xE2\x82", u"It\u2019s \uFFFD\uFFFD.jpg"},
        PageSetCase{"windows_1252", "text/html; charset=windows-1252", "It\x92s", u"It\u2019s.jpg"},
        PageSetCase{"shift_jis", "text/html; charset=Shift_JIS", "\x82\xA0\x82\xA2", u"\u3042\u3044.jpg"},
        PageSetCase{"utf16le", "text/html; charset=utf-16le", "ab", u"ab.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// An existing image1.jpg moves the number on to image2.jpg and is left untouched.
TEST_F(DownloadCommand, NumberedNameSkipsTakenFilesButNotFolders)
{
    test::WriteWholeFile(InCurrentFolder("image1.jpg"), "old one");
    Button1Click(ui, services);
    EXPECT_EQ(ui.LastSuccessDownloaded, u"image2.jpg");
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image1.jpg")), "old one");

    // A folder does not take its number: image3.jpg is chosen, and the save
    // into the folder's place fails, leaving the folder as it was.
    fs::create_directory(InCurrentFolder("image3.jpg"));
    Button1Click(ui, services);
    EXPECT_EQ(Tail(3), kFailureTail);
    EXPECT_TRUE(fs::is_directory(InCurrentFolder("image3.jpg")));
    EXPECT_TRUE(fs::is_empty(InCurrentFolder("image3.jpg")));
    EXPECT_EQ(ui.LastSuccessDownloaded, u"image2.jpg");
}

// A title name overwrites an existing file of that name, unlike a numbered name, which skips taken
// files.
TEST_F(DownloadCommand, TitleNameReplacesAnEarlierPictureOfThatName)
{
    ui.checkBox1 = true;
    test::WriteWholeFile(InCurrentFolder("My video.jpg"), "earlier");
    Button1Click(ui, services);
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("My video.jpg")), picture);
}

TEST_F(DownloadCommand, ShowLinkOptionShowsTheThumbnailLink)
{
    ui.checkBox2 = true;
    Button1Click(ui, services);
    ASSERT_EQ(ui.inputBoxTexts.size(), 1u);
    EXPECT_EQ(ui.inputBoxTexts[0], Utf8ToString(server.Origin() + "/vi/abc/maxresdefault.jpg"));
    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
}

// An empty body still saves an empty file, and the preview logs "previm empty" four entries before
// the end.
TEST_F(DownloadCommand, EmptyPictureBodyIsASuccessWithAnEmptyPicture)
{
    server.ServeBytes("/vi/abc/maxresdefault.jpg", "");
    Button1Click(ui, services);
    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
    EXPECT_EQ(ui.log.at(ui.log.size() - 4), "previm empty");
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image1.jpg")), "");
}

// A page of a megabyte with its tags deep inside; the picture comes from the
// stand-in, named by the title's own apostrophe (U+2019).
TEST_F(DownloadCommand, WatchPageGivesTheTitleWithItsApostrophe)
{
    // test::WatchPage points its og:image at kWatchPagePicture on this origin.
    server.ServePage("/watch?v=abc", test::WatchPage(server.Origin()));
    server.ServeBytes(test::kWatchPagePicture, picture);
    ui.checkBox1 = true;

    Button1Click(ui, services);

    EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
    EXPECT_EQ(ui.LastSuccessDownloaded, String(test::kWatchPageTitle) + u".jpg");
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("Harbour Ferry at Dawn - It\xE2\x80\x99s Calm.jpg")), picture);
}

// Failures: each row breaks one step; the run must end in the failure steps and
// keep what an earlier success left.
struct FailureCase {
    const char* name;
    std::function<void(DownloadCommand&)> arrange;  // runs after the first, successful run
    bool pictureTransferBegan;  // ProgressBar2 moved during the failed run
    bool fileLeftBehind;        // the failed run wrote image2.jpg
};

// Rows print as their names in test listings.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Exposes the fixture's protected members, so the row lambdas, which take DownloadCommand&, can
// cast and arrange. other and silent keep extra servers alive until the test ends.
class DownloadFailures : public DownloadCommand, public ::testing::WithParamInterface<FailureCase> {
public:
    HttpsStandIn& Server() { return server; }
    FakeServices& Services() { return services; }
    FakeWindow& Ui() { return ui; }
    std::string Origin() { return server.Origin(); }
    void Page(const std::string& image) { server.ServePage("/watch?v=abc", PageWith(image, "t")); }
    void Picture(StandInResponse r) { server.Serve("/vi/abc/maxresdefault.jpg", std::move(r)); }
    /// A second server for the row, living as long as the test.
    HttpsStandIn& Other(HttpsStandIn::Options options)
    {
        // Replaces any earlier extra server, so a row holds at most one.
        other = std::make_unique<HttpsStandIn>(options);
        return *other;
    }
    /// The page comes from a server made with these options.
    void PageFrom(HttpsStandIn::Options options)
    {
        HttpsStandIn& s = Other(options);
        s.ServePage("/watch?v=abc", PageWith(server.Origin() + "/vi/abc/maxresdefault.jpg", "t"));
        // The window's link now names the other server, while the picture stays on the main one.
        ui.link = Utf8ToString(s.Origin() + "/watch?v=abc");
    }
    /// The page is fine; the picture comes from a server made with these options.
    void PictureFrom(HttpsStandIn::Options options)
    {
        HttpsStandIn& s = Other(options);
        s.ServeBytes("/vi/abc/maxresdefault.jpg", picture);
        // The page on the main server names the picture on the other server.
        Page(s.Origin() + "/vi/abc/maxresdefault.jpg");
    }

    std::unique_ptr<HttpsStandIn> other;
    std::unique_ptr<test::SilentServer> silent;
};

// A whole picture answer whose body is cut, reset or mis-framed as a row says.
StandInResponse PictureAnswer(const std::string& body)
{
    // A JPEG Content-Type and the given body; rows add cuts, stalls or headers to it.
    StandInResponse r;
    r.headers = {{"Content-Type", "image/jpeg"}};
    r.body = body;
    return r;
}

TEST_P(DownloadFailures, EndInTheFailureStepsAndKeepTheEarlierSuccess)
{
    // The first run succeeds, so there is an earlier result the failed run must keep.
    Button1Click(ui, services);
    ASSERT_EQ(ui.LastSuccessDownloaded, u"image1.jpg");
    const int previmAssignments = ui.previmAssignments;
    // Bar 2's maximum before the failed run; a failure before the transfer must leave it
    // unchanged.
    const int bar2Max = ui.bar2.Max();

    GetParam().arrange(*this);
    // Cleared so that the checks below see only the failed run's entries.
    ui.log.clear();
    Button1Click(ui, services);

    // Even a failed run begins with the opening caption, bar 1 in its normal state, and bar 1 at
    // 10.
    EXPECT_EQ(std::vector<std::string>(ui.log.begin(), ui.log.begin() + 3),
              (std::vector<std::string>{"state Currently: Attempting to acess link", "pb1.state normal", "pb1.pos 10"}));
    EXPECT_EQ(Tail(3), kFailureTail);
    EXPECT_EQ(ui.bar1.Position(), 100);
    EXPECT_EQ(ui.bar1.State(), ProgressState::pbsError);
    ExpectEarlierSuccessKept(u"image1.jpg", previmAssignments);
    // Any pb2 entry in the log means the picture transfer had started.
    const bool bar2Touched = std::any_of(ui.log.begin(), ui.log.end(), [](const std::string& e) { return e.rfind("pb2.", 0) == 0; });
    EXPECT_EQ(bar2Touched, GetParam().pictureTransferBegan);
    if (!GetParam().pictureTransferBegan) {
        EXPECT_EQ(ui.bar2.Max(), bar2Max);
    }
    // image2.jpg is the name the second run picks, because image1.jpg already exists.
    EXPECT_EQ(test::HostFileExists(InCurrentFolder("image2.jpg")), GetParam().fileLeftBehind);
    // The run says it failed, and names a file only when it left one.
    ASSERT_EQ(ui.endings.size(), 2u);
    EXPECT_FALSE(ui.endings[1].ok);
    EXPECT_TRUE(ui.endings[1].failure);
    EXPECT_EQ(ui.endings[1].outcome.file.has_value(), GetParam().fileLeftBehind);
    EXPECT_EQ(ui.FHTTP, nullptr);
    EXPECT_EQ(ui.IdHTTP1, nullptr);
    // Nothing but the picture files may lie in the current folder: no temporary leftovers.
    for (const auto& entry : fs::directory_iterator(roots.CurrentFolder()))
        EXPECT_TRUE(entry.path().filename() == "image1.jpg" || entry.path().filename() == "image2.jpg")
            << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DownloadFailures,
    ::testing::Values(
        FailureCase{"PageNotFound", [](DownloadCommand& t) {
                        // The server serves no page at this target, so the page request fails.
                        static_cast<DownloadFailures&>(t).Ui().link += u"&missing";
                    }, false, false},
        FailureCase{"PageRedirected", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r;
                        r.statusLine = "HTTP/1.1 301 Moved Permanently";
                        r.headers = {{"Location", f.Origin() + "/elsewhere"}};
                        f.Server().Serve("/watch?v=abc", r);
                        f.Server().ServePage("/elsewhere", PageWith(f.Origin() + "/vi/abc/maxresdefault.jpg", "t"));
                    }, false, false},
        FailureCase{"LinkWithoutScheme", [](DownloadCommand& t) {
                        static_cast<DownloadFailures&>(t).Ui().link = u"www.youtube.com/watch?v=abc";
                    }, false, false},
        FailureCase{"EmptyLink", [](DownloadCommand& t) { static_cast<DownloadFailures&>(t).Ui().link = u""; },
                    false, false},
        FailureCase{"ConnectionRefused", [](DownloadCommand& t) {
                        static test::ClosedPort closed;  // refuses for as long as the suite runs
                        static_cast<DownloadFailures&>(t).Ui().link = Utf8ToString(closed.Origin() + "/watch?v=abc");
                    }, false, false},
        FailureCase{"UserNameRefused", [](DownloadCommand& t) {
                        // Looking up the user name fails, which ends the run before bar 2 moves.
                        static_cast<DownloadFailures&>(t).Services().userNameFails = true;
                    }, false, false},
        FailureCase{"PictureNotFoundWithABody", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r;
                        r.statusLine = "HTTP/1.1 404 Not Found";
                        // A 404 for the picture with a 5000-byte body moves bar 2 but leaves no
                        // file.
                        r.body = std::string(5000, 'x');
                        f.Server().Serve("/vi/abc/maxresdefault.jpg", r);
                    }, true, false},
        FailureCase{"PictureIsNoJpeg", [](DownloadCommand& t) {
                        // The HTML body is saved as image2.jpg before it fails as a JPEG, and that
                        // file stays.
                        static_cast<DownloadFailures&>(t).Server().ServeBytes("/vi/abc/maxresdefault.jpg", "<html>nope</html>", "text/html");
                    }, true, true},
        FailureCase{"SaveFails", [](DownloadCommand& t) { static_cast<DownloadFailures&>(t).Services().saveFails = true; },
                    true, false},
        FailureCase{"DownloadsFolderMissing", [](DownloadCommand& t) { static_cast<DownloadFailures&>(t).Ui().checkBox3 = true; },
                    true, false},
        FailureCase{"ImageLinkIsAFile", [](DownloadCommand& t) { static_cast<DownloadFailures&>(t).Page("file:///etc/passwd"); },
                    false, false},
        FailureCase{"ImageLinkIsFtp", [](DownloadCommand& t) { static_cast<DownloadFailures&>(t).Page("ftp://127.0.0.1/x.jpg"); },
                    false, false},
        FailureCase{"PageStalls", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r;
                        r.body = PageWith(f.Origin() + "/vi/abc/maxresdefault.jpg", "t");
                        r.stallAfterHeaders = std::chrono::seconds(4);  // beyond the 2 s stall limit of StandInSettings
                        f.Server().Serve("/watch?v=abc", r);
                    }, false, false},
        FailureCase{"PictureStallsMidBody", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r;
                        r.body = test::MakeJpeg(64, 36);
                        // The picture stalls for 4 s after 100 body bytes, past the stall limit.
                        r.stallInBodyAt = 100;
                        r.stallInBody = std::chrono::seconds(4);
                        f.Server().Serve("/vi/abc/maxresdefault.jpg", r);
                    }, true, false},
        FailureCase{"ImageLinkMissing", [](DownloadCommand& t) {
                        // A page without the og:image marker.
                        static_cast<DownloadFailures&>(t).Server().ServePage("/watch?v=abc", "<html>consent</html>");
                    }, false, false},
        FailureCase{"ConsentPageInstead", [](DownloadCommand& t) {
                        static_cast<DownloadFailures&>(t).Server().ServePage("/watch?v=abc", test::ConsentPage());
                    }, false, false},
        FailureCase{"PictureCutBeforeItsLength", [](DownloadCommand& t) {
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        // The connection closes after 300 of the picture's bytes, short of its
                        // length.
                        r.cutAfterBodyBytes = 300;
                        static_cast<DownloadFailures&>(t).Picture(r);
                    }, true, false},
        FailureCase{"PictureResetMidBody", [](DownloadCommand& t) {
                        StandInResponse r = PictureAnswer(test::MakeJpeg(640, 360));
                        // A pause first, so that the headers are taken in before the reset
                        // throws away whatever the client has not read yet.
                        r.stallInBodyAt = 3000;
                        r.stallInBody = std::chrono::milliseconds(500);
                        r.cutAfterBodyBytes = 3000;
                        r.resetAtCut = true;
                        static_cast<DownloadFailures&>(t).Picture(r);
                    }, true, false},
        FailureCase{"PictureChunkBroken", [](DownloadCommand& t) {
                        StandInResponse r;
                        // A chunked body whose second chunk size, "zz", is no hexadecimal number.
                        r.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n"
                                "Connection: close\r\n\r\n4\r\n\xFF\xD8\xFF\xE0\r\nzz\r\nnot a chunk\r\n0\r\n\r\n";
                        static_cast<DownloadFailures&>(t).Picture(r);
                    }, true, false},
        FailureCase{"PictureLongerThanItsBody", [](DownloadCommand& t) {
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        // The declared length runs 1000 bytes past the body, so the connection
                        // ends short.
                        r.headers.push_back({"Content-Length", std::to_string(r.body.size() + 1000)});
                        static_cast<DownloadFailures&>(t).Picture(r);
                    }, true, false},
        // Only the declared bytes are the body: four bytes are no readable
        // picture, and the file holding them stays, as for any body that is no JPEG.
        FailureCase{"PictureShorterThanItsBody", [](DownloadCommand& t) {
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        r.headers.push_back({"Content-Length", "4"});
                        static_cast<DownloadFailures&>(t).Picture(r);
                    }, true, true},
        FailureCase{"PageHeadersOfAMegabyte", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r;
                        r.body = PageWith(f.Origin() + "/vi/abc/maxresdefault.jpg", "t");
                        // 1024 headers of 1000 bytes each, about a megabyte of header before any
                        // body.
                        for (int i = 0; i < 1024; ++i) r.headers.push_back({"X-Filler-" + std::to_string(i), std::string(1000, 'h')});
                        f.Server().Serve("/watch?v=abc", r);
                    }, false, false},
        FailureCase{"PictureHeaderLineOfAMegabyte", [](DownloadCommand& t) {
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        // A single header line of 1 MiB; the picture answer fails before bar 2
                        // moves.
                        r.headers.push_back({"X-Filler", std::string(1 << 20, 'h')});
                        static_cast<DownloadFailures&>(t).Picture(r);
                    }, false, false},
        // A body without end fails once it passes the ceiling, made small here.
        FailureCase{"PageWithoutEnd", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r;
                        r.body = PageWith(f.Origin() + "/vi/abc/maxresdefault.jpg", "t");
                        r.endless = true;
                        f.Server().Serve("/watch?v=abc", r);
                        // The ceiling is lowered to 1 MiB, so the endless page fails quickly.
                        f.Services().httpSettings.maxBodyBytes = 1 << 20;
                    }, false, false},
        FailureCase{"PictureWithoutEnd", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        // The endless body is sent chunked, so no length is declared that could
                        // end it.
                        r.framing = StandInResponse::Framing::Chunked;
                        r.endless = true;
                        f.Picture(r);
                        f.Services().httpSettings.maxBodyBytes = 1 << 20;
                    }, true, false},
        FailureCase{"PictureDeclaredPastTheCeiling", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        // A Content-Length of 2^40 bytes is refused from the header alone, before
                        // bar 2 moves.
                        r.headers.push_back({"Content-Length", std::to_string(std::int64_t{1} << 40)});
                        f.Picture(r);
                    }, false, false},
        FailureCase{"PageServerNeverAnswers", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        // SilentServer takes the connection but never answers; it is held in
                        // silent until the test ends.
                        f.silent = std::make_unique<test::SilentServer>();
                        f.Ui().link = Utf8ToString(f.silent->Origin() + "/watch?v=abc");
                    }, false, false},
        // A byte now and then keeps the stall limit from ever firing; the
        // limit on the whole request ends it.
        FailureCase{"PictureTrickles", [](DownloadCommand& t) {
                        auto& f = static_cast<DownloadFailures&>(t);
                        StandInResponse r = PictureAnswer(test::MakeJpeg(64, 36));
                        // One byte every 200 ms, with the request limit cut to 3 s.
                        r.trickle = std::chrono::milliseconds(200);
                        f.Picture(r);
                        f.Services().httpSettings.requestTimeout = std::chrono::seconds(3);
                    }, true, false},
        FailureCase{"PageCertificateExpired", [](DownloadCommand& t) {
                        // The page is served over TLS with an expired certificate, one for another
                        // host, or TLS 1.0 only; each fails before the picture is asked for.
                        static_cast<DownloadFailures&>(t).PageFrom({.certificate = HttpsStandIn::Certificate::Expired});
                    }, false, false},
        FailureCase{"PageCertificateForAnotherHost", [](DownloadCommand& t) {
                        static_cast<DownloadFailures&>(t).PageFrom({.certificate = HttpsStandIn::Certificate::WrongHost});
                    }, false, false},
        FailureCase{"PageServerOffersOnlyTls10", [](DownloadCommand& t) {
                        static_cast<DownloadFailures&>(t).PageFrom({.onlyTls10 = true});
                    }, false, false},
        FailureCase{"PictureCertificateUntrusted", [](DownloadCommand& t) {
                        // The page is fine, but the picture server's TLS is refused, so bar 2
                        // never moves.
                        static_cast<DownloadFailures&>(t).PictureFrom({.certificate = HttpsStandIn::Certificate::Untrusted});
                    }, false, false},
        FailureCase{"PictureServerOffersOnlyTls10", [](DownloadCommand& t) {
                        static_cast<DownloadFailures&>(t).PictureFrom({.onlyTls10 = true});
                    }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Links from the page that must never be opened: other schemes, and text that
// would change the request if it went out as written.
struct NeverOpenedCase {
    const char* name;
    const char* link;  // %ORIGIN%, %PORT% and %PICTURE% (a host path) are filled in
};

void PrintTo(const NeverOpenedCase& c, std::ostream* os) { *os << c.name; }

class ImageLinksNeverOpened : public DownloadCommand, public ::testing::WithParamInterface<NeverOpenedCase> {};

std::string Filled(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

TEST_P(ImageLinksNeverOpened, FailWithoutARequestOrAFile)
{
    // A real picture on disk, so that a file: link that were opened would save it.
    const std::string local = roots.Root() / "local.jpg";
    test::WriteWholeFile(local, picture);
    std::string link = Filled(GetParam().link, "%ORIGIN%", server.Origin());
    link = Filled(link, "%PORT%", std::to_string(server.Port()));
    link = Filled(link, "%PICTURE%", local);
    server.ServePage("/watch?v=abc", PageWith(link, "t"));

    Button1Click(ui, services);

    EXPECT_EQ(Tail(3), kFailureTail);
    EXPECT_EQ(server.ConnectionCount(), 1u);  // the page's only
    // No request may carry the marker text "Injected" that the rows plant.
    for (const std::string& request : server.RawRequests()) EXPECT_EQ(request.find("Injected"), std::string::npos) << request;
    // Nothing appears in the current folder, in particular no copy of local.jpg.
    EXPECT_TRUE(fs::is_empty(roots.CurrentFolder()));
    EXPECT_TRUE(ui.LastSuccessDownloaded.empty());
}

// Rows cover non-HTTP schemes aimed at the server's own port, and line breaks that would add a
// header or a second request. They also cover spaces, a tab, DEL, and the C1 next-line character
// written as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Links, ImageLinksNeverOpened,
    ::testing::Values(
        NeverOpenedCase{"FileLink", "file://%PICTURE%"},
        NeverOpenedCase{"FtpToTheStandIn", "ftp://127.0.0.1:%PORT%/vi/abc/maxresdefault.jpg"},
        NeverOpenedCase{"DictToTheStandIn", "dict://127.0.0.1:%PORT%/d:Injected"},
        NeverOpenedCase{"CrLfAddsAHeader", "%ORIGIN%/vi/abc/maxresdefault.jpg\r\nX-Injected: 1"},
        NeverOpenedCase{"LfAddsAHeader", "%ORIGIN%/vi/abc/maxresdefault.jpg\nX-Injected: 1"},
        NeverOpenedCase{"CrLfAddsARequest",
                        "%ORIGIN%/vi/abc/maxresdefault.jpg HTTP/1.1\r\nHost: x\r\n\r\nGET /Injected"},
        NeverOpenedCase{"SpaceInThePath", "%ORIGIN%/vi/abc/max resdefault.jpg"},
        NeverOpenedCase{"LeadingSpace", " %ORIGIN%/vi/abc/maxresdefault.jpg"},
        NeverOpenedCase{"TabInThePath", "%ORIGIN%/vi/abc/\tmaxresdefault.jpg"},
        NeverOpenedCase{"DeleteCharacter", "%ORIGIN%/vi/abc/maxresdefault.jpg\x7F"},
        NeverOpenedCase{"NextLineC1Control", "%ORIGIN%/vi/abc/maxresdefault.jpg\xC2\x85X-Injected: 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Titles that a file system would take as a path, a device or no name at all.
struct TitleCase {
    const char* name;
    std::string title;
    const char* file;  // the name it is saved under; nullptr: the save fails
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

// Cut to the 255 a name takes on either system, with ".jpg".
const std::string kTenThousandCut = std::string(251, 'x') + ".jpg";

class HostileTitles : public DownloadCommand, public ::testing::WithParamInterface<TitleCase> {};

// Every file and folder below the folder, as relative generic paths, so any entry written or
// removed elsewhere in it shows as a difference.
std::set<std::string> EverythingBelow(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).generic_string());
    return names;
}

TEST_P(HostileTitles, StayAPlainNameInTheTargetFolder)
{
    ServeWatchPage(GetParam().title, "/vi/abc/maxresdefault.jpg");
    ui.checkBox1 = true;
    // A snapshot of the whole sandbox root, so a save anywhere outside the target folder is
    // caught.
    const std::set<std::string> before = EverythingBelow(roots.Root().Path());

    Button1Click(ui, services);

    std::set<std::string> expected = before;
    if (GetParam().file) {
        EXPECT_EQ(ui.stateCaption, u"Currently: Finished Download Sucessfully");
        EXPECT_EQ(ui.LastSuccessDownloaded, Utf8ToString(GetParam().file));
        EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(GetParam().file)), picture);
        // The current folder is "cwd" under the sandbox root, so the one new entry is cwd/
        // followed by the file name.
        expected.insert(std::string("cwd/") + GetParam().file);
    } else {
        EXPECT_EQ(Tail(3), kFailureTail);
        EXPECT_TRUE(ui.LastSuccessDownloaded.empty());
    }
    EXPECT_EQ(EverythingBelow(roots.Root().Path()), expected);
}

// Separators become underscores, and device names get a leading underscore in any case and with
// extensions. Control characters become underscores, an empty title saves as ".jpg", and 10000
// characters are cut to 251 plus ".jpg".
INSTANTIATE_TEST_SUITE_P(
    Titles, HostileTitles,
    ::testing::Values(
        TitleCase{"ParentFolders", "../../x", ".._.._x.jpg"},
        TitleCase{"BackslashParents", "..\\..\\x", ".._.._x.jpg"},
        TitleCase{"AbsolutePath", "/etc/x", "_etc_x.jpg"},
        TitleCase{"DeviceName", "CON", "_CON.jpg"},
        TitleCase{"DeviceNameAnyCase", "cOm7", "_cOm7.jpg"},
        TitleCase{"DeviceNameWithExtension", "aux.txt", "_aux.txt.jpg"},
        TitleCase{"DeviceNameWithExtensionAnyCase", "Lpt1.tar.gz", "_Lpt1.tar.gz.jpg"},
        TitleCase{"ControlCharacters", "a\x01" "b\tc\x1F", "a_b_c_.jpg"},
        TitleCase{"Empty", "", ".jpg"},
        TitleCase{"TenThousandCharacters", std::string(10000, 'x'), kTenThousandCut.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

// Disks that refuse the save. The title names the picture, and an earlier
// picture of that name lies in the target folder.
struct DiskCase {
    const char* name;
    bool downloads;  // the target is the Downloads folder, else the current folder
    /// Breaks the target folder; what it returns lives through the run. Sets
    /// `skip` where the machine cannot do it.
    std::shared_ptr<void> (*arrange)(const std::string& folder, std::string& skip);
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class DiskFaults : public DownloadCommand, public ::testing::WithParamInterface<DiskCase> {};

constexpr char kEarlierPicture[] = "the earlier picture";

// A small file system over the folder, holding the earlier picture and filled
// to the last byte.
std::shared_ptr<void> FullDisk(const std::string& folder, std::string& skip)
{
    // Wraps test::FullDisk to fit the arrange signature, with the earlier picture's name and
    // contents.
    return test::FullDisk(folder, "My video.jpg", kEarlierPicture, skip);
}

TEST_P(DiskFaults, KeepTheEarlierPictureAndLeaveNoPartialFile)
{
    const DiskCase& c = GetParam();
    MakeDownloadsFolder();
    const std::string folder = c.downloads ? roots.UserHome("ann") + "/Downloads" : roots.CurrentFolder();
    test::WriteWholeFile(folder + "/My video.jpg", kEarlierPicture);
    server.ServeBytes("/vi/abc/maxresdefault.jpg", test::MakeJpeg(640, 360));
    ui.checkBox1 = true;
    ui.checkBox3 = c.downloads;
    std::string skip;
    // The returned handle keeps the fault in place until the test ends.
    std::shared_ptr<void> broken = c.arrange(folder, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    // Taken after breaking the folder, so the check is that the run adds or removes nothing in it.
    const std::set<std::string> before = EverythingBelow(folder);

    Button1Click(ui, services);

    EXPECT_EQ(Tail(3), kFailureTail);
    EXPECT_EQ(test::ReadWholeFile(folder + "/My video.jpg"), kEarlierPicture);
    EXPECT_EQ(EverythingBelow(folder), before);
    EXPECT_TRUE(ui.LastSuccessDownloaded.empty());
    // There was no earlier success in this fixture, so speedButton3 must still be off.
    EXPECT_FALSE(ui.speedButton3);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, DiskFaults,
    ::testing::Values(
        DiskCase{"ReadOnlyCurrentFolder", false, [](const std::string& f, std::string& skip) { return test::Protect(f, skip); }},
        DiskCase{"ReadOnlyDownloadsFolder", true, [](const std::string& f, std::string& skip) { return test::Protect(f, skip); }},
        DiskCase{"ReadOnlyEarlierPicture", false,
                 [](const std::string& f, std::string& skip) { return test::Protect(f + "/My video.jpg", skip); }},
        DiskCase{"FullDisk", true, FullDisk}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadCommand, UntrustedCertificateFailsThePage)
{
    // A TLS server with an untrusted certificate serves the page; the main server, which holds the
    // picture, must see no request at all.
    HttpsStandIn untrusted({.tls = true, .certificate = HttpsStandIn::Certificate::Untrusted});
    untrusted.ServePage("/watch?v=abc", PageWith(server.Origin() + "/vi/abc/maxresdefault.jpg", "t"));
    ui.link = Utf8ToString(untrusted.Origin() + "/watch?v=abc");
    Button1Click(ui, services);
    EXPECT_EQ(Tail(3), kFailureTail);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(DownloadCommand, TitleCannotSteerTheSaveOutOfTheFolder)
{
    // A title from the page is made a plain name inside the target folder.
    ServeWatchPage("../../escaped", "/vi/abc/maxresdefault.jpg");
    ui.checkBox1 = true;
    Button1Click(ui, services);
    EXPECT_EQ(ui.LastSuccessDownloaded, u".._.._escaped.jpg");
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder(".._.._escaped.jpg")));
    // Nothing named escaped.jpg may appear at the sandbox root.
    EXPECT_FALSE(test::HostFileExists(roots.Root() / "escaped.jpg"));
}

}  // namespace
}  // namespace quillane
