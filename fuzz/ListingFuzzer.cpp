// The listing reader over arbitrary bytes (the first byte picks: 0 a page, 1
// a continuation answer, 2 a token for the request body; the rest is the
// input). Whatever the bytes, it fails only with the program's Exception;
// every video id it hands out passes IsVideoId, numbered in order; the ids of
// the listing, the client and the visitor keep their characters; and a request body is one
// JSON object holding the token as given (for tokens in ASCII) beside the
// fixed client fields.

#include "FuzzSupport.h"
#include "retrieval/ChannelPicture.h"
#include "retrieval/ListingReader.h"
#include "retrieval/VideoId.h"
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

// Ids are video ids; entries are numbered in order from 1, never beyond
// the part's count; a token is within its limit.
void CheckPart(const quillane::ListingPart& part)
{
    std::size_t last = 0;
    for (const quillane::ListedVideo& video : part.videos) {
        FUZZ_CHECK(quillane::IsVideoId(video.id));
        FUZZ_CHECK(video.entry > last && video.entry <= part.entries);
        last = video.entry;
    }
    FUZZ_CHECK(part.continuation.size() <= quillane::kMaxTokenBytes);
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
            const quillane::ListingPage page = quillane::ReadListingPage(std::string(input));
            CheckPart(page.first);
            FUZZ_CHECK(page.playlistId.empty() || (page.playlistId.size() >= 2 && page.playlistId.size() <= 64 &&
                                                   OnlyOf(page.playlistId, "-_")));
            FUZZ_CHECK(page.channelId.empty() || (page.channelId.size() == 24 && OnlyOf(page.channelId, "-_")));
            FUZZ_CHECK(page.handle.empty() || (page.handle[0] == '@' && page.handle.find_first_of("/\\?#%& \n") ==
                                                                           std::string::npos));
            FUZZ_CHECK(page.client.name.size() <= 64 && OnlyOf(page.client.name, "._-"));
            FUZZ_CHECK(page.client.version.size() <= 64 && OnlyOf(page.client.version, "._-"));
            FUZZ_CHECK(page.client.name.empty() == page.client.version.empty());
            FUZZ_CHECK(page.visitorData.size() <= 512 && OnlyOf(page.visitorData, "_-=%"));
            for (const auto* named : {&page.avatar, &page.banner}) {
                FUZZ_CHECK(named->size() <= quillane::kMaxNamedPictures);
                // Only the picture hosts' links are asked for, each a link that opens as it is.
                const quillane::ChannelPictureChoice choice = quillane::ChooseChannelPicture(*named);
                FUZZ_CHECK(choice.named.size() + choice.leftOut <= named->size());
                for (const quillane::NamedPicture& picture : choice.named) {
                    const std::string_view link = picture.link;
                    FUZZ_CHECK(link.starts_with("https://yt3.googleusercontent.com/") ||
                               link.starts_with("https://yt3.ggpht.com/"));
                    FUZZ_CHECK(std::none_of(link.begin(), link.end(), [](char c) {
                        return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F ||
                               c == '"' || c == '\\' || c == '#';
                    }));
                }
                if (choice.asUploaded) {
                    FUZZ_CHECK(choice.asUploaded->ends_with("=s0"));
                    FUZZ_CHECK(choice.asUploaded->find('?') == std::string::npos);
                    FUZZ_CHECK(choice.named.front().link.starts_with(choice.asUploaded->substr(0, choice.asUploaded->size() - 3)));
                }
            }
        } else {
            const quillane::ListingPart part = quillane::ReadContinuationAnswer(std::string(input));
            CheckPart(part);
        }
    } catch (const quillane::Exception&) {
    }
    return 0;
}
