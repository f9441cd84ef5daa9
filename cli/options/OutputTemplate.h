#pragma once
// -o TEMPLATE: the path each picture is saved to, made of the video's fields.

#include "platform/NameLimit.h"
#include "platform/Text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

/// The values the fields of a template stand for.
struct TemplateFields {
    /// The page's og:title as the page writes it, its references kept.
    StringView title;
    /// The video's 11-character id; empty for a link without one.
    StringView id;
    /// The host's file name of the size saved ("maxresdefault" ...), or "og".
    StringView size;
    /// The picture's kind from its own bytes (PictureExtension).
    StringView ext;
    /// For a video a listing named: the listing's title as the listing shows
    /// it (no references), its id, and the video's index in it, zero-padded;
    /// all empty for a link of its own.
    StringView playlist{};
    StringView playlistId{};
    StringView playlistIndex{};
    /// The channel's name as its page or its listing shows it (no
    /// references), and its id ("UC..."): of a channel's own picture, and of
    /// a video a channel's listing named; empty otherwise.
    StringView channel{};
    StringView channelId{};
};

class OutputTemplate {
public:
    /// Reads a template given in UTF-8: text with the fields %(title)s,
    /// %(id)s, %(size)s, %(ext)s, %(playlist)s, %(playlist_id)s,
    /// %(playlist_index)s, %(channel)s and %(channel_id)s, and %% for "%". "\" and "/" both
    /// separate folders. Returns the error for another field, a "%" of
    /// neither form, and a template that ends in a separator (it names no
    /// file).
    static std::optional<std::string> Read(std::string_view text, OutputTemplate& out);

    /// The template as it was given.
    const std::string& Text() const { return m_text; }
    bool NamesTitle() const { return Has(Field::Title); }
    bool NamesId() const { return Has(Field::Id); }
    bool NamesPlaylistIndex() const { return Has(Field::PlaylistIndex); }
    /// Whether the path is absolute: it begins with "\" or "/", or a drive
    /// ("C:").
    bool Absolute() const { return m_absolute; }

    /// The path in the program's Windows form ("\" between folders): `base`
    /// (empty, or a folder path ending in "\") in front unless the template is
    /// absolute, then the template with its fields filled in. The title is
    /// decoded (DecodeCharacterReferences), DEL and the C1 controls
    /// (U+007F..U+009F) become "_", and it is made safe as the window makes
    /// names (SafeTitle); with `restrict`, each character outside ASCII
    /// letters, digits, "-", "_" and "." then becomes "_", runs of "_" become
    /// one, and a title left empty or all "_" becomes the id (when there is
    /// one). The playlist's title and the channel's name are made safe as the
    /// title is, but not decoded, and a restricted one left all "_" becomes
    /// the playlist's or the channel's id. The titles, playlist titles and
    /// channel names of a level are cut (CutToNameLimit) so that the level
    /// fits the name limit of the folder that holds it, `limitOf(folder)`; a
    /// title that has no room left is left out. A level that the fields leave
    /// empty or made only of dots and spaces, which the system would take for
    /// another folder or none, becomes "_".
    String Path(const TemplateFields& fields, bool restrict, StringView base,
                const std::function<NameLimit(const String& folder)>& limitOf) const;

private:
    enum class Field { Text, Title, Id, Size, Ext, Playlist, PlaylistId, PlaylistIndex, Channel, ChannelId };
    struct Piece {
        Field field = Field::Text;
        String text;
    };
    bool Has(Field field) const;
    // The levels of the path, each a run of pieces; an absolute template's
    // first level is its root ("" before a leading separator, or "C:").
    std::vector<std::vector<Piece>> m_levels;
    bool m_absolute = false;
    std::string m_text;
};

/// What --restrict-filenames makes of a text: each character outside ASCII
/// letters, digits, "-", "_" and "." becomes "_", and runs of "_" become one.
String RestrictedName(StringView text);

}  // namespace quillane
