/*
 * Fetches each of a plan's thumbnail sizes and formats the results as aligned text lines or as one
 * JSON object. AskThumbnails pairs plan.sizes with plan.pictures by position and records the
 * status, byte count and pixel size of each. ThumbnailLines and ThumbnailJson only read those
 * answers.
 */
#include "ThumbnailList.h"

#include "cli/output/TerminalText.h"

#include "platform/JsonText.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quillane {

std::vector<ThumbnailAnswer> AskThumbnails(const LinkPlan& plan, NetworkServices& services)
{
    std::vector<ThumbnailAnswer> answers;
    // plan.pictures needs at least as many entries as plan.sizes, and a fresh client is made for
    // each size.
    for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
        ThumbnailAnswer answer;
        answer.size = plan.sizes[i];
        answer.link = StringToUtf8(plan.pictures[i]);
        try {
            std::unique_ptr<HttpClient> client = services.NewPictureClient();
            Bytes body;
            services.Fetch(*client, plan.pictures[i], body);
            answer.status = client->Status();
            answer.bytes = body.size();
            answer.pixels = PicturePixelSize(body);
        } catch (const EHTTPError& e) {
            answer.status = e.Status();
            answer.error = StringToUtf8(InnermostMessage(e));
            // A 404 or 410 means the size does not exist and is recorded without failing; other
            // HTTP errors fail the answer, and exceptions of other types leave this function.
            answer.failed = e.Status() != 404 && e.Status() != 410;
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

std::string ThumbnailLines(const LinkPlan& plan, const std::vector<ThumbnailAnswer>& answers)
{
    std::string text = MessageText(plan.link) + "\n";
    // Eight columns hold every --size name; a live video's names widen the
    // column for all its rows alike.
    int nameWidth = 8;
    // The name column is at least 8 wide and grows to the longest size name, the same width for
    // all rows.
    for (const ThumbnailAnswer& a : answers) nameWidth = std::max(nameWidth, static_cast<int>(std::strlen(a.size.name)));
    for (const ThumbnailAnswer& a : answers) {
        // A status of 0, no byte count or no pixel size prints as "-".
        const std::string status = a.status ? std::to_string(a.status) : "-";
        const std::string bytes = a.bytes ? std::to_string(*a.bytes) : "-";
        const std::string pixels =
            a.pixels ? std::to_string(a.pixels->width) + "x" + std::to_string(a.pixels->height) : "-";
        char line[128];
        // snprintf cuts the formatted columns to fit the 128-byte buffer, its terminator included.
        std::snprintf(line, sizeof line, "  %-*s %-4s %9s %10s  ", nameWidth, a.size.name, status.c_str(),
                      bytes.c_str(), pixels.c_str());
        text += line + MessageText(a.link);
        if (a.asUploaded) text += "  (as uploaded)";
        if (a.failed) text += "  failed: " + MessageText(a.error);
        text += "\n";
    }
    return text;
}

std::string ThumbnailJson(const LinkPlan& plan, const std::vector<ThumbnailAnswer>& answers, bool ok,
                          const std::string& error, int retries)
{
    std::vector<std::string> thumbnails;
    for (const ThumbnailAnswer& a : answers) {
        JsonObject thumbnail;
        thumbnail.Add("size", a.size.name).Add("link", a.link);
        thumbnail.Add("status", a.status ? std::optional<int>(a.status) : std::nullopt).Add("bytes", a.bytes);
        thumbnail.Add("width", a.pixels ? std::optional<int>(a.pixels->width) : std::nullopt);
        thumbnail.Add("height", a.pixels ? std::optional<int>(a.pixels->height) : std::nullopt);
        // as_uploaded appears only for a channel's plan.
        if (plan.channel) thumbnail.Add("as_uploaded", a.asUploaded);
        thumbnail.Add("error", NullIfEmpty(a.error));
        thumbnails.push_back(thumbnail.Text());
    }
    JsonObject json;
    json.Add("link", plan.link);
    // A channel whose page was not read has neither id nor name.
    if (plan.channel)
        json.Add("id", NullIfEmpty(plan.channel->id)).Add("channel", NullIfEmpty(plan.channel->title));
    else
        json.Add("id", plan.id);
    json.Add("ok", ok).Raw("thumbnails", JsonArray(thumbnails));
    // The error text is written only when ok is false, and null otherwise.
    json.Add("retries", retries).Add("error", ok ? std::nullopt : std::optional<std::string>(error));
    return json.Text();
}

}  // namespace quillane
