#include "ServicePages.h"

#include <cstddef>
#include <cstdio>

namespace quillane::test {

namespace {

// The title in the bytes the service sends: E2 80 99 is U+2019.
constexpr char kTitleUtf8[] = "Harbour Ferry at Dawn - It\xE2\x80\x99s Calm";
// The same id appears inside kWatchPagePicture, in the watch link and in both consent links, so a
// change here must be made there too.
constexpr char kVideoId[] = "Hf7_dAwn2Qc";

// Where the real pages put their tags: past half a megabyte of script in the
// head, with nearly as much data after them in the body.
constexpr std::size_t kHeadScriptBytes = 540 * 1024;
// Each padding loop stops only after a whole piece, so a section ends up to one piece longer than
// these targets.
constexpr std::size_t kBodyDataBytes = 470 * 1024;

// Titles of the other videos the body lists, raw UTF-8: letters of two bytes
// (ä, ü, Ō, no-break space), three (dashes, quotes, arrows, kana) and four
// (U+1F6A2).
const char* const kOtherTitles[] = {
    "F\xC3\xA4hre \xC3\xBC" "ber die F\xC3\xB6rde",
    "Stra\xC3\x9F" "e\xC2\xA0nach S\xC3\xBC" "den",
    "\xE2\x80\x9CNight shift\xE2\x80\x9D \xE2\x80\x93 the harbour",
    "\xC5\x8Csaka \xE2\x86\x92 K\xC5\x8D" "be by night ferry",
    "\xE6\xB8\xAF\xE3\x81\xAE\xE6\x9C\x9D",
    "Ferry \xF0\x9F\x9A\xA2 timelapse",
    "Deck tour, part 3",
};

// An id of eleven letters for the n-th other video.
std::string OtherId(unsigned n)
{
    // Holds "Ov" plus at least nine digits; even the largest unsigned value gives 12 characters
    // with the terminator, so snprintf never cuts it. For example, n = 42 gives "Ov000000042".
    char id[16];
    std::snprintf(id, sizeof id, "Ov%09u", n);
    return id;
}

// Script of the kind that opens a watch page's head, in pieces that differ by
// their number: ASCII only.
void AppendHeadScript(std::string& page, std::size_t bytes)
{
    // The target is counted from the page's current size, so `bytes` measures only what this call
    // appends.
    const std::size_t end = page.size() + bytes;
    for (unsigned n = 0; page.size() < end; ++n) {
        // Each piece carries its own number k, so no two pieces are the same text.
        const std::string k = std::to_string(n);
        page += "var f" + k + "=function(a,b){if(a.length<b.length&&b[0]<\"z\")return b;";
        // The C++ escapes leave a backslash before each quote in the page, so these og markers
        // never read as the real tags that come later.
        page += "var m='<meta property=\\\"og:image\\\" content=\\\"'+a+'\\\">';";
        page += "var t='<meta property=\\\"og:title\\\" content=\\\"'+b+'\\\">';";
        page += "return{key:\"k" + k + "\",value:m+t,ready:a.length>" + k + "};};\n";
    }
}

// Data about other videos, as the body's scripts hold it: titles beyond
// ASCII, and thumbnails on the picture host.
void AppendBodyData(std::string& page, std::size_t bytes, const std::string& pictureOrigin)
{
    const std::size_t end = page.size() + bytes;
    // Seven titles, cycled by n: the entry for n = 9 takes the title at index 2.
    const std::size_t titles = sizeof kOtherTitles / sizeof kOtherTitles[0];
    for (unsigned n = 0; page.size() < end; ++n) {
        const std::string id = OtherId(n);
        page += "{\"videoRenderer\":{\"videoId\":\"" + id + "\",\"thumbnail\":{\"thumbnails\":[{\"url\":\"" +
                pictureOrigin + "/vi/" + id + "/hqdefault.jpg?sqp=oaymwE\\u0026rs=AOn4\",\"width\":480,\"height\":360}]},";
        page += "\"title\":{\"runs\":[{\"text\":\"" + std::string(kOtherTitles[n % titles]) + "\"}]},";
        // View counts rise by seven per entry: n = 3 gives "1021 views".
        page += "\"viewCountText\":{\"simpleText\":\"" + std::to_string(1000 + n * 7) + " views\"}}},";
    }
}

}  // namespace

std::string WatchPage(const std::string& pictureOrigin)
{
    const std::string title = kTitleUtf8;
    const std::string watch = std::string("https://www.youtube.com/watch?v=") + kVideoId;
    const std::string picture = pictureOrigin + kWatchPagePicture;

    std::string page;
    // Reserves both padding targets plus 16 KiB for the fixed markup, so the string seldom grows
    // while being built.
    page.reserve(kHeadScriptBytes + kBodyDataBytes + 16 * 1024);
    page += "<!DOCTYPE html><html style=\"font-size: 10px;font-family: Roboto, Arial, sans-serif;\" lang=\"en\" "
            "system-icons typography><head>"
            "<script nonce=\"q7ZtK2\">'use strict';(function(){var w=window;w.ytcsi={start:Date.now()};})();</script>"
            "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"/>"
            "<meta http-equiv=\"origin-trial\" content=\"AqQ0b3JpZ2luLXRyaWFsLWZvci10ZXN0cy1vbmx5\"/>"
            "<script nonce=\"q7ZtK2\">";
    // The padding goes inside the script element opened just above it.
    AppendHeadScript(page, kHeadScriptBytes);
    page += "</script><link rel=\"canonical\" href=\"" + watch + "\">";
    // The title element adds " - YouTube", so it differs from the og:title value.
    page += "<title>" + title + " - YouTube</title>";
    // The head's tags after its script, as (attribute, its value, content).
    const struct {
        const char* attribute;
        const char* value;
        // A std::string member, so built values such as the watch link and the picture link can be
        // stored beside literals.
        std::string content;
    } tags[] = {
        {"name", "title", title},
        {"name", "description", "Crossing the bay before sunrise, from the first horn to the pier."},
        {"name", "keywords", "ferry, harbour, dawn, timelapse"},
        {"property", "og:site_name", "YouTube"},
        {"property", "og:url", watch},
        {"property", "og:title", title},
        {"property", "og:image", picture},
        {"property", "og:image:width", "1280"},
        {"property", "og:image:height", "720"},
        {"property", "og:description", "Crossing the bay before sunrise."},
        {"property", "og:type", "video.other"},
        {"property", "og:video:tag", "ferry"},
        {"property", "og:video:tag", "harbour"},
        {"name", "twitter:card", "player"},
        {"name", "twitter:title", title},
        {"name", "twitter:image", picture},
    };
    // og:video:tag appears twice and the title and picture each appear under three names, so a
    // reader meets repeated properties.
    for (const auto& tag : tags)
        page += std::string("<meta ") + tag.attribute + "=\"" + tag.value + "\" content=\"" + tag.content + "\">";
    page += "</head><body dir=\"ltr\"><script nonce=\"q7ZtK2\">var ytInitialData = {\"contents\":[";
    AppendBodyData(page, kBodyDataBytes, pictureOrigin);
    // Each data entry ends with a comma, so the closing "{}" keeps the array well-formed.
    page += "{}]};</script><div id=\"player\"></div></body></html>";
    return page;
}

// The form's continue value holds a plain watch link; the options link percent-encodes its '=' as
// %3D.
std::string ConsentPage()
{
    return "<!DOCTYPE html><html lang=\"de\" dir=\"ltr\"><head><style nonce=\"c0nS3nt\">\n"
           "body { font-family: Roboto, Arial, sans-serif; text-align: center; }\n"
           ".box { border: 1px solid #dadce0; border-radius: 8px; margin: 24px auto; max-width: 520px; }\n"
           "</style><title>Bevor Sie weiterschauen</title>"
           "<meta name=\"viewport\" content=\"initial-scale=1, width=device-width\"></head>"
           "<body><div class=\"box\"><h1>Bevor Sie weiterschauen</h1>"
           "<p>Wir verwenden Cookies und Daten, um Dienste bereitzustellen, Ausf\xC3\xA4lle zu beheben und "
           "Missbrauch abzuwehren. Unter \xE2\x80\x9E" "Weitere Optionen\xE2\x80\x9C k\xC3\xB6nnen Sie "
           "Ihre Auswahl jederzeit \xC3\xA4ndern.</p>"
           "<form action=\"https://consent.youtube.com/save\" method=\"POST\">"
           "<input type=\"hidden\" name=\"continue\" value=\"https://www.youtube.com/watch?v=" +
           std::string(kVideoId) +
           "\"><input type=\"hidden\" name=\"hl\" value=\"de\">"
           "<button type=\"submit\" name=\"set_ytc\" value=\"false\">Alle ablehnen</button>"
           "<button type=\"submit\" name=\"set_ytc\" value=\"true\">Alle akzeptieren</button></form>"
           "<a href=\"https://consent.youtube.com/d?continue=https://www.youtube.com/watch?v%3D" +
           std::string(kVideoId) + "\">Weitere Optionen</a></div></body></html>";
}

void ServeVideo(HttpsStandIn& on, const std::string& id, const std::string& title, const std::string& picture,
                std::chrono::milliseconds pictureDelay)
{
    // The picture path is derived from the id, and the page below names it under on.Origin().
    const std::string picturePath = "/vi/" + id + "/maxresdefault.jpg";
    StandInResponse r;
    r.headers = {{"Content-Type", "image/jpeg"}};
    r.body = picture;
    // The delay is passed as stallAfterHeaders, so the headers go out before the wait.
    r.stallAfterHeaders = pictureDelay;
    on.Serve(picturePath, r);
    on.ServePage("/watch?v=" + id, "<meta property=\"og:title\" content=\"" + title +
                                      "\"><meta property=\"og:image\" content=\"" + on.Origin() + picturePath + "\">");
}

}  // namespace quillane::test
