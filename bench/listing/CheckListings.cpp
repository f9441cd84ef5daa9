// Reads captured listings with the listing reader and compares what it finds
// with what each listing's videos.json says it holds.
//   check_listings FOLDER     (FOLDER holds one folder per listing: page.html,
//                              continuations.json, videos.json)
// Prints one line per listing and each difference; exit status 1 when any.

#include "retrieval/ChannelPicture.h"
#include "retrieval/ListingReader.h"
#include "platform/Errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Reads a file whole as bytes; a missing file gives an empty string, which nlohmann::json::parse
// then rejects by throwing.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Maps a listed kind to the spelling videos.json uses; every kind other than Short and Live reads
// as video.
const char* KindName(quillane::ListedKind kind)
{
    switch (kind) {
    case quillane::ListedKind::Short: return "short";
    case quillane::ListedKind::Live: return "live";
    default: return "video";
    }
}

// A key that is absent or not a string reads as empty, so it compares equal to an empty reading.
std::string OrEmpty(const nlohmann::json& j, const char* key)
{
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// Reads one captured listing, compares it field by field with videos.json, prints a summary and
// returns the number of differences. JSON that fails to parse throws out of it, while a reader
// exception becomes the alert compared with the expected one.
int Check(const std::filesystem::path& folder)
{
    using namespace quillane;
    const nlohmann::json expected = nlohmann::json::parse(ReadAll(folder / "videos.json"));
    const nlohmann::json answers = nlohmann::json::parse(ReadAll(folder / "continuations.json"));
    int differences = 0;
    auto differ = [&](const std::string& what) {
        ++differences;
        std::cout << "  differs: " << what << "\n";
    };

    std::string alert;
    bool beyond = false;
    std::size_t pages = 0;
    ListingPage page;
    // Each video once, in the listing's order, as a reader hands them out.
    std::vector<ListedVideo> got;
    std::set<std::string> seen, requested;
    std::size_t notUnderstood = 0;
    // Videos already seen are dropped, so a part that repeats an earlier video neither shifts the
    // order nor counts twice; not-understood counts are summed over every part.
    const auto take = [&](const ListingPart& part) {
        notUnderstood += part.notUnderstood;
        for (const ListedVideo& video : part.videos)
            if (seen.insert(video.id).second) got.push_back(video);
    };
    try {
        // The first page counts before it is read, so a page whose reading throws still counts as
        // one.
        ++pages;
        page = ReadListingPage(ReadAll(folder / "page.html"));
        take(page.first);
        // The loop ends on an empty token or one already requested, so answers that point back at
        // an earlier token cannot loop forever.
        for (std::string token = page.first.continuation; !token.empty() && requested.insert(token).second;) {
            if (!answers.contains(token)) {
                // The capture stops here; the listing itself goes on.
                beyond = true;
                break;
            }
            ++pages;
            const ListingPart part = ReadContinuationAnswer(answers[token].dump());
            take(part);
            token = part.continuation;
        }
    } catch (const Exception& e) {
        // An exception stops reading where it happened; the videos taken so far are still
        // compared.
        alert = e.what();
    }
    if (notUnderstood > 0) differ(std::to_string(notUnderstood) + " items not understood");

    const auto& want = expected["videos"];
    std::size_t unavailable = 0, same = 0;
    // Runs to the longer list so surplus on either side is reported once per video; position i
    // must hold the same video on both sides.
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        if (i >= want.size()) { differ("extra video " + got[i].id); continue; }
        if (i >= got.size()) { differ("missing video " + want[i]["id"].get<std::string>()); continue; }
        const std::string title = got[i].title;
        bool ok = true;
        if (got[i].id != want[i]["id"]) { differ("#" + std::to_string(i) + " id " + got[i].id + " vs " + want[i]["id"].get<std::string>()); ok = false; }
        if (title != want[i]["title"]) { differ("#" + std::to_string(i) + " title \"" + title + "\" vs " + want[i]["title"].dump()); ok = false; }
        if (KindName(got[i].kind) != want[i]["kind"]) { differ("#" + std::to_string(i) + " kind " + KindName(got[i].kind)); ok = false; }
        // unavailable must be the opposite of playable, with playable taken as true when absent,
        // so equal values mean a mismatch.
        if (got[i].unavailable == want[i].value("playable", true)) { differ("#" + std::to_string(i) + " availability"); ok = false; }
        unavailable += got[i].unavailable;
        same += ok;
    }
    const std::string title = page.title;
    if (title != OrEmpty(expected, "title")) differ("title \"" + title + "\" vs " + expected["title"].dump());
    if (page.playlistId != OrEmpty(expected, "playlist_id")) differ("playlist id " + page.playlistId);
    if (page.channelId != OrEmpty(expected, "channel_id")) differ("channel id " + page.channelId);
    if (page.handle != OrEmpty(expected, "handle")) differ("handle " + page.handle);
    // Only the first expected alert is compared; an empty alerts list means the reading should not
    // have thrown.
    const std::string wantAlert = expected["alerts"].empty() ? "" : expected["alerts"][0].get<std::string>();
    if (alert != wantAlert) differ("error \"" + alert + "\" vs \"" + wantAlert + "\"");
    // pages counts the first page plus each continuation answered from the capture, never a token
    // beyond it.
    if (static_cast<int>(pages) != expected["pages"].get<int>()) differ("pages " + std::to_string(pages));

    // The page's reading alone, median of five.
    const std::string html = ReadAll(folder / "page.html");
    std::vector<double> times;
    // Five runs sorted so that times[2] is the median; exceptions are swallowed and the result
    // discarded, since only the time is wanted.
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        try {
            ListingPage again = ReadListingPage(html);
        } catch (const Exception&) {
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());

    std::cout << folder.filename().string() << " (" << html.size() << " bytes, read in " << times[2] << " ms): " << got.size() << " videos (" << same << " of " << want.size()
              << " alike in id, title, kind, place), " << unavailable << " unavailable, " << pages
              << " pages (" << expected["pages"] << ")" << (beyond ? ", a token beyond the capture" : "") << ", title \"" << title << "\", playlist \"" << page.playlistId
              << "\", channel \"" << page.channelId << "\", handle \"" << page.handle << "\", client "
              << page.client.name << " " << page.client.version << ", error \"" << alert << "\": "
              << (differences ? "DIFFERS" : "same") << "\n";
    // A channel's own pictures, as --size avatar and banner would ask for them.
    for (const auto& [name, named] : {std::pair{"avatar", &page.avatar}, std::pair{"banner", &page.banner}}) {
        // Pictures are reported only for a channel listing; with no channel id nothing is printed.
        if (page.channelId.empty()) break;
        const ChannelPictureChoice choice = ChooseChannelPicture(*named);
        std::cout << "  " << name << ": " << named->size() << " named, " << choice.leftOut << " left out";
        if (!choice.named.empty())
            std::cout << ", largest " << choice.named.front().width << "x" << choice.named.front().height
                      << ", as uploaded " << choice.asUploaded.value_or("(none)");
        std::cout << "\n";
    }
    return differences;
}

}  // namespace

// Checks every subfolder holding videos.json in sorted path order, so output is stable; folders
// without it are skipped, usage errors exit 2, and any difference exits 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: check_listings FOLDER\n";
        return 2;
    }
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / "videos.json")) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    int differences = 0;
    for (const auto& folder : folders) differences += Check(folder);
    return differences ? 1 : 0;
}
