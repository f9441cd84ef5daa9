#include "Graphemes.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace quillane {

namespace {

struct CodePoint {
    char32_t value;
    std::size_t units;
};

CodePoint At(StringView text, std::size_t i)
{
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        return {0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00), 2};
    return {u, 1};
}

int Gcb(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

bool Pictographic(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// The six scripts whose consonants a virama joins into one cluster (ICU's
// rule 9.3, Unicode 15.1's GB9c).
bool InConjunctScript(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_GUJARATI: case USCRIPT_TELUGU: case USCRIPT_MALAYALAM:
    case USCRIPT_ORIYA: case USCRIPT_BENGALI: case USCRIPT_DEVANAGARI:
        return true;
    default:
        return false;
    }
}

bool LinkingConsonant(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_CONSONANT &&
           InConjunctScript(c);
}

bool Virama(char32_t c)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_INDIC_SYLLABIC_CATEGORY) == U_INSC_VIRAMA &&
           InConjunctScript(c);
}

// Extend with a combining class other than 0, or ZWJ.
bool ExtendInConjunct(char32_t c, int gcb)
{
    return gcb == U_GCB_ZWJ ||
           (gcb == U_GCB_EXTEND && u_getCombiningClass(static_cast<UChar32>(c)) != 0);
}

bool IsControlLike(int gcb)
{
    return gcb == U_GCB_CONTROL || gcb == U_GCB_CR || gcb == U_GCB_LF;
}

}  // namespace

std::size_t NextGraphemeBoundary(StringView text, std::size_t at)
{
    if (at >= text.size()) return text.size();

    CodePoint cp = At(text, at);
    int before = Gcb(cp.value);
    // What the cluster so far ends in, as the rules that look further back
    // than one code point need it: an Extended_Pictographic followed by
    // Extend* (GB11, before its ZWJ), that followed by the ZWJ (GB11, after
    // it), how many regional indicators stand in a row (GB12, GB13), and how
    // far a conjunct has come: a linking consonant, then marks of a nonzero
    // class or ZWJ, with (2) or still without (1) a virama among them (9.3).
    bool pictographicThenExtends = Pictographic(cp.value);
    bool joinerAfterPictographic = false;
    std::size_t indicators = before == U_GCB_REGIONAL_INDICATOR ? 1 : 0;
    int conjunct = LinkingConsonant(cp.value) ? 1 : 0;

    for (std::size_t i = at + cp.units; i < text.size(); i += cp.units) {
        cp = At(text, i);
        const int after = Gcb(cp.value);
        const bool pictographic = Pictographic(cp.value);

        bool join;
        if (before == U_GCB_CR && after == U_GCB_LF)  // GB3
            join = true;
        else if (IsControlLike(before) || IsControlLike(after))  // GB4, GB5
            join = false;
        else if (before == U_GCB_L &&
                 (after == U_GCB_L || after == U_GCB_V || after == U_GCB_LV || after == U_GCB_LVT))  // GB6
            join = true;
        else if ((before == U_GCB_LV || before == U_GCB_V) && (after == U_GCB_V || after == U_GCB_T))  // GB7
            join = true;
        else if ((before == U_GCB_LVT || before == U_GCB_T) && after == U_GCB_T)  // GB8
            join = true;
        else if (after == U_GCB_EXTEND || after == U_GCB_ZWJ || after == U_GCB_SPACING_MARK)  // GB9, GB9a
            join = true;
        else if (before == U_GCB_PREPEND)  // GB9b
            join = true;
        else if (conjunct == 2 && LinkingConsonant(cp.value))  // 9.3
            join = true;
        else if (before == U_GCB_ZWJ && joinerAfterPictographic && pictographic)  // GB11
            join = true;
        else if (before == U_GCB_REGIONAL_INDICATOR && after == U_GCB_REGIONAL_INDICATOR)  // GB12, GB13
            join = indicators % 2 == 1;
        else  // GB999
            join = false;
        if (!join) return i;

        joinerAfterPictographic = after == U_GCB_ZWJ && pictographicThenExtends;
        if (pictographic)
            pictographicThenExtends = true;
        else if (after != U_GCB_EXTEND)
            pictographicThenExtends = false;
        indicators = after == U_GCB_REGIONAL_INDICATOR ? indicators + 1 : 0;
        if (LinkingConsonant(cp.value))
            conjunct = 1;
        else if (conjunct != 0 && Virama(cp.value))
            conjunct = 2;
        else if (!ExtendInConjunct(cp.value, after))
            conjunct = 0;
        before = after;
    }
    return text.size();
}

}  // namespace quillane
