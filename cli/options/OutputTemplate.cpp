/*
 * Turns an -o template into path levels, each a run of literal text and field pieces, and later
 * turns those levels back into a Windows path for one picture. Read splits the template at "\" or
 * "/" and records each field it names; Path cleans the title, playlist and channel texts once,
 * then fills each level, sharing the room its fixed text leaves among its titles. Has and Path
 * both read the levels Read built, and RestrictedName is the --restrict-filenames rule Path
 * applies.
 */
#include "OutputTemplate.h"

#include "retrieval/CharacterReferences.h"
#include "retrieval/FileNaming.h"

#include <algorithm>

namespace quillane {

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

std::optional<std::string> OutputTemplate::Read(std::string_view text, OutputTemplate& out)
{
    const String t = Utf8ToString(text);
    out = OutputTemplate();
    out.m_text = text;
    // A drive such as "C:" stays as the first level's text, so "C:\a\%(id)s" gives the levels
    // "C:", "a" and [Id], and Path writes no base in front.
    out.m_absolute = (!t.empty() && IsSeparator(t[0])) || (t.size() >= 2 && IsAsciiLetter(t[0]) && t[1] == u':');
    // Starting with one empty level makes a leading separator leave an empty root level: "/x"
    // gives the levels "" and "x", which Path writes as "\x".
    out.m_levels.emplace_back();
    const auto addText = [&out](StringView more) {
        std::vector<Piece>& level = out.m_levels.back();
        // Neighbouring literal characters merge into one Text piece, so "ab%%c" becomes the single
        // piece "ab%c".
        if (level.empty() || level.back().field != Field::Text) level.push_back({Field::Text, String()});
        level.back().text += more;
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (IsSeparator(t[i])) {
            out.m_levels.emplace_back();
            continue;
        }
        if (t[i] != u'%') {
            addText(StringView(t).substr(i, 1));
            continue;
        }
        if (i + 1 < t.size() && t[i + 1] == u'%') {
            addText(u"%");
            ++i;
            continue;
        }
        // The first ")" after the "%" closes the name, and "s" must follow it at once: "%(id)x"
        // and "%(id" are both refused.
        const std::size_t close = t.find(u')', i);
        if (i + 1 >= t.size() || t[i + 1] != u'(' || close == String::npos || close + 1 >= t.size() ||
            t[close + 1] != u's')
            return "-o: write % as %%, or a field as %(title)s, %(id)s, %(size)s, %(ext)s, %(playlist)s, "
                   "%(playlist_id)s, %(playlist_index)s, %(channel)s or %(channel_id)s";
        const String name = t.substr(i + 2, close - i - 2);
        static constexpr std::pair<const char16_t*, Field> kFields[] = {
            {u"title", Field::Title},         {u"id", Field::Id},
            {u"size", Field::Size},           {u"ext", Field::Ext},
            {u"playlist", Field::Playlist},   {u"playlist_id", Field::PlaylistId},
            {u"playlist_index", Field::PlaylistIndex}, {u"channel", Field::Channel},
            {u"channel_id", Field::ChannelId}};
        const auto known = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&name](const auto& f) { return name == f.first; });
        if (known == std::end(kFields))
            return "-o: no field %(" + StringToUtf8(name) +
                   ")s; the fields are title, id, size, ext, playlist, playlist_id, playlist_index, channel and "
                   "channel_id";
        out.m_levels.back().push_back({known->second, String()});
        // Moves i onto the "s"; the loop's ++i then steps past it.
        i = close + 1;
    }
    // An empty template also lands here, since it leaves its one starting level empty.
    if (out.m_levels.back().empty()) return "-o: the template ends in a folder; end it with a file name, such as %(id)s.%(ext)s";
    return std::nullopt;
}

bool OutputTemplate::Has(Field field) const
{
    for (const auto& level : m_levels)
        for (const Piece& piece : level)
            if (piece.field == field) return true;
    return false;
}

String OutputTemplate::Path(const TemplateFields& fields, bool restrict, StringView base,
                            const std::function<NameLimit(const String& folder)>& limitOf) const
{
    // SafeTitle is the window's rule and takes C0 only; a path printed on a
    // terminal should carry no control at all.
    const auto safe = [restrict](String text, StringView fallback) {
        // Done before SafeTitle, which leaves these characters alone, so DEL and the C1 controls
        // still become "_".
        std::replace_if(text.begin(), text.end(), [](char16_t c) { return c >= 0x7F && c <= 0x9F; }, u'_');
        text = SafeTitle(text);
        if (restrict) {
            text = RestrictedName(text);
            // The fallback applies only with restrict; all_of is true on an empty text too, so a
            // title that restricts to "_" or to nothing becomes the id, if there is one.
            if (!fallback.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'_'; }))
                text = String(fallback);
        }
        return text;
    };
    const String title = safe(DecodeCharacterReferences(fields.title), fields.id);
    const String playlist = safe(String(fields.playlist), fields.playlistId);
    const String channel = safe(String(fields.channel), fields.channelId);

    // A level's text with each title as `titleText`, each playlist title as
    // `playlistText`, each channel's name as `channelText`.
    const auto fill = [&fields](const std::vector<Piece>& pieces, StringView titleText, StringView playlistText,
                                StringView channelText) {
        String text;
        for (const Piece& piece : pieces) {
            switch (piece.field) {
            case Field::Text: text += piece.text; break;
            case Field::Title: text += titleText; break;
            case Field::Id: text += fields.id; break;
            case Field::Size: text += fields.size; break;
            case Field::Ext: text += fields.ext; break;
            case Field::Playlist: text += playlistText; break;
            case Field::PlaylistId: text += fields.playlistId; break;
            case Field::PlaylistIndex: text += fields.playlistIndex; break;
            case Field::Channel: text += channelText; break;
            case Field::ChannelId: text += fields.channelId; break;
            }
        }
        return text;
    };

    // The base goes in front only for a relative template.
    String path = m_absolute ? String() : String(base);
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        const std::vector<Piece>& pieces = m_levels[i];
        // Only Title, Playlist and Channel pieces are counted, since only they are cut to fit.
        const auto titles = static_cast<std::size_t>(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) {
            return p.field == Field::Title || p.field == Field::Playlist || p.field == Field::Channel;
        }));
        // Filling with empty titles first measures the level's own text.
        String level = fill(pieces, u"", u"", u"");
        if (titles > 0) {
            // The room the level's own text leaves, shared by its titles.
            NameLimit limit = limitOf(path);
            const std::size_t taken = NameLength(level, limit.unit);
            // With a limit of 255 and the level "%(title)s - %(playlist)s.%(ext)s" where ext is
            // "jpg", the own text " - .jpg" takes 7, leaving (255 - 7) / 2 = 124 for each title;
            // own text at or past the limit leaves 0, so the titles drop out.
            limit.size = taken < limit.size ? (limit.size - taken) / titles : 0;
            level = fill(pieces, CutToNameLimit(title, u"", limit), CutToNameLimit(playlist, u"", limit),
                         CutToNameLimit(channel, u"", limit));
        }
        const bool filled =
            std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.field != Field::Text; });
        // Only a level holding a field is checked, so a literal ".." in the template is kept; a
        // level the fields leave empty counts as all dots, since all_of is true on nothing.
        if (filled && std::all_of(level.begin(), level.end(), [](char16_t c) { return c == u'.' || c == u' '; }))
            level.assign(1, u'_');
        path += level;
        // The separator is always "\", whichever one the template used, and none follows the last
        // level.
        if (i + 1 < m_levels.size()) path += u'\\';
    }
    return path;
}

String RestrictedName(StringView text)
{
    String name;
    name.reserve(text.size());
    for (char16_t c : text) {
        const bool kept = IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u'.';
        const char16_t put = kept ? c : u'_';
        // A "_" from the input also merges with one before it: "a  b" and "a__b" both give "a_b";
        // since the text is UTF-16, a character outside the BMP becomes one "_".
        if (put == u'_' && !name.empty() && name.back() == u'_') continue;
        name += put;
    }
    return name;
}

}  // namespace quillane
