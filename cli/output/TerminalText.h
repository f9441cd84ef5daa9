#pragma once
// Text that came from outside (links, titles, server messages, file names) as
// quillane-get prints it: shown as text, never taken by the terminal for a
// command of its own.
//
// Escaped, a text keeps every character but these, each shown as an escape:
//   - a control of C0 but the tab (U+0000..U+001F, so also CR and LF) and
//     DEL (U+007F) as "\x" and two hex digits: ESC is "\x1b", DEL "\x7f";
//   - a control of C1 (U+0080..U+009F) as "\u" and four hex digits of the
//     character: CSI is "\u009b";
//   - a mark or control of bidirectional text (U+061C, U+200E, U+200F,
//     U+202A..U+202E, U+2066..U+2069), which would reorder the rest of the
//     line, the same way: RIGHT-TO-LEFT OVERRIDE is "\u202e";
//   - a byte that is no part of well-formed UTF-8 (a stray continuation, an
//     overlong form, a surrogate, a sequence cut short, beyond U+10FFFF) as
//     "\x" and its two hex digits, each byte on its own: "\xff".
// So "\x" always stands for one byte of the text, "\u" for one character. A
// backslash stays as it is (paths of the Windows form are full of them): an
// escape is not told apart from the same characters typed out.
//
// Where each kind of line stands:
//   - Messages, read by people: the error output ("quillane-get: LINK:
//     reason", the retry lines, "cannot read FILE: reason", usage errors) and
//     the outside parts of the lines on standard output that are no results
//     ("Thumbnail Link: LINK", the rows of --list-thumbnails). Each outside
//     part is escaped and cut (MessageText).
//   - Result lines, read by scripts (the saved file's path, one a line):
//     never cut; escaped only when standard output is a terminal, written as
//     they are to a pipe or a file (ResultText).
//   - --json output is JSON (JsonText.h), whose escapes cover all of these.

#include <cstddef>
#include <string>
#include <string_view>

namespace quillane {

/// The most characters an outside part of a message shows, "…" included.
inline constexpr std::size_t kMessageTextLimit = 300;

/// `text` (UTF-8, or what passes for it) escaped, then, when it shows more
/// than `limit` characters (each escape counted by the characters it shows:
/// "\x1b" four, "\u009b" six), cut to at most limit - 1 of them and "…"
/// (U+2026) put after. The cut falls on a boundary of user-perceived
/// characters (Graphemes.h), so a combining mark stays with its letter; only
/// a first grapheme that alone shows more than the room is cut between its
/// code points. Reads no further into `text` than the cut needs, however long
/// it is. `limit` is at least 1.
std::string MessageText(std::string_view text, std::size_t limit = kMessageTextLimit);

/// `text` escaped, whole.
std::string EscapedText(std::string_view text);

/// A result line's text: EscapedText(text) when `terminal`, `text` as it is
/// otherwise.
std::string ResultText(std::string_view text, bool terminal);

}  // namespace quillane
