// Serves one page and one picture from the HTTPS stand-in, in a process of its
// own, so that a client measured beside it carries none of the bodies itself.
//
//   bench-standin PAGE_BYTES PICTURE_BYTES CA_FILE
//
// Writes the stand-in's authority to CA_FILE, prints the page link on one line
// and serves until its standard input closes. The page links the picture.
#include "Inputs.h"

#include "support/HttpsStandIn.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace quillane::bench;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PAGE_BYTES PICTURE_BYTES CA_FILE\n", argv[0]);
        return 2;
    }
    const std::size_t pageBytes = std::strtoull(argv[1], nullptr, 10);
    const std::size_t pictureBytes = std::strtoull(argv[2], nullptr, 10);

    quillane::test::HttpsStandIn standIn;
    std::ofstream(argv[3]) << quillane::test::HttpsStandIn::CaPem();
    const std::string pictureLink = standIn.Origin() + "/vi/bench/maxresdefault.jpg";
    standIn.ServePage("/watch?v=bench", MakePage(pageBytes, PageEncoding::Utf8, pictureLink, "Bench video"));
    standIn.ServeBytes("/vi/bench/maxresdefault.jpg", PaddedJpeg(MakeThumbnail(1280, 720), pictureBytes));

    std::cout << standIn.Origin() << "/watch?v=bench" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
