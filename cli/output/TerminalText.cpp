#include "TerminalText.h"

#include "platform/Graphemes.h"
#include "platform/Text.h"

#include <cstdio>
#include <vector>

namespace quillane {

namespace {

// One step through the text: a character of well-formed UTF-8, or one byte
// that is none.
struct Piece {
    std::size_t bytes = 1;
    char32_t c = 0;
    bool valid = false;
};

// The piece at `i`, by the table of well-formed sequences of the Unicode
// standard (3.9, table 3-7): a byte that cannot begin or go on there is a
// piece of its own, and reading goes on at the next byte.
Piece PieceAt(std::string_view text, std::size_t i)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) return {1, lead, true};
    std::size_t length = 0;
    char32_t c = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong below
        if (lead == 0xED) high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong below
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
    } else {
        return {1, lead, false};
    }
    if (text.size() - i < length) return {1, lead, false};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return {1, lead, false};
        c = (c << 6) | (next & 0x3F);
    }
    return {length, c, true};
}

// The marks and controls of bidirectional text: shown, they would reorder
// what follows them on the line ("file\u202egpj.exe" reads as "fileexe.jpg").
bool IsBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsEscaped(const Piece& p)
{
    return !p.valid || (p.c < 0x20 && p.c != u'\t') || (p.c >= 0x7F && p.c <= 0x9F) || IsBidiControl(p.c);
}

// The characters the piece shows.
std::size_t Shown(const Piece& p)
{
    if (!IsEscaped(p)) return 1;
    return p.valid && p.c >= 0x80 ? 6 : 4;
}

void Append(std::string& out, std::string_view text, std::size_t at, const Piece& p)
{
    if (!IsEscaped(p)) {
        out.append(text, at, p.bytes);
        return;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, p.valid && p.c >= 0x80 ? "\\u%04x" : "\\x%02x", static_cast<unsigned>(p.c));
    out += escape;
}

// The piece's units in the text the grapheme rules read. A byte that is no
// character stands there as a control, which is a cluster of its own, as
// its escape is.
void AppendUnits(String& units, const Piece& p)
{
    if (!p.valid) {
        units += u'\0';
    } else if (p.c >= 0x10000) {
        units += static_cast<char16_t>(0xD800 + ((p.c - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((p.c - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(p.c);
    }
}

}  // namespace

std::string MessageText(std::string_view text, std::size_t limit)
{
    // The pieces up to the first that shows past the limit: the grapheme
    // rules decide a boundary by the character after it, and none further.
    std::vector<Piece> pieces;
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size() && shown <= limit; at += pieces.back().bytes) {
        pieces.push_back(PieceAt(text, at));
        shown += Shown(pieces.back());
    }
    if (shown <= limit) return EscapedText(text);

    // The most pieces that leave room for the "…".
    const std::size_t room = limit > 0 ? limit - 1 : 0;
    std::size_t fit = 0, fitShown = 0;
    while (fitShown + Shown(pieces[fit]) <= room) fitShown += Shown(pieces[fit++]);

    String units;
    std::vector<std::size_t> unitsBefore;  // of each piece, and after the last
    for (const Piece& p : pieces) {
        unitsBefore.push_back(units.size());
        AppendUnits(units, p);
    }
    unitsBefore.push_back(units.size());
    std::size_t boundary = 0;
    for (std::size_t next; (next = NextGraphemeBoundary(units, boundary)) <= unitsBefore[fit] && next > boundary;)
        boundary = next;
    std::size_t kept = fit;
    if (boundary > 0)
        while (unitsBefore[kept] > boundary) --kept;

    std::string out;
    for (std::size_t i = 0, at = 0; i < kept; at += pieces[i++].bytes) Append(out, text, at, pieces[i]);
    return out + "\xE2\x80\xA6";
}

std::string EscapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Piece p = PieceAt(text, at);
        Append(out, text, at, p);
        at += p.bytes;
    }
    return out;
}

std::string ResultText(std::string_view text, bool terminal)
{
    return terminal ? EscapedText(text) : std::string(text);
}

}  // namespace quillane
