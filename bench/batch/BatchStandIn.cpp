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
// rest in the answer to one continuation request.
// Connections are kept alive, as the video service does, unless "close" is
// given: then every connection carries one request.
#include "Inputs.h"

#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"
#include "support/TestPictures.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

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
        quillane::test::ServeContinuations(standIn, {{"REST", quillane::test::ContinuationAnswer(rest, "")}});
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
    return 0;
}
