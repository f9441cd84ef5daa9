// The video service for the batch rows: many videos from one stand-in, in a
// process of its own.
//
//   bench-batch-standin COUNT PAGE_BYTES PICTURE_BYTES FOLDER [close]
//
// Writes the stand-in's authority to FOLDER/ca.pem and COUNT links, one a
// line, to FOLDER/links.txt; then prints "ready" and serves until its
// standard input closes, when it prints the requests and connections it
// served to standard error. Video <id> (v0001 ...) has a watch page of
// PAGE_BYTES whose og tags, at its very end, link its own picture and name
// its own title; all pictures are the same thumbnail of PICTURE_BYTES.
// Connections are kept alive, as the video service does, unless "close" is
// given: then every connection carries one request.
#include "Inputs.h"

#include "support/HttpsStandIn.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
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

    // One page for every video: the id "v0000" is written over where it stands.
    const std::string placeholder = "v0000";
    const std::string page = MakePage(pageBytes, PageEncoding::Utf8,
                                      standIn.Origin() + "/vi/" + placeholder + "/maxresdefault.jpg",
                                      "Bench video " + placeholder);
    std::vector<std::size_t> slots;
    for (std::size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at + 1))
        slots.push_back(at);
    StandInResponse picture;
    picture.headers = {{"Content-Type", "image/jpeg"}};
    picture.body = PaddedJpeg(MakeThumbnail(1280, 720), pictureBytes);

    standIn.ServeOthers([&](const std::string& target) -> std::optional<StandInResponse> {
        const std::string watch = "/watch?v=";
        if (target.rfind("/vi/", 0) == 0) return picture;
        if (target.rfind(watch, 0) != 0 || target.size() != watch.size() + placeholder.size()) return std::nullopt;
        StandInResponse r;
        r.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        r.body = page;
        for (std::size_t at : slots) r.body.replace(at, placeholder.size(), target, watch.size(), placeholder.size());
        return r;
    });

    {
        std::ofstream links(folder + "/links.txt");
        for (int n = 1; n <= count; ++n) {
            char id[16];
            std::snprintf(id, sizeof id, "v%04d", n);
            links << standIn.Origin() << "/watch?v=" << id << "\n";
        }
    }

    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    std::cerr << standIn.RequestCount() << " requests over " << standIn.ConnectionCount() << " connections\n";
    return 0;
}
