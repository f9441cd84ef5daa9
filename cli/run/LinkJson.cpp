/*
 * Builds the one-line JSON object that quillane-get --json prints for a link, from its plan and
 * the download's outcome. Fields go in a fixed order, and each is null when the part of the run it
 * describes did not happen. The title and picture link are held as UTF-16 text, so PageTextJson
 * writes them and they are added as raw JSON.
 */
#include "LinkJson.h"

#include "platform/JsonText.h"

namespace quillane {

namespace {

// Gives a present text as a JSON string written from its UTF-16, and an absent one as the bare
// literal null, because Raw takes the value already in JSON form.
std::string PageTextJson(const std::optional<String>& text)
{
    return text ? JsonStringOfUtf16(*text) : "null";
}

}  // namespace

std::string LinkJson(const LinkPlan& plan, const DownloadOutcome& o, bool ok, const std::string& file,
                     const std::string& error, int retries, bool skipped, bool unavailable)
{
    JsonObject json;
    // Null for a video's link, so the channel-only fields below are left out entirely rather than
    // written as null.
    const ChannelPlace* channel = plan.channel ? &*plan.channel : nullptr;
    json.Add("link", plan.link);
    // A channel whose page was not read has neither name nor id.
    json.Add("id", channel ? NullIfEmpty(channel->id) : plan.id);
    json.Add("page", plan.page);
    if (channel) {
        json.Add("kind", ChannelPictureName(channel->kind)).Add("channel", NullIfEmpty(channel->title));
        json.Add("channel_id", NullIfEmpty(channel->id));
    }
    json.Add("playlist", plan.listing ? std::optional<std::string>(plan.listing->title) : std::nullopt);
    json.Add("playlist_index", plan.listing ? std::optional<std::size_t>(plan.listing->index) : std::nullopt);
    json.Add("size", o.thumbnailLink ? std::optional<std::string>(SizeName(plan, o.thumbnailLink)) : std::nullopt);
    // Known only once a file was saved from a known link: with asUploaded set and the largest
    // saved after a 4xx on it, the links differ and this is false.
    if (channel)
        json.Add("as_uploaded", o.file && o.thumbnailLink ? std::optional<bool>(o.thumbnailLink == channel->asUploaded)
                                                          : std::nullopt);
    json.Add("ok", ok).Add("file", o.file ? std::optional<std::string>(file) : std::nullopt);
    json.Raw("title", PageTextJson(o.title ? std::optional<String>(o.title->Written()) : std::nullopt));
    json.Raw("thumbnail_link", PageTextJson(o.thumbnailLink));
    json.Add("bytes", o.file ? std::optional<std::size_t>(o.bytes) : std::nullopt);
    json.Add("skipped", skipped).Add("unavailable", unavailable).Add("retries", retries);
    // On success the error is null even when the error text given is not empty.
    json.Add("error", ok ? std::nullopt : std::optional<std::string>(error));
    return json.Text();
}

}  // namespace quillane
