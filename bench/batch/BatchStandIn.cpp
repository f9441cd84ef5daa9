// The video service for the batch rows: many videos from one stand-in, in a
// process of its own.
//
//   bench-batch-standin COUNT PAGE_BYTES PICTURE_BYTES FOLDER [close]
//
// Writes the stand-in's authority to FOLDER/ca.pem and COUNT links, one a
// line, to FOLDER/links.txt, and the same videos' ids, one a line, to
// FOLDER/ids.txt; then prints "ready" and serves until its standard input
// closes, when it prints the requests and connections it served to standard
// error. Video <id> (v0000000001 ...) has a watch page of PAGE_BYTES whose og
// tags, at its very end, link its own picture and name its own title; all
// pictures are the same thumbnail of PICTURE_BYTES.
//
// As the picture host, it has every size of a video that is no Short
// (/vi/<id>/<size>.jpg, the largest the thumbnail above, and
// /vi_webp/<id>/<size>.webp; no oardefault), except that video nomaxres000,
// an older upload, lacks maxresdefault and hq720: those answer 404 with a
// grey JPEG, as the real host does. As the short-link host, /<id>?si=... answers
// with a redirect to the watch page. Video ratelimited's page answers 429
// with "Retry-After: 1" to every second request. Every picture of a video
// whose id begins with "endless" (endless0001 ...) is a body without end,
// declared with no length, for the memory a run holds against such answers.
// As the page host, it has the playlist PLbench (/playlist?list=PLbench) of
// the first 150 videos (fewer when COUNT is smaller), 100 on its page and the
// rest in the answer to one continuation request. Two more playlists are
// made part by part as they are asked for, in the form the service has sent
// since June 2026 (lockups in the item section, a continuationItemViewModel
// at each part's end), so that the stand-in never holds one whole:
//   - PLhuge, 200,000 videos h0000000001 ..., 1000 on its page and 1000 in
//     each of 199 continuation answers;
//   - PLfour, 400 videos f0000000001 ..., 100 on its page and 100 in each of
//     3 continuation answers, each answered 300 ms after its request, as a
//     slow service would; its pictures are answered at once.
// For every request of PLfour's page it notes, in seconds since the epoch,
// when the request came in, when the first picture of one of its videos was
// asked for after it, and when its last part was answered; these follow the
// counts on standard error, one line a request: "PLfour PAGE FIRST LAST"
// (FIRST and LAST "-" where none came).
// Connections are kept alive, as the video service does, unless "close" is
// given: then every connection carries one request.
#include "Inputs.h"

#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"
#include "support/TestPictures.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A playlist made part by part when asked for: its videos are <letter> and
// ten digits, numbered from 1; part p (1-based) holds videos
// (p - 1) * perPart + 1 to p * perPart, and continues to part p + 1 by the
// token "<id>-<p + 1>".
struct MadeListing {
    std::string id;
    char letter;
    int parts;
    int perPart;
    std::chrono::milliseconds answerDelay;
};

const MadeListing kMadeListings[] = {
    {"PLhuge", 'h', 200, 1000, std::chrono::milliseconds(0)},
    {"PLfour", 'f', 4, 100, std::chrono::milliseconds(300)},
};

std::string MadeId(char letter, int n)
{
    char id[16];
    std::snprintf(id, sizeof id, "%c%010d", letter, n);
    return id;
}

// The items of one part: its lockups, then the continuation unless it is the last.
std::string MadeItems(const MadeListing& listing, int part)
{
    std::string items;
    items.reserve(static_cast<std::size_t>(listing.perPart) * 340 + 256);
    for (int n = (part - 1) * listing.perPart + 1; n <= part * listing.perPart; ++n) {
        const std::string id = MadeId(listing.letter, n);
        if (!items.empty()) items += ',';
        items += R"({"lockupViewModel":{"contentImage":{"thumbnailViewModel":{"image":{"sources":[{"url":"https://i.ytimg.com/vi/)";
        items += id;
        items += R"(/hqdefault.jpg","width":168,"height":94}]}}},"metadata":{"lockupMetadataViewModel":{"title":{"content":"Made video )";
        items += id;
        items += R"("}}},"contentId":")";
        items += id;
        items += R"(","contentType":"LOCKUP_CONTENT_TYPE_VIDEO"}})";
    }
    if (part < listing.parts)
        items += R"(,{"continuationItemViewModel":{"continuationCommand":{"innertubeCommand":{"commandMetadata":{"webCommandMetadata":{"sendPost":true,"apiUrl":"/youtubei/v1/browse"}},"continuationCommand":{"token":")" +
                 listing.id + "-" + std::to_string(part + 1) + R"(","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}}})";
    return items;
}

std::string MadePage(const MadeListing& listing)
{
    return quillane::test::ListingHtml(
        R"({"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[)" +
        MadeItems(listing, 1) +
        R"(]}}]}}}}]}},"metadata":{"playlistMetadataRenderer":{"title":"Made playlist )" + listing.id +
        R"("}},"microformat":{"microformatDataRenderer":{"urlCanonical":"http://www.youtube.com/playlist?list=)" +
        listing.id + R"("}}})");
}

std::string MadeAnswer(const MadeListing& listing, int part)
{
    return R"({"onResponseReceivedActions":[{"appendContinuationItemsAction":{"continuationItems":[)" +
           MadeItems(listing, part) + "]}}]}";
}

// The listing and part a continuation token names, if it is one of a made listing.
std::optional<std::pair<const MadeListing*, int>> MadePart(const std::string& token)
{
    for (const MadeListing& listing : kMadeListings) {
        if (token.size() <= listing.id.size() + 1 || token.compare(0, listing.id.size(), listing.id) != 0 ||
            token[listing.id.size()] != '-')
            continue;
        const std::string number = token.substr(listing.id.size() + 1);
        if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 6) return std::nullopt;
        const int part = std::atoi(number.c_str());
        if (part < 2 || part > listing.parts) return std::nullopt;
        return std::pair{&listing, part};
    }
    return std::nullopt;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The times of one request of PLfour's page and what followed it.
struct FourRun {
    double page = 0;
    std::optional<double> firstPicture, lastPart;
};

}  // namespace

int main(int argc, char** argv)
{
    using namespace quillane::bench;
    using quillane::test::HttpsStandIn;
    using quillane::test::StandInResponse;
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "close")) {
        std::fprintf(stderr, "usage: %s COUNT PAGE_BYTES PICTURE_BYTES FOLDER [close]\n", argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const std::size_t pageBytes = std::strtoull(argv[2], nullptr, 10);
    const std::size_t pictureBytes = std::strtoull(argv[3], nullptr, 10);
    const std::string folder = argv[4];
    if (count < 1 || count > 9999) {
        std::fprintf(stderr, "COUNT is 1 to 9999\n");
        return 2;
    }

    // Before the stand-in, whose threads note into them until it is gone.
    std::mutex fourMutex;
    std::vector<FourRun> fourRuns;

    HttpsStandIn::Options options;
    options.keepAlive = argc == 5;
    HttpsStandIn standIn(options);
    std::ofstream(folder + "/ca.pem") << HttpsStandIn::CaPem();

    // One page for every video: the id "v0000000000" is written over where it stands.
    const std::string placeholder = "v0000000000";
    const std::string page = MakePage(pageBytes, PageEncoding::Utf8,
                                      standIn.Origin() + "/vi/" + placeholder + "/maxresdefault.jpg",
                                      "Bench video " + placeholder);
    std::vector<std::size_t> slots;
    for (std::size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at + 1))
        slots.push_back(at);
    StandInResponse picture;
    picture.headers = {{"Content-Type", "image/jpeg"}};
    picture.body = PaddedJpeg(MakeThumbnail(1280, 720), pictureBytes);

    struct Size {
        std::string file;
        StandInResponse jpeg, webp;
    };
    std::vector<Size> sizes;
    for (const auto& [file, w, h] : {std::tuple{"maxresdefault", 1280, 720}, {"hq720", 1280, 720}, {"sddefault", 640, 480},
                                     {"hqdefault", 480, 360}, {"mqdefault", 320, 180}, {"default", 120, 90}}) {
        Size size{file, picture, {}};
        if (size.file != "maxresdefault") size.jpeg.body = MakeThumbnail(w, h);
        size.webp.headers = {{"Content-Type", "image/webp"}};
        size.webp.body = quillane::test::MakeWebpHeader(w, h, quillane::test::WebpChunk::Lossy);
        sizes.push_back(std::move(size));
    }
    StandInResponse grey;
    grey.statusLine = "HTTP/1.1 404 Not Found";
    grey.headers = {{"Content-Type", "image/jpeg"}};
    grey.body = MakeThumbnail(120, 90);
    std::atomic<int> limited{0};
    StandInResponse endless;
    endless.headers = {{"Content-Type", "image/jpeg"}};
    endless.body = std::string(64 * 1024, '\xFF');
    endless.framing = StandInResponse::Framing::ReadToClose;
    endless.endless = true;

    standIn.ServeOthers([&](const std::string& target) -> std::optional<StandInResponse> {
        const std::string watch = "/watch?v=";
        const auto endsWith = [&](const std::string& end) {
            return target.size() >= end.size() && target.compare(target.size() - end.size(), end.size(), end) == 0;
        };
        for (const MadeListing& listing : kMadeListings) {
            if (target != "/playlist?list=" + listing.id) continue;
            if (listing.id == "PLfour") {
                std::lock_guard lock(fourMutex);
                fourRuns.push_back({Now(), {}, {}});
            }
            StandInResponse r;
            r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            r.body = MadePage(listing);
            return r;
        }
        if (target.rfind("/vi/f", 0) == 0 || target.rfind("/vi_webp/f", 0) == 0) {
            std::lock_guard lock(fourMutex);
            if (!fourRuns.empty() && !fourRuns.back().firstPicture) fourRuns.back().firstPicture = Now();
        }
        if (target.rfind("/vi/endless", 0) == 0 || target.rfind("/vi_webp/endless", 0) == 0) return endless;
        for (const Size& size : sizes) {
            const bool jpeg = target.rfind("/vi/", 0) == 0 && endsWith("/" + size.file + ".jpg");
            const bool webp = target.rfind("/vi_webp/", 0) == 0 && endsWith("/" + size.file + ".webp");
            if (jpeg && (size.file == "maxresdefault" || size.file == "hq720") &&
                target.find("/nomaxres000/") != std::string::npos)
                return grey;
            if (jpeg) return size.jpeg;
            if (webp) return size.webp;
        }
        if (target.rfind("/vi", 0) == 0) return std::nullopt;
        if (target.size() > 13 && target[12] == '?' && target.rfind(watch, 0) != 0) {
            StandInResponse redirect;
            redirect.statusLine = "HTTP/1.1 303 See Other";
            redirect.headers = {{"Location", standIn.Origin() + watch + target.substr(1, 11) + "&feature=youtu.be"}};
            return redirect;
        }
        if (target == watch + "ratelimited" && limited++ % 2 == 0) {
            StandInResponse busy;
            busy.statusLine = "HTTP/1.1 429 Too Many Requests";
            busy.headers = {{"Retry-After", "1"}, {"Content-Type", "text/html"}};
            busy.body = "<html>slow down</html>";
            return busy;
        }
        if (target.rfind(watch, 0) != 0 || target.size() != watch.size() + placeholder.size()) return std::nullopt;
        StandInResponse r;
        r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        r.body = page;
        for (std::size_t at : slots) r.body.replace(at, placeholder.size(), target, watch.size(), placeholder.size());
        return r;
    });

    {
        std::vector<quillane::test::FixtureVideo> first, rest;
        for (int n = 1; n <= std::min(count, 150); ++n) {
            char id[16];
            std::snprintf(id, sizeof id, "v%010d", n);
            (n <= 100 ? first : rest).push_back({id, std::string("Bench video ") + id});
        }
        standIn.ServePage("/playlist?list=PLbench",
                          quillane::test::PlaylistPage("Bench playlist", "PLbench", first, rest.empty() ? "" : "REST"));
        const std::string restAnswer = quillane::test::ContinuationAnswer(rest, "");
        standIn.ServePost(quillane::test::kBrowseTarget, [&, restAnswer](const std::string& body) {
            StandInResponse r;
            r.headers = {{"Content-Type", "application/json; charset=UTF-8"}};
            const std::string key = "\"continuation\":\"";
            const std::size_t at = body.find(key);
            const std::size_t end = at == std::string::npos ? at : body.find('"', at + key.size());
            const std::string token = end == std::string::npos ? "" : body.substr(at + key.size(), end - at - key.size());
            if (token == "REST") {
                r.body = restAnswer;
            } else if (const auto made = MadePart(token)) {
                const auto [listing, part] = *made;
                r.body = MadeAnswer(*listing, part);
                r.stallBeforeAnswer = listing->answerDelay;
                if (listing->id == "PLfour" && part == listing->parts) {
                    // The answer goes out once its delay is over.
                    std::lock_guard lock(fourMutex);
                    if (!fourRuns.empty())
                        fourRuns.back().lastPart =
                            Now() + std::chrono::duration<double>(listing->answerDelay).count();
                }
            } else {
                r.statusLine = "HTTP/1.1 404 Not Found";
                r.headers.clear();
            }
            return r;
        });
    }
    {
        std::ofstream links(folder + "/links.txt");
        std::ofstream ids(folder + "/ids.txt");
        for (int n = 1; n <= count; ++n) {
            char id[16];
            std::snprintf(id, sizeof id, "v%010d", n);
            links << standIn.Origin() << "/watch?v=" << id << "\n";
            ids << id << "\n";
        }
    }

    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    std::cerr << standIn.RequestCount() << " requests over " << standIn.ConnectionCount() << " connections\n";
    std::lock_guard lock(fourMutex);
    for (const FourRun& run : fourRuns) {
        const auto time = [](const std::optional<double>& t) {
            char text[32] = "-";
            if (t) std::snprintf(text, sizeof text, "%.6f", *t);
            return std::string(text);
        };
        std::cerr << "PLfour " << time(run.page) << " " << time(run.firstPicture) << " " << time(run.lastPart) << "\n";
    }
    return 0;
}
