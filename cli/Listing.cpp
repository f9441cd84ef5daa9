#include "Listing.h"

#include "VideoLink.h"

#include "platform/Errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillane {

namespace {

// Objects keep their members sorted by name (ordered_json, which keeps the
// text's order, parses a listing three to four times slower). Lists are
// arrays, whose order is the text's; the members of one object hold one list
// at most on the pages seen.
using Json = nlohmann::json;

constexpr int kMaxDepth = 256;

[[noreturn]] void Fail(std::string_view utf8) { throw Exception(Utf8ToString(utf8)); }

// The closing quote of the JSON string that opens at `open`: the first quote
// after an even run of backslashes, found with memchr (strings are most of a
// listing's bytes). npos when the text ends first.
std::size_t StringEnd(std::string_view text, std::size_t open)
{
    for (std::size_t from = open + 1;;) {
        const void* quote = std::memchr(text.data() + from, '"', text.size() - from);
        if (!quote) return std::string_view::npos;
        const std::size_t at = static_cast<const char*>(quote) - text.data();
        std::size_t backslashes = 0;
        while (at - backslashes > open + 1 && text[at - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at;
        from = at + 1;
    }
}

// The end (one past the closing brace) of the object that opens at `open`, a
// "{": braces and brackets counted outside double-quoted strings. npos when
// the text ends first.
std::size_t ObjectEnd(std::string_view text, std::size_t open)
{
    std::size_t depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if ((i = StringEnd(text, i)) == std::string_view::npos) return i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        }
    }
    return std::string_view::npos;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

// Where the object assigned to ytInitialData opens: after "ytInitialData",
// an optional `"]` (the window["..."] form), then "=" and "{" with spaces
// between. Mentions of the name in other code (`a.ytInitialData,`) are passed.
std::size_t InitialDataStart(std::string_view page)
{
    constexpr std::string_view kName = "ytInitialData";
    for (std::size_t at = page.find(kName); at != std::string_view::npos; at = page.find(kName, at + 1)) {
        std::size_t i = at + kName.size();
        if (page.substr(i, 2) == "\"]") i += 2;
        i = SkipSpaces(page, i);
        if (i >= page.size() || page[i] != '=') continue;
        i = SkipSpaces(page, i + 1);
        if (i < page.size() && page[i] == '{') return i;
    }
    return std::string_view::npos;
}

Json ParseObject(std::string_view text)
{
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) Fail("the listing data is no JSON");
    return json;
}

const Json* Member(const Json& object, std::string_view key)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The member at the end of a path of keys, or null.
const Json* At(const Json& root, std::initializer_list<std::string_view> path)
{
    const Json* node = &root;
    for (std::string_view key : path)
        if (!(node = Member(*node, key))) return nullptr;
    return node;
}

std::string StringAt(const Json& root, std::initializer_list<std::string_view> path)
{
    const Json* node = At(root, path);
    return node && node->is_string() ? node->get<std::string>() : std::string();
}

// The service writes a text as {"simpleText": ...}, {"runs": [{"text": ...}]}
// or, in its view models, {"content": ...}.
std::string TextOf(const Json* node)
{
    if (!node) return {};
    if (node->is_string()) return node->get<std::string>();
    if (const Json* simple = Member(*node, "simpleText"); simple && simple->is_string()) return simple->get<std::string>();
    if (const Json* content = Member(*node, "content"); content && content->is_string()) return content->get<std::string>();
    std::string text;
    if (const Json* runs = Member(*node, "runs"); runs && runs->is_array())
        for (const Json& run : *runs)
            if (const Json* part = Member(run, "text"); part && part->is_string()) text += part->get<std::string>();
    return text;
}

bool HasPictureIn(const Json& node, int depth)
{
    if (depth > 8) return false;
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if ((key == "thumbnails" || key == "sources") && value.is_array() && !value.empty()) return true;
            if (HasPictureIn(value, depth + 1)) return true;
        }
    } else if (node.is_array()) {
        for (const Json& value : node)
            if (HasPictureIn(value, depth + 1)) return true;
    }
    return false;
}

// A listed video has a picture when its thumbnail part holds a non-empty list
// of them; deleted and private videos keep their place in a playlist without one.
bool HasPicture(const Json* thumbnail) { return thumbnail && HasPictureIn(*thumbnail, 0); }

bool AnyString(const Json& node, std::string_view key, std::string_view value, int depth)
{
    if (depth > 12) return false;
    if (node.is_object()) {
        for (const auto& [k, v] : node.items()) {
            if (k == key && v.is_string() && v.get_ref<const std::string&>() == value) return true;
            if (AnyString(v, key, value, depth + 1)) return true;
        }
    } else if (node.is_array()) {
        for (const Json& v : node)
            if (AnyString(v, key, value, depth + 1)) return true;
    }
    return false;
}

// The older renderers mark a live stream by a badge or by the style of the
// time overlay, and a Short by that overlay or by opening the Shorts player.
ListedKind KindOfRenderer(const Json& renderer)
{
    const Json* overlays = Member(renderer, "thumbnailOverlays");
    const Json* badges = Member(renderer, "badges");
    if ((overlays && AnyString(*overlays, "style", "LIVE", 0)) ||
        (badges && AnyString(*badges, "style", "BADGE_STYLE_TYPE_LIVE_NOW", 0)))
        return ListedKind::Live;
    if ((overlays && AnyString(*overlays, "style", "SHORTS", 0)) || At(renderer, {"navigationEndpoint", "reelWatchEndpoint"}))
        return ListedKind::Short;
    return ListedKind::Video;
}

struct Reader {
    ListingPart part;
    std::set<std::string> seen;
    std::size_t found = 0;  // items read as videos, kept or not: what makes an array a list

    void Add(std::string id, std::string title, ListedKind kind, bool unavailable)
    {
        ++found;
        if (!IsVideoId(id) || !seen.insert(id).second) return;
        part.videos.push_back({std::move(id), std::move(title), kind, unavailable});
    }

    // Reads `value` as the renderer `key` when it is one of a video; false
    // when `key` names no such renderer.
    bool ReadVideo(std::string_view key, const Json& value)
    {
        if (key == "playlistVideoRenderer" || key == "videoRenderer" || key == "gridVideoRenderer") {
            const Json* playable = Member(value, "isPlayable");
            const bool unplayable = playable && playable->is_boolean() && !playable->get<bool>();
            Add(StringAt(value, {"videoId"}), TextOf(Member(value, "title")), KindOfRenderer(value),
                unplayable || !HasPicture(Member(value, "thumbnail")));
            return true;
        }
        if (key == "reelItemRenderer") {
            Add(StringAt(value, {"videoId"}), TextOf(Member(value, "headline")), ListedKind::Short,
                !HasPicture(Member(value, "thumbnail")));
            return true;
        }
        if (key == "shortsLockupViewModel") {
            Add(StringAt(value, {"onTap", "innertubeCommand", "reelWatchEndpoint", "videoId"}),
                TextOf(At(value, {"overlayMetadata", "primaryText"})), ListedKind::Short,
                !HasPicture(Member(value, "thumbnailViewModel")));
            return true;
        }
        if (key == "lockupViewModel") {
            // Lockups show playlists, podcasts and channels too; only videos count.
            if (StringAt(value, {"contentType"}) != "LOCKUP_CONTENT_TYPE_VIDEO") return true;
            const Json* image = Member(value, "contentImage");
            ListedKind kind = ListedKind::Video;
            if (image && AnyString(*image, "badgeStyle", "THUMBNAIL_OVERLAY_BADGE_STYLE_LIVE", 0))
                kind = ListedKind::Live;
            else if (At(value, {"rendererContext", "commandContext", "onTap", "innertubeCommand", "reelWatchEndpoint"}))
                kind = ListedKind::Short;
            Add(StringAt(value, {"contentId"}), TextOf(At(value, {"metadata", "lockupMetadataViewModel", "title"})),
                kind, !HasPicture(image));
            return true;
        }
        return false;
    }

    static std::string TokenOf(const Json& item)
    {
        const Json* endpoint = Member(item, "continuationEndpoint");
        if (!endpoint) return {};
        std::string token = StringAt(*endpoint, {"continuationCommand", "token"});
        if (!token.empty()) return token;
        // Newer pages wrap the command among others.
        if (const Json* commands = At(*endpoint, {"commandExecutorCommand", "commands"}); commands && commands->is_array())
            for (const Json& command : *commands)
                if (std::string t = StringAt(command, {"continuationCommand", "token"}); !t.empty()) return t;
        return {};
    }

    // The continuation of a list is the continuationItemRenderer among its
    // items; other arrays hold such items too (the engagement panels of a
    // channel's header load their own lists with them), so one counts only in
    // an array whose other items held videos, or in the items of a
    // continuation answer. The innermost list is read first, and wins.
    void WalkArray(const Json& array, int depth, bool isList)
    {
        const std::size_t before = found;
        std::string token;
        for (const Json& item : array) {
            if (const Json* next = Member(item, "continuationItemRenderer")) {
                if (token.empty()) token = TokenOf(*next);
                continue;
            }
            Walk(item, depth + 1);
        }
        if ((isList || found > before) && part.continuation.empty()) part.continuation = std::move(token);
    }

    void Walk(const Json& node, int depth)
    {
        if (depth > kMaxDepth) Fail("the listing data is nested too deeply");
        if (node.is_array()) {
            WalkArray(node, depth, false);
        } else if (node.is_object()) {
            for (const auto& [key, value] : node.items())
                if (!ReadVideo(key, value)) Walk(value, depth + 1);
        }
    }

    // The items of a continuation answer.
    void WalkActions(const Json* actions)
    {
        if (!actions || !actions->is_array()) return;
        for (const Json& action : *actions)
            for (std::string_view kind : {"appendContinuationItemsAction", "reloadContinuationItemsCommand"})
                if (const Json* items = At(action, {kind, "continuationItems"}); items && items->is_array())
                    WalkArray(*items, 1, true);
    }
};

// Alerts of other types (a playlist's "unavailable videos are hidden") keep
// the listing readable.
void ThrowAlert(const Json& data)
{
    const Json* alerts = Member(data, "alerts");
    if (!alerts || !alerts->is_array()) return;
    for (const Json& alert : *alerts)
        for (std::string_view kind : {"alertRenderer", "alertWithButtonRenderer"})
            if (const Json* renderer = Member(alert, kind); renderer && StringAt(*renderer, {"type"}) == "ERROR") {
                std::string text = TextOf(Member(*renderer, "text"));
                Fail(text.empty() ? "the listing is not shown" : text);
            }
}

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsIdText(std::string_view text, std::size_t min, std::size_t max)
{
    return text.size() >= min && text.size() <= max && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

bool IsClientField(std::string_view text)
{
    return text.size() >= 1 && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsNameCharacter(c) || c == '.'; });
}

bool IsChannelId(std::string_view text) { return text.starts_with("UC") && IsIdText(text.substr(2), 22, 22); }

bool IsHandle(std::string_view text)
{
    if (text.size() < 2 || text.size() > 400 || text[0] != '@') return false;
    const String handle = Utf8ToString(text.substr(1));
    if (handle.size() > 100) return false;
    return std::none_of(handle.begin(), handle.end(), [](char16_t c) {
        return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'/' || c == u'\\' || c == u'?' || c == u'#' ||
               c == u'%' || c == u'&' || c == 0xFFFD;
    });
}

// The value of the query parameter `name` of a link, as written.
std::string QueryValue(std::string_view link, std::string_view name)
{
    const std::size_t query = link.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = link.substr(query + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find('&'));
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    }
    return {};
}

void ReadIdentity(const Json& data, ListingPage& page)
{
    if (const Json* channel = At(data, {"metadata", "channelMetadataRenderer"})) {
        page.title = StringAt(*channel, {"title"});
        if (std::string id = StringAt(*channel, {"externalId"}); IsChannelId(id)) page.channelId = std::move(id);
        const std::string vanity = StringAt(*channel, {"vanityChannelUrl"});
        if (std::size_t slash = vanity.rfind('/'); slash != std::string::npos && IsHandle(vanity.substr(slash + 1)))
            page.handle = vanity.substr(slash + 1);
        return;
    }
    if (const Json* playlist = At(data, {"metadata", "playlistMetadataRenderer"}))
        page.title = StringAt(*playlist, {"title"});
    if (page.title.empty()) page.title = StringAt(data, {"microformat", "microformatDataRenderer", "title"});
    if (page.title.empty()) page.title = TextOf(At(data, {"header", "pageHeaderRenderer", "pageTitle"}));
    if (page.title.empty()) page.title = TextOf(At(data, {"header", "playlistHeaderRenderer", "title"}));

    std::string id = QueryValue(StringAt(data, {"microformat", "microformatDataRenderer", "urlCanonical"}), "list");
    if (!IsIdText(id, 2, 64)) {
        // The browse id of a playlist is "VL" and its id.
        id.clear();
        if (const Json* services = At(data, {"responseContext", "serviceTrackingParams"}); services && services->is_array())
            for (const Json& service : *services)
                if (const Json* params = Member(service, "params"); params && params->is_array() && id.empty())
                    for (const Json& param : *params)
                        if (StringAt(param, {"key"}) == "browse_id") {
                            const std::string value = StringAt(param, {"value"});
                            if (value.starts_with("VL")) id = value.substr(2);
                            break;
                        }
    }
    if (IsIdText(id, 2, 64)) page.playlistId = std::move(id);
}

// The JSON value of the member `key` of a block, as text: an object or a
// string; empty when the block has no such member. A quoted name followed by
// ":" is a member's name wherever it stands, as no JSON string holds a bare
// quote.
std::string_view MemberText(std::string_view block, std::string_view key)
{
    const std::string name = "\"" + std::string(key) + "\"";
    for (std::size_t at = block.find(name); at != std::string_view::npos; at = block.find(name, at + 1)) {
        std::size_t i = SkipSpaces(block, at + name.size());
        if (i >= block.size() || block[i] != ':') continue;
        i = SkipSpaces(block, i + 1);
        if (i >= block.size()) return {};
        const std::size_t end = block[i] == '{'   ? ObjectEnd(block, i)
                                : block[i] == '"' ? StringEnd(block, i) + 1
                                                  : std::string_view::npos;
        if (end == std::string_view::npos || end == 0) return {};
        return block.substr(i, end - i);
    }
    return {};
}

std::string StringOfText(std::string_view text)
{
    if (text.empty()) return {};
    const Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The configuration blocks hold hundreds of kilobytes of settings (and some
// are JavaScript rather than JSON); only the client's members are parsed.
ListingClient ClientOf(std::string_view page)
{
    constexpr std::string_view kSet = "ytcfg.set(";
    for (std::size_t at = page.find(kSet); at != std::string_view::npos; at = page.find(kSet, at + 1)) {
        const std::size_t open = SkipSpaces(page, at + kSet.size());
        if (open >= page.size() || page[open] != '{') continue;
        const std::size_t end = ObjectEnd(page, open);
        if (end == std::string_view::npos) break;
        const std::string_view block = page.substr(open, end - open);
        ListingClient client;
        if (const std::string_view context = MemberText(block, "INNERTUBE_CONTEXT"); context.starts_with('{')) {
            const Json config = Json::parse(context.begin(), context.end(), nullptr, false);
            if (const Json* fields = Member(config, "client")) {
                client.name = StringAt(*fields, {"clientName"});
                client.version = StringAt(*fields, {"clientVersion"});
            }
        }
        if (!IsClientField(client.name) || !IsClientField(client.version)) {
            client.name = StringOfText(MemberText(block, "INNERTUBE_CLIENT_NAME"));
            client.version = StringOfText(MemberText(block, "INNERTUBE_CLIENT_VERSION"));
        }
        if (IsClientField(client.name) && IsClientField(client.version)) return client;
        at = end - 1;
    }
    return {};
}

}  // namespace

ListingPage ReadListingPage(std::string_view page)
{
    const std::size_t open = InitialDataStart(page);
    if (open == std::string_view::npos) Fail("no listing data on the page");
    const std::size_t end = ObjectEnd(page, open);
    if (end == std::string_view::npos) Fail("the listing data is no JSON");
    const Json data = ParseObject(page.substr(open, end - open));
    ThrowAlert(data);

    Reader reader;
    if (const Json* contents = Member(data, "contents")) reader.Walk(*contents, 1);
    reader.WalkActions(Member(data, "onResponseReceivedActions"));

    ListingPage result;
    result.first = std::move(reader.part);
    ReadIdentity(data, result);
    result.client = ClientOf(page);
    return result;
}

ListingPart ReadContinuationAnswer(std::string_view answer)
{
    const Json data = ParseObject(answer);
    ThrowAlert(data);
    Reader reader;
    reader.WalkActions(Member(data, "onResponseReceivedActions"));
    reader.WalkActions(Member(data, "onResponseReceivedEndpoints"));
    return std::move(reader.part);
}

std::string ContinuationAddress(std::string_view pageHost)
{
    return "https://" + std::string(pageHost) + "/youtubei/v1/browse?prettyPrint=false";
}

std::string ContinuationBody(const ListingClient& client, std::string_view token)
{
    Json body;
    body["context"]["client"]["clientName"] = std::string(client.name);
    body["context"]["client"]["clientVersion"] = std::string(client.version);
    body["context"]["client"]["hl"] = "en";
    body["continuation"] = std::string(token);
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ListingState::ListingState(std::size_t maxParts) : m_maxParts(maxParts) {}

std::vector<ListedVideo> ListingState::Take(ListingPart part)
{
    if (m_ended) Fail("the listing has ended");
    const bool first = m_parts == 0;
    ++m_parts;
    std::vector<ListedVideo> fresh;
    for (ListedVideo& video : part.videos)
        if (m_seen.insert(video.id).second) fresh.push_back(video);
    m_videos.insert(m_videos.end(), fresh.begin(), fresh.end());

    m_next.reset();
    if (part.continuation.empty() || m_requested.contains(part.continuation) || (!first && fresh.empty())) {
        m_ended = true;
        return fresh;
    }
    if (m_parts >= m_maxParts) {
        m_ended = true;
        Fail("the listing has more than " + std::to_string(m_maxParts) + " parts");
    }
    m_requested.insert(part.continuation);
    m_next = std::move(part.continuation);
    return fresh;
}

std::optional<std::string> ListingState::NextToken() const { return m_next; }

}  // namespace quillane
