// One Download run against a stand-in in another process, for peak-memory
// figures taken from outside (/usr/bin/time -v).
//
//   bench-memory-client quillane PAGE_LINK CA_FILE   the Download command
//   bench-memory-client floor PAGE_LINK CA_FILE      the same two fetches with
//                                                    libcurl, bodies dropped
//
// Both modes are one program, so the libraries mapped are the same and the
// difference of the two peaks is what holding and handling the bodies costs.
// The quillane mode saves into a temporary folder that it removes again.
#include "floor/Floors.h"

#include "retrieval/DownloadCommand.h"
#include "retrieval/Services.h"
#include "support/FakeWindow.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The floor drops the page, so it takes the picture link the stand-in is known
// to serve instead of cutting it out of the page.
std::string PictureLinkOf(const std::string& pageLink)
{
    const std::size_t path = pageLink.find('/', pageLink.find("://") + 3);
    return pageLink.substr(0, path) + "/vi/bench/maxresdefault.jpg";
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace quillane;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s quillane|floor PAGE_LINK CA_FILE\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string pageLink = argv[2];
    const std::string roots = ReadFile(argv[3]);

    if (mode == "floor") {
        bench::FetchOneAfterAnother({pageLink, PictureLinkOf(pageLink)}, roots, nullptr);
        return 0;
    }

    char folder[] = "/tmp/quillane-bench-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
    PlatformServices services;
    services.httpSettings.trustedRootsPem = roots;
    test::FakeWindow window;
    window.link = Utf8ToString(pageLink);
    Button1Click(window, services);
    std::remove(StringToUtf8(window.LastSuccessDownloaded).c_str());
    if (chdir("/") != 0 || rmdir(folder) != 0) return 1;
    if (window.stateCaption != u"Currently: Finished Download Sucessfully") {
        std::fprintf(stderr, "the Download command failed\n");
        return 1;
    }
    return 0;
}
