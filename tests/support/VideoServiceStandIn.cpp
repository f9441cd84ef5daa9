// The HTTPS stand-in of the video service as a program of its own, for test
// drivers that are no C++ (the end-to-end run under Wine).
//
//   video_service_standin FOLDER PICTURE ID=TITLE...
//
// Writes the stand-in's authority to FOLDER/ca.pem, then prints
// "origin https://localhost:<port>" and serves until its standard input
// closes. Each video ID has a watch page, /watch?v=ID, whose og:title is TITLE
// (UTF-8) and whose og:image is the stand-in's own /vi/ID/maxresdefault.jpg,
// which answers the bytes of the file PICTURE. Every other target answers 404.
// Each request is printed as "request <target>" when it has been read, before
// its answer, so that a driver can wait on it.
#include "support/HttpsStandIn.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    using quillane::test::HttpsStandIn;
    using quillane::test::StandInResponse;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FOLDER PICTURE ID=TITLE...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::ifstream pictureFile(argv[2], std::ios::binary);
    if (!pictureFile) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 2;
    }
    StandInResponse picture;
    picture.headers = {{"Content-Type", "image/jpeg"}};
    picture.body.assign(std::istreambuf_iterator<char>(pictureFile), std::istreambuf_iterator<char>());

    HttpsStandIn standIn;
    std::map<std::string, StandInResponse> answers;
    for (int n = 3; n < argc; ++n) {
        const std::string video = argv[n];
        const auto equals = video.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "%s: not ID=TITLE: %s\n", argv[0], argv[n]);
            return 2;
        }
        const std::string id = video.substr(0, equals);
        const std::string pictureTarget = "/vi/" + id + "/maxresdefault.jpg";
        StandInResponse page;
        page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        page.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                    "<meta property=\"og:title\" content=\"" + video.substr(equals + 1) + "\">"
                    "<meta property=\"og:image\" content=\"" + standIn.Origin() + pictureTarget + "\">"
                    "</head><body>video</body></html>";
        answers["/watch?v=" + id] = std::move(page);
        answers[pictureTarget] = picture;
    }
    std::ofstream(folder + "/ca.pem") << HttpsStandIn::CaPem();

    // Every target goes through the responder, the one place that sees each
    // request as it comes; the answers are read only once serving has begun.
    std::mutex printing;
    standIn.ServeOthers([&](const std::string& target) -> std::optional<StandInResponse> {
        {
            std::lock_guard lock(printing);
            std::cout << "request " << target << std::endl;
        }
        const auto found = answers.find(target);
        if (found == answers.end()) return std::nullopt;
        return found->second;
    });

    std::cout << "origin " << standIn.Origin() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
