// The listing reader over a playlist's page of 1.2 MB, shaped as the service
// sends one: half a megabyte of scripts and markup, most of it the first
// ytcfg.set block, then ytInitialData with 100 playlistVideoRenderers of about 6 KB each and
// the continuation of the list. Floor: one memmem pass over the bytes for
// "videoId":" that copies the 11 characters after each.
#include "retrieval/ListingReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

namespace quillane::bench {

namespace {

// The loop that adds scripts stops once the page reaches this many bytes, so the last block may
// run past it.
constexpr std::size_t kScriptBytes = 570 * 1024;
// The number of renderers in ytInitialData; the reader benchmark reports an error when it finds
// any other number of videos.
constexpr int kVideos = 100;

// n = 42 gives "bench100042", 11 characters, the length of a video id; substr keeps 11 should the
// number grow longer.
std::string IdOf(int n)
{
    std::string id = "bench" + std::to_string(100000 + n);
    return id.substr(0, 11);
}

// The marker "videoId":" appears six times in each renderer: once at its top, once in
// watchEndpoint and once in each of the four menu items. The floor's scan therefore collects 600
// ids for 100 videos.
std::string Renderer(int n, std::mt19937& random)
{
    const std::string id = IdOf(n);
    std::string thumbs;
    // Four thumbnails, each with its own width, separated by commas.
    for (int w : {168, 196, 246, 336}) {
        if (!thumbs.empty()) thumbs += ',';
        thumbs += R"({"url":"https://i.ytimg.com/vi/)" + id + R"(/hqdefault.jpg?sqp=-oaymwEbCKgBEF5IVfKriqkDDggBFQAAiEIYAXABwAEG\u0026rs=AOn4CLDR6WUIy0cdilPGZXQ3bBQ6gVEIXg","width":)" +
                  std::to_string(w) + R"(,"height":94})";
    }
    // One 120-character tracking string, drawn from a 64-character alphabet, fills every tracking
    // field of this renderer; it differs between renderers as the generator advances.
    std::string tracking(120, 'x');
    for (char& c : tracking) c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"[random() % 64];
    std::string menu;
    for (int i = 0; i < 4; ++i)
        menu += R"({"menuServiceItemRenderer":{"text":{"runs":[{"text":"Add to queue"}]},"icon":{"iconType":"ADD_TO_QUEUE_TAIL"},"serviceEndpoint":{"clickTrackingParams":")" +
                tracking + R"(","commandMetadata":{"webCommandMetadata":{"sendPost":true}},"signalServiceEndpoint":{"signal":"CLIENT_SIGNAL","actions":[{"clickTrackingParams":")" +
                tracking + R"(","addToPlaylistCommand":{"openMiniplayer":true,"videoId":")" + id +
                R"(","listType":"PLAYLIST_EDIT_LIST_TYPE_QUEUE","onCreateListCommand":{"clickTrackingParams":")" + tracking +
                R"("}}}]}},"trackingParams":")" + tracking + R"("}},)";
    // Removes the comma after the fourth menu item, keeping the items array valid JSON.
    menu.pop_back();
    return R"({"playlistVideoRenderer":{"videoId":")" + id + R"(","thumbnail":{"thumbnails":[)" + thumbs +
           R"(]},"title":{"runs":[{"text":"Bench video )" + std::to_string(n) +
           R"( \u2014 «official» {live}"}],"accessibility":{"accessibilityData":{"label":"Bench video 3 minutes, 7 seconds"}}},"index":{"simpleText":")" +
           std::to_string(n + 1) + R"("},"shortBylineText":{"runs":[{"text":"Bench channel","navigationEndpoint":{"browseEndpoint":{"browseId":"UCX2Pm1JoWF3chsVOR9e1hbQ","canonicalBaseUrl":"/channel/UCX2Pm1JoWF3chsVOR9e1hbQ"}}}]},"lengthText":{"simpleText":"3:07"},"navigationEndpoint":{"clickTrackingParams":")" +
           tracking + R"(","watchEndpoint":{"videoId":")" + id + R"(","playlistId":"PLbenchbenchbenchbenchbenchbenchbe","index":)" +
           std::to_string(n) + R"(}},"lengthSeconds":"187","trackingParams":")" + tracking +
           R"(","isPlayable":true,"menu":{"menuRenderer":{"items":[)" + menu +
           R"(]}},"thumbnailOverlays":[{"thumbnailOverlayTimeStatusRenderer":{"text":{"simpleText":"3:07"},"style":"DEFAULT"}}],"videoInfo":{"runs":[{"text":"266m views"},{"text":" \u2022 "},{"text":"11 months ago"}]}}})";
}

// Settings of the page's first configuration block, as many as make `bytes`.
void AddSettings(std::string& config, std::size_t bytes, std::mt19937& random)
{
    // The end is fixed before the loop, and the last setting may carry the block past it by one
    // entry.
    const std::size_t end = config.size() + bytes;
    for (int n = 0; config.size() < end; ++n) {
        config += "\"EXPERIMENT_FLAG_" + std::to_string(random()) + "\":";
        // The values cycle through four kinds (boolean, number, URL string, object), chosen by n %
        // 4.
        switch (n % 4) {
        case 0: config += "true,"; break;
        case 1: config += std::to_string(random() % 100000) + ","; break;
        case 2: config += "\"https://www.youtube.com/s/player/" + std::to_string(random()) + "/player_ias.vflset/en_US/base.js\","; break;
        default: config += "{\"enabled\":false,\"weights\":[0.25,0.5,1.0],\"name\":\"kevlar_" + std::to_string(random()) + "\"},";
        }
    }
}

std::string MakeListingPage()
{
    // A fixed seed makes every call build the same page.
    std::mt19937 random(7);
    // As on the service's pages: a first configuration block of 476 KB with
    // the client at 42 KB into it, other scripts up to 571 KB, then the data
    // of 620 KB and a last block that is JavaScript rather than JSON.
    std::string page = R"(<!DOCTYPE html><html lang="en"><head><script>window.ytplayer={}; ytcfg.set({"CLIENT_CANARY_STATE":"none",)";
    AddSettings(page, 42 * 1024, random);
    page += R"("INNERTUBE_CONTEXT":{"client":{"hl":"en","gl":"DE","clientName":"WEB","clientVersion":"2.20250226.01.00"}},"INNERTUBE_CLIENT_NAME":"WEB","INNERTUBE_CLIENT_VERSION":"2.20250226.01.00",)";
    AddSettings(page, 434 * 1024, random);
    page += R"("LAST":0});</script>)";
    // Each script block holds 200 random numbers; blocks are added until the page reaches
    // kScriptBytes.
    while (page.size() < kScriptBytes) {
        page += "<script>(function(){var a=[";
        for (int i = 0; i < 200; ++i) page += std::to_string(random() % 100000) + ",";
        page += "0];window.q=a.map(function(x){return x*2;});})();</script>\n";
    }
    page += R"(<script nonce="n">var ytInitialData = {"responseContext":{"serviceTrackingParams":[{"service":"GFEEDBACK","params":[{"key":"browse_id","value":"VLPLbenchbenchbenchbenchbenchbenchbe"}]}]},"contents":{"twoColumnBrowseResultsRenderer":{"tabs":[{"tabRenderer":{"selected":true,"content":{"sectionListRenderer":{"contents":[{"itemSectionRenderer":{"contents":[{"playlistVideoListRenderer":{"contents":[)";
    // Every renderer is followed by a comma, and the continuation item after the last one closes
    // the list.
    for (int n = 0; n < kVideos; ++n) page += Renderer(n, random) + ",";
    page += R"({"continuationItemRenderer":{"trigger":"CONTINUATION_TRIGGER_ON_ITEM_SHOWN","continuationEndpoint":{"continuationCommand":{"token":"4qmFsgKBARIkVkxQTG91bW41QklzVURlR0Yxdnk1TnlsZl9SSktuNWFMX25y","request":"CONTINUATION_REQUEST_TYPE_BROWSE"}}}}]}}]}}]}}}}]}},"metadata":{"playlistMetadataRenderer":{"title":"Bench playlist"}}};</script>)";
    page += R"(<script nonce="n">ytcfg.set({"CSI_SERVICE_NAME": 'youtube', "TIMING_INFO": {"GetPlayer_rid": '0x0fa8'}});</script></body></html>)";
    return page;
}

// Built once, on the first call, and shared by both benchmarks; the first call comes before the
// timed loop starts.
const std::string& Page()
{
    static const std::string page = MakeListingPage();
    return page;
}

void BM_Quillane_ListingPage(benchmark::State& state)
{
    const std::string& page = Page();
    for (auto _ : state) {
        ListingPage listing = ReadListingPage(page);
        if (listing.first.videos.size() != kVideos) state.SkipWithError("not every video found");
        benchmark::DoNotOptimize(listing);
    }
    // Counts the whole page once per iteration, so the two benchmarks report throughput on the
    // same basis.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
    state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_Quillane_ListingPage)->Unit(benchmark::kMillisecond);

void BM_Floor_ListingScan(benchmark::State& state)
{
    const std::string& page = Page();
    // The floor looks only for this marker and does no JSON reading.
    constexpr std::string_view kMarker = R"("videoId":")";
    for (auto _ : state) {
        std::vector<std::string> ids;
        const char* at = page.data();
        const char* end = page.data() + page.size();
        // memmem finds each match in turn, and the search goes on just past the marker.
        while (const void* found = memmem(at, end - at, kMarker.data(), kMarker.size())) {
            at = static_cast<const char*>(found) + kMarker.size();
            // Stops when fewer than 11 bytes follow the marker; otherwise it copies 11 bytes
            // without checking for a closing quote.
            if (end - at < 11) break;
            ids.emplace_back(at, 11);
        }
        benchmark::DoNotOptimize(ids);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Floor_ListingScan)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quillane::bench

// Supplies main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
