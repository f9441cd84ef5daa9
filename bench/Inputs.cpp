/*
 * Builds the benchmark inputs the same on every run, from fixed-seed std::mt19937 generators.
 * MakePage puts a fixed head and a tail carrying the og tags around filler words drawn at random,
 * trimmed so the page comes to exactly the size asked. MakeThumbnail encodes gradients with added
 * noise as a JPEG through test::EncodeJpeg at quality 85. PaddedJpeg pads a JPEG with zero bytes
 * up to a size.
 */
#include "Inputs.h"

#include "support/TestPictures.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

namespace quillane::bench {

namespace {

// The filler is drawn from these tokens, one chosen per piece.
const char* const kWords[] = {"ytInitialData", "videoId", "\"runs\":[{\"text\":", "thumbnail", "width", "height",
                              "playerResponse", "true", "false", "null", "clickTrackingParams", "0123456789"};

}  // namespace

std::string MakePage(std::size_t size, PageEncoding encoding, const std::string& imageLink, const std::string& title)
{
    const std::string head = "<!DOCTYPE html><html lang=\"en\"><head><title>" + title +
                             "</title><link rel=\"stylesheet\" href=\"/s/player.css\"></head><body><script>var data = {";
    const std::string tail = "};</script><meta property=\"og:image\" content=\"" + imageLink +
                             "\"><meta property=\"og:title\" content=\"" + title + "\"></body></html>";
    // The head and tail alone must fit in the size, or no page of that size can hold both tags.
    if (head.size() + tail.size() > size) throw std::invalid_argument("page too small for its tags");

    std::mt19937 random(20261216);
    std::string page;
    page.reserve(size);
    page += head;
    // Filling stops tail.size() bytes short of the size, so appending the tail makes the page
    // exactly size bytes long.
    const std::size_t fillTo = size - tail.size();
    while (page.size() < fillTo) {
        // Picks one of the 12 tokens; about one piece in 16 also gets a non-ASCII letter, and
        // about one in 4 ends with ", " rather than ":".
        std::string piece = kWords[random() % (sizeof kWords / sizeof kWords[0])];
        if (random() % 16 == 0) {
            // A letter outside ASCII: "é" in the page's own encoding.
            piece += encoding == PageEncoding::Utf8 ? "\xC3\xA9" : "\xE9";
        }
        piece += random() % 4 == 0 ? ", " : ":";
        // The last piece is cut to the room left: with 3 bytes to go, "width:" adds only "wid".
        page.append(piece, 0, std::min(piece.size(), fillTo - page.size()));
    }
    // A cut may have split a two-byte sequence at the end of the filler.
    if (encoding == PageEncoding::Utf8 && static_cast<unsigned char>(page.back()) == 0xC3) page.back() = ' ';
    page += tail;
    return page;
}

std::string MakeThumbnail(int w, int h)
{
    std::mt19937 random(1280720);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            // Noise runs from 0 to 14 and is added to each channel's gradient; blue gets it twice.
            const int noise = static_cast<int>(random() % 15);
            // x * 255 / w climbs from 0 to 254 across the row.
            p[0] = static_cast<unsigned char>((x * 255 / w + noise) & 0xFF);
            p[1] = static_cast<unsigned char>((y * 255 / h + noise) & 0xFF);
            p[2] = static_cast<unsigned char>(((x + y) * 127 / (w + h) + noise * 2) & 0xFF);
        }
    }
    return test::EncodeJpeg(w, h, pixels.data(), 85);
}

std::string PaddedJpeg(std::string jpeg, std::size_t size)
{
    // A JPEG already at or above the size is returned as it is, never shortened.
    if (jpeg.size() < size) jpeg.resize(size, '\0');
    return jpeg;
}

}  // namespace quillane::bench
