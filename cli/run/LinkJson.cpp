#include "LinkJson.h"

#include "platform/JsonText.h"

namespace quillane {

namespace {

std::string PageTextJson(const std::optional<String>& text)
{
    return text ? JsonStringOfUtf16(*text) : "null";
}

}  // namespace

std::string LinkJson(const LinkPlan& plan, const DownloadOutcome& o, bool ok, const std::string& file,
                     const std::string& error, int retries, bool skipped, bool unavailable)
{
    JsonObject json;
    json.Add("link", plan.link).Add("id", plan.id).Add("page", plan.page);
    json.Add("playlist", plan.listing ? std::optional<std::string>(plan.listing->title) : std::nullopt);
    json.Add("playlist_index", plan.listing ? std::optional<std::size_t>(plan.listing->index) : std::nullopt);
    json.Add("size", o.thumbnailLink ? std::optional<std::string>(SizeName(plan, o.thumbnailLink)) : std::nullopt);
    json.Add("ok", ok).Add("file", o.file ? std::optional<std::string>(file) : std::nullopt);
    json.Raw("title", PageTextJson(o.title ? std::optional<String>(o.title->Written()) : std::nullopt));
    json.Raw("thumbnail_link", PageTextJson(o.thumbnailLink));
    json.Add("bytes", o.file ? std::optional<std::size_t>(o.bytes) : std::nullopt);
    json.Add("skipped", skipped).Add("unavailable", unavailable).Add("retries", retries);
    json.Add("error", ok ? std::nullopt : std::optional<std::string>(error));
    return json.Text();
}

}  // namespace quillane
