// The listing reader over arbitrary bytes (the first byte picks: 0 a page, 1
// a continuation answer, 2 a token for the request body; the rest is the
// input). Whatever the bytes, it fails only with the program's Exception;
// every video id it hands out passes IsVideoId and comes once; the ids of the
// listing and the client keep their characters; and a request body is one
// JSON object holding the token as given (for tokens in ASCII) beside the
// fixed client fields.

#include "FuzzSupport.h"
#include "cli/Listing.h"
#include "cli/VideoLink.h"
#include "platform/Errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace {

bool OnlyOf(std::string_view text, std::string_view extra)
{
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

void CheckPart(const quillane::ListingPart& part)
{
    std::set<std::string> ids;
    for (const quillane::ListedVideo& video : part.videos) {
        FUZZ_CHECK(quillane::IsVideoId(video.id));
        FUZZ_CHECK(ids.insert(video.id).second);
    }
}

void CheckState(const quillane::ListingPart& part)
{
    quillane::ListingState state(3);
    try {
        for (int i = 0; i < 4 && !state.Ended(); ++i) {
            state.Take(part);
            FUZZ_CHECK(!state.NextToken() || *state.NextToken() == part.continuation);
        }
    } catch (const quillane::Exception&) {
    }
    FUZZ_CHECK(state.Ended());
    FUZZ_CHECK(state.Videos().size() == part.videos.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::fuzz::ByteReader reader(data, size);
    const int mode = reader.Byte() % 3;
    const std::string_view input(reinterpret_cast<const char*>(reader.Rest()), reader.RestSize());

    if (mode == 2) {
        const std::string body = quillane::ContinuationBody({"WEB", "2.20250226.01.00"}, input);
        const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
        FUZZ_CHECK(parsed.is_object() && parsed.size() == 2);
        FUZZ_CHECK(parsed["context"]["client"]["clientName"] == "WEB");
        FUZZ_CHECK(parsed["context"]["client"]["hl"] == "en");
        FUZZ_CHECK(parsed["continuation"].is_string());
        if (std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            FUZZ_CHECK(parsed["continuation"] == input);
        return 0;
    }

    try {
        if (mode == 0) {
            const quillane::ListingPage page = quillane::ReadListingPage(input);
            CheckPart(page.first);
            CheckState(page.first);
            FUZZ_CHECK(page.playlistId.empty() || (page.playlistId.size() >= 2 && page.playlistId.size() <= 64 &&
                                                   OnlyOf(page.playlistId, "-_")));
            FUZZ_CHECK(page.channelId.empty() || (page.channelId.size() == 24 && OnlyOf(page.channelId, "-_")));
            FUZZ_CHECK(page.handle.empty() || (page.handle[0] == '@' && page.handle.find_first_of("/\\?#%& \n") ==
                                                                           std::string::npos));
            FUZZ_CHECK(page.client.name.size() <= 64 && OnlyOf(page.client.name, "._-"));
            FUZZ_CHECK(page.client.version.size() <= 64 && OnlyOf(page.client.version, "._-"));
            FUZZ_CHECK(page.client.name.empty() == page.client.version.empty());
        } else {
            const quillane::ListingPart part = quillane::ReadContinuationAnswer(input);
            CheckPart(part);
            CheckState(part);
        }
    } catch (const quillane::Exception&) {
    }
    return 0;
}
