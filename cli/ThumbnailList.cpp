/*
 * Serves --list-thumbnails. AskThumbnails fetches each planned size and records its status, byte
 * count and pixel size, or the HTTP error it met. ThumbnailLines then writes those answers as
 * terminal lines, or ThumbnailJson writes them as one JSON object.
 */
#include "ThumbnailList.h"

#include "JsonText.h"
#include "TerminalText.h"

#include "platform/Errors.h"

#include <cstdio>

namespace quillane {

namespace {

std::string Json(const std::string& text)
{
    return JsonString(Utf8ToString(text));
}

template <typename T>
std::string JsonNumber(const std::optional<T>& n)
{
    return n ? std::to_string(*n) : "null";
}

}  // namespace

std::vector<ThumbnailAnswer> AskThumbnails(const LinkPlan& plan, Services& services)
{
    std::vector<ThumbnailAnswer> answers;
    // plan.sizes and plan.download.pictures are walked by the same index, each size's link sitting
    // at the same place.
    for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
        ThumbnailAnswer answer;
        answer.size = plan.sizes[i];
        answer.link = StringToUtf8(plan.download.pictures[i]);
        try {
            // Each size gets a client of its own, so one size's status never carries into the
            // next.
            std::unique_ptr<HttpClient> client = services.NewPictureClient();
            Bytes body;
            services.Fetch(*client, plan.download.pictures[i], body);
            answer.status = client->Status();
            answer.bytes = body.size();
            answer.pixels = PicturePixelSize(body);
        } catch (const EHTTPError& e) {
            answer.status = e.Status();
            answer.error = StringToUtf8(InnermostMessage(e));
            // 404 and 410 mean the size is not there, which is told but not counted as failed; any
            // other status is a failure.
            answer.failed = e.Status() != 404 && e.Status() != 410;
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

std::string ThumbnailLines(const LinkPlan& plan, const std::vector<ThumbnailAnswer>& answers)
{
    std::string text = MessageText(plan.link) + "\n";
    for (const ThumbnailAnswer& a : answers) {
        // A status of 0, or a missing byte count or pixel size, prints as "-".
        const std::string status = a.status ? std::to_string(a.status) : "-";
        const std::string bytes = a.bytes ? std::to_string(*a.bytes) : "-";
        const std::string pixels =
            a.pixels ? std::to_string(a.pixels->width) + "x" + std::to_string(a.pixels->height) : "-";
        // The fixed columns fit in 128 bytes; anything longer is cut by snprintf.
        char line[128];
        std::snprintf(line, sizeof line, "  %-8s %-4s %9s %10s  ", a.size.name, status.c_str(), bytes.c_str(),
                      pixels.c_str());
        text += line + MessageText(a.link);
        if (a.failed) text += "  failed: " + MessageText(a.error);
        text += "\n";
    }
    return text;
}

std::string ThumbnailJson(const LinkPlan& plan, const std::vector<ThumbnailAnswer>& answers, bool ok,
                          const std::string& error, int retries)
{
    std::string json = "{\"link\":" + Json(plan.link);
    json += ",\"id\":" + (plan.id ? Json(*plan.id) : "null");
    json += ",\"ok\":" + std::string(ok ? "true" : "false");
    json += ",\"thumbnails\":[";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const ThumbnailAnswer& a = answers[i];
        if (i) json += ",";
        json += "{\"size\":" + Json(a.size.name) + ",\"link\":" + Json(a.link);
        json += ",\"status\":" + (a.status ? std::to_string(a.status) : "null");
        json += ",\"bytes\":" + JsonNumber(a.bytes);
        json += ",\"width\":" + JsonNumber(a.pixels ? std::optional<int>(a.pixels->width) : std::nullopt);
        json += ",\"height\":" + JsonNumber(a.pixels ? std::optional<int>(a.pixels->height) : std::nullopt);
        // An empty error is written as null.
        json += ",\"error\":" + (a.error.empty() ? "null" : Json(a.error)) + "}";
    }
    json += "],\"retries\":" + std::to_string(retries);
    // The top-level error is null whenever ok is true, whatever the error text holds.
    json += ",\"error\":" + (ok ? "null" : Json(error)) + "}";
    return json;
}

}  // namespace quillane
