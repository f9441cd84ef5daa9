#include "ListingReader.h"

#include "VideoId.h"

#include "platform/Errors.h"
#include "platform/JsonText.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quillane {

namespace {

// The values held while they are read (an item, the page's header) keep their
// members sorted by name: each is looked up by its names, never walked in order.
using Json = nlohmann::json;

constexpr int kMaxDepth = 256;

[[noreturn]] void Fail(std::string_view utf8) { throw Exception(Utf8ToString(utf8)); }

// ---------------------------------------------------------------------------
// The text around the data.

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

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the escape "\uXXXX" at `at`, or -1.
int EscapedUnit(const char* at, const char* end)
{
    if (end - at < 6 || at[0] != '\\' || at[1] != 'u') return -1;
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = HexValue(at[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Rewrites each "\uXXXX" escape of a lone surrogate as "\ufffd", in place (the
// same length): the JSON reader refuses them, and one title cut inside an
// emoji would fail its whole part. A backslash outside a string is no JSON
// anyway, so escapes are found without following the strings.
void MendLoneSurrogates(char* text, char* end)
{
    for (char* at = text; (at = static_cast<char*>(std::memchr(at, '\\', end - at))) != nullptr;) {
        const int unit = EscapedUnit(at, end);
        if (unit < 0) {
            at += std::min<std::ptrdiff_t>(2, end - at);
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int next = EscapedUnit(at + 6, end);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                at += 12;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) std::memcpy(at + 2, "fffd", 4);
        at += 6;
    }
}

// ---------------------------------------------------------------------------
// Reading held values.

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

// The titles a playlist keeps in the place of a video it no longer shows.
bool IsGoneTitle(std::string_view title) { return title == "[Private video]" || title == "[Deleted video]"; }

std::string TokenOf(const Json& item)
{
    // A continuationItemRenderer's endpoint, or a continuationItemViewModel's
    // command, which wraps it once more in an innertubeCommand.
    for (const Json* command : {Member(item, "continuationEndpoint"), Member(item, "continuationCommand")}) {
        if (!command) continue;
        std::string token = StringAt(*command, {"continuationCommand", "token"});
        if (token.empty()) token = StringAt(*command, {"innertubeCommand", "continuationCommand", "token"});
        if (!token.empty()) return token;
        // Newer pages wrap the command among others.
        if (const Json* commands = At(*command, {"commandExecutorCommand", "commands"}); commands && commands->is_array())
            for (const Json& inner : *commands)
                if (std::string t = StringAt(inner, {"continuationCommand", "token"}); !t.empty()) return t;
    }
    return {};
}

// ---------------------------------------------------------------------------
// What each item of a list is.

enum class ItemRead { Video, Passed, NotUnderstood };

struct ItemVideo {
    std::string id, title;
    ListedKind kind = ListedKind::Video;
    bool unavailable = false;
};

// Reads the item `value` of renderer `key` (one of kItemKeys).
ItemRead ReadItem(std::string_view key, const Json& value, ItemVideo& video)
{
    if (key == "playlistVideoRenderer" || key == "videoRenderer" || key == "gridVideoRenderer") {
        const Json* playable = Member(value, "isPlayable");
        const bool unplayable = playable && playable->is_boolean() && !playable->get<bool>();
        video = {StringAt(value, {"videoId"}), TextOf(Member(value, "title")), KindOfRenderer(value),
                 unplayable || !HasPicture(Member(value, "thumbnail"))};
    } else if (key == "reelItemRenderer") {
        video = {StringAt(value, {"videoId"}), TextOf(Member(value, "headline")), ListedKind::Short,
                 !HasPicture(Member(value, "thumbnail"))};
    } else if (key == "shortsLockupViewModel") {
        video = {StringAt(value, {"onTap", "innertubeCommand", "reelWatchEndpoint", "videoId"}),
                 TextOf(At(value, {"overlayMetadata", "primaryText"})), ListedKind::Short,
                 !HasPicture(Member(value, "thumbnailViewModel"))};
    } else if (key == "lockupViewModel") {
        const std::string type = StringAt(value, {"contentType"});
        static constexpr std::array<std::string_view, 5> kOtherThings = {
            "LOCKUP_CONTENT_TYPE_PLAYLIST", "LOCKUP_CONTENT_TYPE_PODCAST", "LOCKUP_CONTENT_TYPE_CHANNEL",
            "LOCKUP_CONTENT_TYPE_ALBUM", "LOCKUP_CONTENT_TYPE_COURSE"};
        if (std::find(kOtherThings.begin(), kOtherThings.end(), type) != kOtherThings.end()) return ItemRead::Passed;
        const Json* image = Member(value, "contentImage");
        std::string id = StringAt(value, {"contentId"});
        // A film or a 24-hour stream is saved as a video when it is one: a
        // video id and a picture of its own.
        const bool isVideo = type == "LOCKUP_CONTENT_TYPE_VIDEO";
        if (!isVideo && !((type == "LOCKUP_CONTENT_TYPE_MOVIE" || type == "LOCKUP_CONTENT_TYPE_STATION") &&
                             IsVideoId(id) && HasPicture(image)))
            return ItemRead::NotUnderstood;
        ListedKind kind = ListedKind::Video;
        if (image && AnyString(*image, "badgeStyle", "THUMBNAIL_OVERLAY_BADGE_STYLE_LIVE", 0))
            kind = ListedKind::Live;
        else if (At(value, {"rendererContext", "commandContext", "onTap", "innertubeCommand", "reelWatchEndpoint"}))
            kind = ListedKind::Short;
        std::string title = TextOf(At(value, {"metadata", "lockupMetadataViewModel", "title"}));
        const bool gone = IsGoneTitle(title) || !HasPicture(image);
        video = {std::move(id), std::move(title), kind, gone};
    } else {
        return ItemRead::NotUnderstood;
    }
    if (IsGoneTitle(video.title)) video.unavailable = true;
    return ItemRead::Video;
}

// Renderers read as items of a list, held whole while read.
constexpr std::array<std::string_view, 8> kItemKeys = {
    "playlistVideoRenderer", "videoRenderer",          "gridVideoRenderer",        "reelItemRenderer",
    "shortsLockupViewModel", "lockupViewModel",        "continuationItemRenderer", "continuationItemViewModel"};

// What a list holds beside its videos, passed on purpose unread: a notice
// ("This playlist has no videos"), a shelf of other things inside a tab's
// grid, an advertisement, the chips that sort a tab.
constexpr std::array<std::string_view, 9> kPassedKeys = {
    "messageRenderer", "richSectionRenderer", "adSlotRenderer", "feedFilterChipBarRenderer",
    "backgroundPromoRenderer", "promotedSparklesWebRenderer", "compactPromotedItemRenderer",
    "playlistVideoListFooterRenderer", "emptyStateViewModel"};

// The holders of a list, read through: what they hold is read for itself, and
// one that holds nothing (an empty playlist's) is no item misread. A grid's
// richItemRenderer is no holder: it wraps one item, which must be read.
constexpr std::array<std::string_view, 7> kHolderKeys = {
    "itemSectionRenderer", "playlistVideoListRenderer", "richGridRenderer", "sectionListRenderer",
    "gridRenderer", "shelfRenderer", "expandedShelfContentsRenderer"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& keys, std::string_view key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// ---------------------------------------------------------------------------
// The streaming reader.

// A value built from the reader's events, held to a budget; past it the
// value is dropped and `over` set.
class HeldValue {
public:
    static constexpr std::size_t kMaxNodes = 1 << 16;
    static constexpr std::size_t kMaxBytes = 4 << 20;

    void Start(bool array)
    {
        Json* made = Put(array ? Json::array() : Json::object());
        if (made) m_stack.push_back(made);
        ++m_depth;
    }
    void End()
    {
        if (!m_over) m_stack.pop_back();
        --m_depth;
    }
    void Key(std::string& key)
    {
        m_bytes += key.size();
        m_key = std::move(key);
    }
    void Scalar(Json value)
    {
        if (value.is_string()) m_bytes += value.get_ref<const std::string&>().size();
        Put(std::move(value));
    }
    bool Done() const { return m_depth == 0; }
    bool Over() const { return m_over; }
    Json& Value() { return m_root; }

private:
    Json* Put(Json value)
    {
        if (m_over) return nullptr;
        if (++m_nodes > kMaxNodes || m_bytes > kMaxBytes) {
            m_over = true;
            m_stack.clear();
            m_root = Json();
            return nullptr;
        }
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& holder = *m_stack.back();
        if (holder.is_array()) {
            holder.push_back(std::move(value));
            return &holder.back();
        }
        Json& member = holder[m_key];
        member = std::move(value);
        return &member;
    }

    Json m_root;
    std::vector<Json*> m_stack;
    std::string m_key;
    std::size_t m_nodes = 0;
    std::size_t m_bytes = 0;
    int m_depth = 0;
    bool m_over = false;
};

// The events of one JSON document, in its order: the lists of `contents`
// and of the continuation actions read item by item, the page's small
// members held whole, everything else passed.
class ListingSax {
public:

    // nlohmann's SAX interface.
    bool null() { return Scalar(Json()); }
    bool boolean(bool value) { return Scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return Scalar(Json(value)); }
    bool binary(Json::binary_t&) { return Scalar(Json()); }
    bool string(std::string& value)
    {
        if (m_skipDepth == 0 && !m_held && !m_frames.empty() && !m_frames.back().array) TabString(value);
        return Scalar(Json(std::move(value)));
    }
    bool key(std::string& key)
    {
        if (m_skipDepth > 0) return true;
        if (m_held) {
            m_held->Key(key);
            return true;
        }
        m_key = std::move(key);
        return true;
    }
    bool start_object(std::size_t) { return Start(false); }
    bool start_array(std::size_t) { return Start(true); }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&)
    {
        m_noJson = true;
        return false;
    }

    bool NoJson() const { return m_noJson; }
    bool TooDeep() const { return m_tooDeep; }
    bool TokenTooLong() const { return m_tokenTooLong; }
    bool SawList() const { return m_sawList; }

    ListingPart part;
    // The page's own members, held whole (null when absent or past their budget).
    Json alerts, metadata, microformat, header, sidebar, responseContext, error;
    std::string selectedTab;

private:
    struct Frame {
        bool array = false;
        std::string key;  // the member this value is, "" for an array's item
        // An array: what was read before it and in its current item.
        std::size_t foundBefore = 0;
        std::size_t itemMark = 0;
        std::size_t notUnderstood = 0;
        std::string token;
        bool list = false;
        // A tab: its link and whether it is the one shown.
        bool tab = false;
        std::string tabLink;
        bool tabSelected = false;
    };

    bool AtRoot() const { return m_frames.size() == 1 && !m_frames.back().array; }

    // The key of the value starting now; an array's item has none.
    std::string_view ValueKey() const
    {
        if (m_frames.empty() || m_frames.back().array) return {};
        return m_key;
    }

    // Where the value starting now goes: held whole (the page's own members
    // at the root, an item of a list below it), passed, or read through.
    enum class Route { Read, Pass, Hold };
    Route RouteOf(std::string_view key) const
    {
        if (m_frames.empty()) return Route::Read;
        if (AtRoot()) {
            if (key == "contents" || key == "onResponseReceivedActions" || key == "onResponseReceivedEndpoints")
                return Route::Read;
            if (key == "alerts" || key == "metadata" || key == "microformat" || key == "header" ||
                key == "sidebar" || key == "responseContext" || key == "error")
                return Route::Hold;
            return Route::Pass;
        }
        if (key.empty()) return Route::Read;
        if (OneOf(kItemKeys, key)) return Route::Hold;
        if (OneOf(kPassedKeys, key)) return Route::Pass;
        return Route::Read;
    }

    bool Deeper()
    {
        if (++m_depth > kMaxDepth) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    // An array's item begins: remember what was read before it.
    void ItemBegins()
    {
        if (!m_frames.empty() && m_frames.back().array) m_frames.back().itemMark = m_found + m_known;
    }

    // An array's item ended: one that was neither a video nor anything known
    // counts against the list it stands in.
    void ItemEnded()
    {
        if (m_frames.empty() || !m_frames.back().array) return;
        Frame& list = m_frames.back();
        if (m_found + m_known == list.itemMark) ++list.notUnderstood;
    }

    bool Start(bool array)
    {
        if (!Deeper()) return false;
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_held) {
            m_held->Start(array);
            return true;
        }
        const std::string key(ValueKey());
        ItemBegins();
        switch (RouteOf(key)) {
        case Route::Pass:
            ++m_known;
            m_skipDepth = 1;
            return true;
        case Route::Hold:
            m_heldKey = key;
            m_held.emplace();
            m_held->Start(array);
            return true;
        case Route::Read:
            break;
        }
        Frame frame;
        frame.array = array;
        frame.key = key;
        if (OneOf(kHolderKeys, key)) ++m_known;
        if (array) {
            frame.foundBefore = m_found;
            const std::string_view holder = m_frames.empty() ? std::string_view() : m_frames.back().key;
            frame.list = key == "continuationItems" ||
                         (key == "contents" && (holder == "itemSectionRenderer" || holder == "richGridRenderer" ||
                                                holder == "playlistVideoListRenderer")) ||
                         (key == "items" && holder == "gridRenderer");
            if (key == "continuationItems") m_sawList = true;
        }
        frame.tab = key == "tabRenderer" || key == "expandableTabRenderer";
        m_frames.push_back(std::move(frame));
        return true;
    }

    bool End()
    {
        --m_depth;
        if (m_skipDepth > 0) {
            if (--m_skipDepth == 0) ItemEnded();
            return true;
        }
        if (m_held) {
            m_held->End();
            if (m_held->Done()) Held();
            return true;
        }
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.array) {
            // The continuation of a list is the continuation item among its
            // items; it counts in a list that held videos, or in the items of
            // a continuation answer. The innermost list is read first, and wins.
            if ((frame.key == "continuationItems" || m_found > frame.foundBefore) && part.continuation.empty())
                part.continuation = std::move(frame.token);
            if (frame.list) part.notUnderstood += frame.notUnderstood;
        } else if (frame.tab && frame.tabSelected && !frame.tabLink.empty()) {
            const std::size_t slash = frame.tabLink.rfind('/');
            selectedTab = frame.tabLink.substr(slash == std::string::npos ? 0 : slash + 1);
        }
        ItemEnded();
        return true;
    }

    bool Scalar(Json value)
    {
        if (m_skipDepth > 0) return true;
        if (m_held) {
            m_held->Scalar(std::move(value));
            return true;
        }
        if (m_frames.empty()) return true;
        ItemBegins();
        if (!m_frames.back().array && value.is_boolean() && m_key == "selected" && m_frames.back().tab)
            m_frames.back().tabSelected = value.get<bool>();
        ItemEnded();
        return true;
    }

    // The link of a tab, at tabRenderer.endpoint.commandMetadata.webCommandMetadata.url.
    void TabString(const std::string& value)
    {
        if (m_key != "url" || m_frames.size() < 4) return;
        const std::size_t n = m_frames.size();
        if (m_frames[n - 1].key == "webCommandMetadata" && m_frames[n - 2].key == "commandMetadata" &&
            m_frames[n - 3].key == "endpoint" && m_frames[n - 4].tab)
            m_frames[n - 4].tabLink = value;
    }

    void Held()
    {
        const bool over = m_held->Over();
        Json value = std::move(m_held->Value());
        m_held.reset();
        const std::string key = std::move(m_heldKey);
        if (!m_frames.empty() && AtRoot()) {
            if (over) return;
            if (key == "alerts") alerts = std::move(value);
            else if (key == "metadata") metadata = std::move(value);
            else if (key == "microformat") microformat = std::move(value);
            else if (key == "header") header = std::move(value);
            else if (key == "sidebar") sidebar = std::move(value);
            else if (key == "responseContext") responseContext = std::move(value);
            else if (key == "error") error = std::move(value);
            return;
        }
        if (key == "continuationItemRenderer" || key == "continuationItemViewModel") {
            ++m_known;
            std::string token = over ? std::string() : TokenOf(value);
            if (token.size() > kMaxTokenBytes) {
                m_tokenTooLong = true;
                token.clear();
            }
            for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame)
                if (frame->array) {
                    if (frame->token.empty()) frame->token = std::move(token);
                    break;
                }
            ItemEnded();
            return;
        }
        ItemVideo video;
        const ItemRead read = over ? ItemRead::NotUnderstood : ReadItem(key, value, video);
        if (read == ItemRead::Video) {
            ++m_found;
            ++part.entries;
            if (IsVideoId(video.id))
                part.videos.push_back({std::move(video.id), std::move(video.title), video.kind, video.unavailable,
                                       part.entries});
        } else if (read == ItemRead::Passed) {
            ++m_known;
        }
        ItemEnded();
    }

    std::vector<Frame> m_frames;
    std::string m_key;
    std::optional<HeldValue> m_held;
    std::string m_heldKey;
    int m_depth = 0;
    int m_skipDepth = 0;
    // Items read as videos, and items known for something else.
    std::size_t m_found = 0;
    std::size_t m_known = 0;
    bool m_noJson = false;
    bool m_tooDeep = false;
    bool m_tokenTooLong = false;
    bool m_sawList = false;
};

void Parse(std::string_view text, ListingSax& sax, std::string_view noJson)
{
    bool done = Json::sax_parse(text.begin(), text.end(), &sax);
    if ((!done || sax.NoJson()) && !sax.TooDeep()) {
        // The JSON reader refuses bytes that are no UTF-8, as of a title cut
        // inside a character: they read as U+FFFD, as everywhere else. Only
        // text that failed is copied.
        const std::string mended = WellFormedUtf8(text);
        if (mended != text) {
            sax = ListingSax();
            done = Json::sax_parse(mended.begin(), mended.end(), &sax);
        }
    }
    if (sax.TooDeep()) Fail("the listing data is nested too deeply");
    if (!done || sax.NoJson()) Fail(noJson);
    if (sax.TokenTooLong()) Fail("its continuation token is longer than " + std::to_string(kMaxTokenBytes / 1024) + " KiB");
}

// ---------------------------------------------------------------------------
// The page's own members.

// Alerts of other types (a playlist's "unavailable videos are hidden") keep
// the listing readable.
void ReadAlerts(const Json& alerts, bool& unavailableHidden)
{
    if (!alerts.is_array()) return;
    for (const Json& alert : alerts)
        for (std::string_view kind : {"alertRenderer", "alertWithButtonRenderer"}) {
            const Json* renderer = Member(alert, kind);
            if (!renderer) continue;
            std::string text = TextOf(Member(*renderer, "text"));
            if (StringAt(*renderer, {"type"}) == "ERROR") Fail(text.empty() ? "the listing is not shown" : text);
            std::transform(text.begin(), text.end(), text.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            if (text.find("unavailable videos are hidden") != std::string::npos) unavailableHidden = true;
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

bool IsVisitorData(std::string_view text)
{
    return text.size() >= 1 && text.size() <= 512 && std::all_of(text.begin(), text.end(), [](char c) {
               return IsNameCharacter(c) || c == '=' || c == '%';
           });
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

// A size the page gives a picture: 1 to 100000, else 0.
int SizeAt(const Json& picture, std::string_view key)
{
    const Json* size = Member(picture, key);
    if (!size || !size->is_number_integer()) return 0;
    const std::int64_t value = size->get<std::int64_t>();
    return value >= 1 && value <= 100000 ? static_cast<int>(value) : 0;
}

// The pictures of a list of them ({"url":...,"width":...,"height":...}, as
// "thumbnails" and "sources" both hold them), after those read before.
void ReadPictures(const Json* list, std::vector<NamedPicture>& into)
{
    if (!list || !list->is_array()) return;
    for (const Json& picture : *list) {
        if (into.size() >= kMaxNamedPictures) return;
        if (std::string link = StringAt(picture, {"url"}); !link.empty())
            into.push_back({std::move(link), SizeAt(picture, "width"), SizeAt(picture, "height")});
    }
}

// The channel's pictures: its metadata's avatar, then the header's, in
// either of the header's forms.
void ReadChannelPictures(const ListingSax& data, const Json* metadata, ListingPage& page)
{
    if (metadata) ReadPictures(At(*metadata, {"avatar", "thumbnails"}), page.avatar);
    if (const Json* view = At(data.header, {"pageHeaderRenderer", "content", "pageHeaderViewModel"})) {
        ReadPictures(At(*view, {"image", "decoratedAvatarViewModel", "avatar", "avatarViewModel", "image", "sources"}),
                     page.avatar);
        ReadPictures(At(*view, {"banner", "imageBannerViewModel", "image", "sources"}), page.banner);
    }
    if (const Json* older = Member(data.header, "c4TabbedHeaderRenderer")) {
        ReadPictures(At(*older, {"avatar", "thumbnails"}), page.avatar);
        ReadPictures(At(*older, {"banner", "thumbnails"}), page.banner);
    }
}

void ReadIdentity(const ListingSax& data, ListingPage& page)
{
    const Json* older = Member(data.header, "c4TabbedHeaderRenderer");
    if (const Json* channel = Member(data.metadata, "channelMetadataRenderer")) {
        page.title = StringAt(*channel, {"title"});
        if (std::string id = StringAt(*channel, {"externalId"}); IsChannelId(id)) page.channelId = std::move(id);
        const std::string vanity = StringAt(*channel, {"vanityChannelUrl"});
        if (std::size_t slash = vanity.rfind('/'); slash != std::string::npos && IsHandle(vanity.substr(slash + 1)))
            page.handle = vanity.substr(slash + 1);
        ReadChannelPictures(data, channel, page);
        return;
    }
    if (older) {
        // The older header names the channel itself where no metadata does.
        page.title = TextOf(Member(*older, "title"));
        if (std::string id = StringAt(*older, {"channelId"}); IsChannelId(id)) page.channelId = std::move(id);
        ReadChannelPictures(data, nullptr, page);
        return;
    }
    if (const Json* playlist = Member(data.metadata, "playlistMetadataRenderer"))
        page.title = StringAt(*playlist, {"title"});
    if (page.title.empty()) page.title = StringAt(data.microformat, {"microformatDataRenderer", "title"});
    if (page.title.empty()) page.title = TextOf(At(data.header, {"pageHeaderRenderer", "pageTitle"}));
    if (page.title.empty()) page.title = TextOf(At(data.header, {"playlistHeaderRenderer", "title"}));

    std::string id = QueryValue(StringAt(data.microformat, {"microformatDataRenderer", "urlCanonical"}), "list");
    if (!IsIdText(id, 2, 64)) {
        // The browse id of a playlist is "VL" and its id.
        id.clear();
        if (const Json* services = Member(data.responseContext, "serviceTrackingParams"); services && services->is_array())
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

// "150 videos", "1,204 videos", "1 video", "No videos": the count a
// playlist's header or sidebar shows; nothing for other texts.
std::optional<std::size_t> CountOfText(std::string_view text)
{
    if (text == "No videos") return 0;
    std::size_t count = 0, digits = 0, at = 0;
    for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || (text[at] == ',' && digits > 0)); ++at) {
        if (text[at] == ',') continue;
        if (++digits > 12) return std::nullopt;
        count = count * 10 + static_cast<std::size_t>(text[at] - '0');
    }
    if (digits == 0) return std::nullopt;
    const std::string_view rest = text.substr(at);
    if (rest == " videos" || (count == 1 && rest == " video")) return count;
    return std::nullopt;
}

std::optional<std::size_t> ShownCountIn(const Json& node, int depth)
{
    if (depth > 24) return std::nullopt;
    if (node.is_object()) {
        // Texts as the header writes them: {"content":...}, {"simpleText":...}, {"runs":[...]}.
        if (node.contains("content") || node.contains("simpleText") || node.contains("runs"))
            if (std::optional<std::size_t> count = CountOfText(TextOf(&node))) return count;
        for (const auto& [key, value] : node.items())
            if (std::optional<std::size_t> count = ShownCountIn(value, depth + 1)) return count;
    } else if (node.is_array()) {
        for (const Json& value : node)
            if (std::optional<std::size_t> count = ShownCountIn(value, depth + 1)) return count;
    }
    return std::nullopt;
}

// The page's part of its configuration blocks, ytcfg.set({...}).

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
void ReadConfiguration(std::string_view page, ListingPage& result)
{
    constexpr std::string_view kSet = "ytcfg.set(";
    for (std::size_t at = page.find(kSet); at != std::string_view::npos; at = page.find(kSet, at + 1)) {
        const std::size_t open = SkipSpaces(page, at + kSet.size());
        if (open >= page.size() || page[open] != '{') continue;
        const std::size_t end = ObjectEnd(page, open);
        if (end == std::string_view::npos) break;
        const std::string_view block = page.substr(open, end - open);
        if (result.visitorData.empty())
            if (std::string visitor = StringOfText(MemberText(block, "VISITOR_DATA")); IsVisitorData(visitor))
                result.visitorData = std::move(visitor);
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
        if (IsClientField(client.name) && IsClientField(client.version) && result.client.name.empty())
            result.client = std::move(client);
        at = end - 1;
    }
}

}  // namespace

ListingPage ReadListingPage(std::string page)
{
    const std::size_t open = InitialDataStart(page);
    if (open == std::string::npos) Fail("no listing data on the page");
    const std::size_t end = ObjectEnd(page, open);
    if (end == std::string::npos) Fail("the listing data is no JSON");
    MendLoneSurrogates(page.data() + open, page.data() + end);

    ListingSax sax;
    Parse(std::string_view(page).substr(open, end - open), sax, "the listing data is no JSON");
    ListingPage result;
    ReadAlerts(sax.alerts, result.unavailableHidden);
    result.first = std::move(sax.part);
    ReadIdentity(sax, result);
    if (result.channelId.empty()) {
        result.shownCount = ShownCountIn(sax.sidebar, 0);
        if (!result.shownCount) result.shownCount = ShownCountIn(sax.header, 0);
    }
    result.selectedTab = std::move(sax.selectedTab);
    if (std::string visitor = StringAt(sax.responseContext, {"visitorData"}); IsVisitorData(visitor))
        result.visitorData = std::move(visitor);
    ReadConfiguration(page, result);
    return result;
}

ListingPart ReadContinuationAnswer(std::string answer)
{
    const std::size_t start = SkipSpaces(answer, 0);
    if (start == answer.size()) Fail("the answer is empty");
    if (answer[start] != '{') Fail("the answer is no JSON");
    MendLoneSurrogates(answer.data(), answer.data() + answer.size());
    ListingSax sax;
    Parse(answer, sax, "the answer is no JSON");
    bool hidden = false;
    ReadAlerts(sax.alerts, hidden);
    if (!sax.error.is_null()) {
        const std::string message = StringAt(sax.error, {"message"});
        Fail("the answer is an error" + (message.empty() ? std::string() : ": " + message));
    }
    if (!sax.SawList()) Fail("the answer holds no list of items");
    if (sax.part.entries == 0 && sax.part.continuation.empty() && sax.part.notUnderstood == 0)
        Fail("the answer lists nothing");
    return std::move(sax.part);
}

std::string ContinuationAddress(std::string_view pageHost)
{
    return "https://" + std::string(pageHost) + "/youtubei/v1/browse?prettyPrint=false";
}

std::string ContinuationBody(const ListingClient& client, std::string_view token, std::string_view visitorData)
{
    JsonObject fields;
    fields.Add("clientName", client.name).Add("clientVersion", client.version).Add("hl", "en");
    if (!visitorData.empty()) fields.Add("visitorData", std::string(visitorData));
    JsonObject context;
    context.Raw("client", fields.Text());
    JsonObject body;
    body.Raw("context", context.Text()).Add("continuation", std::string(token));
    return body.Text();
}

std::string ServiceErrorMessage(std::string_view body)
{
    const Json json = Json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded()) return {};
    return WellFormedUtf8(StringAt(json, {"error", "message"}));
}

}  // namespace quillane
