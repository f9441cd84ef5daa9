#pragma once
// Where user-perceived characters (extended grapheme clusters) end.

#include "Text.h"

#include <cstddef>

namespace quillane {

/// The end of the grapheme cluster that starts at `at` in `text`: the next
/// boundary after `at` by the rules of UAX #29 for extended grapheme clusters
/// (CR LF, Hangul syllables, combining marks, spacing marks, prepended
/// marks, emoji joined with ZWJ, regional indicators in pairs), with the
/// conjunct rule ICU's own iterator adds (Unicode 15.1 took it in as GB9c):
/// in Devanagari, Bengali, Gujarati, Oriya, Telugu and Malayalam a virama
/// joins the consonants on either side. Read from the character properties
/// of the ICU built in (Grapheme_Cluster_Break, Extended_Pictographic,
/// Indic_Syllabic_Category, Script, combining class), so no break iterator
/// data is needed. `at` must be a boundary
/// itself (0, or a result of this routine); at or past the end gives
/// text.size(). A surrogate pair is one code point; a lone surrogate is a
/// code point of its own and, as a control, a cluster of its own. A boundary
/// never falls between the two units of a pair.
std::size_t NextGraphemeBoundary(StringView text, std::size_t at);

}  // namespace quillane
