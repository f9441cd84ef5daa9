/*
 * Plans, checks, notices and listings for a channel's avatar or banner, read from the channel's
 * own page. ChannelLinkRefusal screens a link before anything is fetched. ReadChannelPlan reads
 * the page with ReadChannel, picks the pictures with ChooseChannelPicture and rebuilds the plan
 * with PlanChannelPicture. ChannelPictureNotice explains, after the save, why the picture saved
 * was not the one as uploaded. ListChannelPictures reads the page once and asks the host only for
 * each kind's picture as uploaded. It builds both the text rows and the JSON object from the same
 * list of answers.
 */
#include "ChannelRun.h"

#include "ThumbnailList.h"

#include "cli/output/TerminalText.h"

#include "platform/Errors.h"
#include "retrieval/VideoLink.h"

#include <cstring>

namespace quillane {

namespace {

std::string Pixels(int width, int height)
{
    // Empty unless both sides are positive: 900 and 900 give "900x900", 0 and 900 give "", so the
    // notice leaves the pixels out.
    return width > 0 && height > 0 ? std::to_string(width) + "x" + std::to_string(height) : std::string();
}

const std::vector<NamedPicture>& NamedOf(const ChannelFacts& facts, ChannelPictureKind kind)
{
    return kind == ChannelPictureKind::Banner ? facts.banner : facts.avatar;
}

// The plan of a channel's pictures as the page names them, for the text and
// the JSON of --list-thumbnails.
LinkPlan ListedPlan(const std::string& link, const ChannelFacts& facts)
{
    // The page has already been read here, so readPage is off; the channel is emplaced with its
    // default kind and only its title and id set.
    LinkPlan plan;
    plan.link = link;
    plan.page = facts.page;
    plan.readPage = false;
    plan.channel.emplace();
    plan.channel->title = facts.title;
    plan.channel->id = facts.channelId;
    return plan;
}

}  // namespace

std::optional<std::string> ChannelLinkRefusal(const std::string& link, ChannelPictureKind kind)
{
    const std::optional<ListingLink> listing = ListingOfLink(link);
    // A listing without a playlist id is a channel's link and is not refused; a playlist's link
    // and then a video's link each get their own words, and anything else gets the general ones.
    if (listing && listing->playlistId.empty()) return std::nullopt;
    const std::string takes = "--size " + std::string(ChannelPictureName(kind)) + " takes a channel's link";
    if (listing) return takes + ": " + link + " is a playlist's";
    if (VideoIdOfLink(link)) return takes + ": " + link + " is a video's";
    return takes + " (its page, or its videos, shorts or streams tab), not " + link;
}

void ReadChannelPlan(LinkPlan& plan, const ListingLink& channel, const std::string& pageHost,
                     NetworkServices& services)
{
    // The kind is kept before the emplace below resets the channel; a plan with no channel yet
    // defaults to the avatar.
    const ChannelPictureKind kind = plan.channel ? plan.channel->kind : ChannelPictureKind::Avatar;
    const ChannelFacts facts = ReadChannel(channel, pageHost, services);
    // The page, title and id are put in before either throw below, so a failed read-first plan
    // still carries them.
    plan.page = facts.page;
    plan.channel.emplace();
    plan.channel->kind = kind;
    plan.channel->title = facts.title;
    plan.channel->id = facts.channelId;
    const ChannelPictureChoice choice = ChooseChannelPicture(NamedOf(facts, kind));
    const std::string name = ChannelPictureName(kind);
    // Nothing usable, yet some left out, means the page named this kind only on hosts not known
    // here, which gets its own message.
    if (choice.named.empty() && choice.leftOut > 0)
        throw Exception(Utf8ToString("the channel's page names its " + name + " on no picture host known here"));
    if (choice.named.empty())
        throw Exception(Utf8ToString(kind == ChannelPictureKind::Banner
                                         ? "the channel's page names no banner: the channel has none, or shows it in "
                                           "a form this version does not read"
                                         : "the channel's page names no avatar"));
    const NamedPicture& largest = choice.named.front();
    ChannelPlace place;
    place.kind = kind;
    place.title = facts.title;
    place.id = facts.channelId;
    if (choice.asUploaded) place.asUploaded = Utf8ToString(*choice.asUploaded);
    place.largest = Utf8ToString(largest.link);
    place.width = largest.width;
    place.height = largest.height;
    // PlanChannelPicture replaces the whole plan, so the page is set again on the next line.
    plan = PlanChannelPicture(plan.link, std::move(place));
    plan.page = facts.page;
}

std::optional<std::string> ChannelPictureNotice(const ChannelPlace& channel, const DownloadOutcome& outcome,
                                                const std::vector<std::string>& passedOver)
{
    // thumbnailLink is the last picture requested, so equality with the picture as uploaded means
    // it was saved as uploaded and nothing needs telling.
    if (channel.asUploaded && outcome.thumbnailLink == channel.asUploaded) return std::nullopt;
    const std::string name = ChannelPictureName(channel.kind);
    const std::string pixels = Pixels(channel.width, channel.height);
    const std::string saved = "saved the largest size its page names" + (pixels.empty() ? "" : ", " + pixels);
    if (!channel.asUploaded) return "the " + name + "'s link names its size in no form known here: " + saved;
    // Only the first passed-over status line is quoted, in parentheses.
    return "the " + name + " as uploaded was refused" +
           (passedOver.empty() ? std::string() : " (" + passedOver.front() + ")") + ": " + saved;
}

LinkReport ListChannelPictures(const std::string& link, const ListingLink& channel, bool json,
                               const std::string& pageHost, LinkServices& services)
{
    ChannelFacts facts;
    try {
        facts = ReadChannel(channel, pageHost, services);
    } catch (const std::exception& e) {
        const std::string reason = StringToUtf8(InnermostMessage(e));
        LinkPlan plan;
        plan.link = link;
        plan.channel.emplace();
        return Failure(link, reason, json ? ThumbnailJson(plan, {}, false, reason, services.Retries()) + "\n" : "");
    }
    const LinkPlan plan = ListedPlan(link, facts);
    std::vector<ThumbnailAnswer> answers;
    // The lines of each kind in turn, the answers of a kind its rows.
    std::string text = MessageText(link) + "\n";
    // Avatar rows come first, then banner rows, in both the text and the JSON.
    for (const ChannelPictureKind kind : {ChannelPictureKind::Avatar, ChannelPictureKind::Banner}) {
        const ChannelPictureChoice choice = ChooseChannelPicture(NamedOf(facts, kind));
        const char* name = ChannelPictureName(kind);
        // Marks where this kind's answers start: the rows are built from this kind only, while
        // answers collects both kinds for the JSON and the failures.
        const std::size_t first = answers.size();
        if (choice.named.empty()) {
            char line[64];
            std::snprintf(line, sizeof line, "  %-8s none on the page\n", name);
            text += line;
            continue;
        }
        if (choice.asUploaded) {
            LinkPlan asked;
            asked.sizes = {ThumbnailSize{name, name, 0, 0}};
            asked.pictures = {Utf8ToString(*choice.asUploaded)};
            ThumbnailAnswer answer = std::move(AskThumbnails(asked, services).front());
            // A picture as uploaded that the host refuses is told, not failed.
            answer.failed = answer.status == 0 || answer.status >= 500;
            answer.asUploaded = true;
            answers.push_back(std::move(answer));
        }
        for (const NamedPicture& named : choice.named) {
            ThumbnailAnswer answer;
            answer.size = ThumbnailSize{name, name, named.width, named.height};
            answer.link = named.link;
            // Pixels are set only when the page gives both sides; otherwise the row has none.
            if (named.width > 0 && named.height > 0) answer.pixels = PixelSize{named.width, named.height};
            answers.push_back(std::move(answer));
        }
        const std::string rows = ThumbnailLines(plan, {answers.begin() + first, answers.end()});
        // The first line of each kind's rows is dropped, leaving only the lines after it under the
        // one link line written above.
        text += rows.substr(rows.find('\n') + 1);
    }
    LinkReport report;
    // Each failed answer adds its own error line, and the link fails if any did.
    for (const ThumbnailAnswer& a : answers)
        if (a.failed) report.err += "quillane-get: " + MessageText(a.link) + ": " + MessageText(a.error) + "\n";
    report.failed = !report.err.empty();
    report.out = json ? ThumbnailJson(plan, answers, !report.failed, "a size could not be asked", services.Retries()) + "\n"
                      : text;
    return report;
}

}  // namespace quillane
