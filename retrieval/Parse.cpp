#include "Parse.h"

#include <array>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace quillane {

namespace {

#if defined(__SSE2__)
// Two mask bits for each of the eight positions from `at` where both the
// pattern's first and its last unit stand (the lower bit of each pair is 2 *
// lane).
inline unsigned CandidateBits(const char16_t* at, std::size_t lastOffset, __m128i first, __m128i last)
{
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(head, first), _mm_cmpeq_epi16(tail, last))));
}

// Where the search stands: the text, the pattern, and the test of the
// candidates that a mask marks (two bits a position, from `at`) against the
// units between the pattern's first and last.
struct Search {
    StringView text;
    StringView pattern;

    std::size_t Positions() const { return text.size() - pattern.size() + 1; }

    // Lanes come out in ascending order, so the first match found is the first.
    std::size_t FirstMatch(std::size_t at, std::uint64_t bits) const
    {
        for (; bits != 0; bits &= bits - 1, bits &= bits - 1) {
            const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctzll(bits)) / 2;
            if (std::char_traits<char16_t>::compare(text.data() + candidate + 1, pattern.data() + 1, pattern.size() - 2)
                == 0)
                return candidate;
        }
        return StringView::npos;
    }

    // The first occurrence at or after `at`, 32 positions at a time, then 8,
    // then one by one.
    std::size_t FindFrom(std::size_t at) const
    {
        const std::size_t lastOffset = pattern.size() - 1;
        const __m128i first = _mm_set1_epi16(static_cast<short>(pattern.front()));
        const __m128i last = _mm_set1_epi16(static_cast<short>(pattern.back()));
        const char16_t* const base = text.data();
        const std::size_t positions = Positions();
        for (; at + 32 <= positions; at += 32) {
            const char16_t* block = base + at;
            const std::uint64_t bits = static_cast<std::uint64_t>(CandidateBits(block, lastOffset, first, last))
                                       | static_cast<std::uint64_t>(CandidateBits(block + 8, lastOffset, first, last)) << 16
                                       | static_cast<std::uint64_t>(CandidateBits(block + 16, lastOffset, first, last)) << 32
                                       | static_cast<std::uint64_t>(CandidateBits(block + 24, lastOffset, first, last)) << 48;
            if (bits != 0) {
                const std::size_t found = FirstMatch(at, bits);
                if (found != StringView::npos) return found;
            }
        }
        for (; at + 8 <= positions; at += 8) {
            const std::size_t found = FirstMatch(at, CandidateBits(base + at, lastOffset, first, last));
            if (found != StringView::npos) return found;
        }
        for (; at < positions; ++at) {
            if (base[at] == pattern.front() && text.compare(at, pattern.size(), pattern) == 0) return at;
        }
        return StringView::npos;
    }
};

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUILLANE_PARSE_AVX2 1
// The same search with 256-bit compares, 32 positions in two: the page's
// bulk goes at twice the pace on processors that have them. What is left
// over goes to the 128-bit search.
__attribute__((target("avx2"))) std::size_t FindFirstAvx2(const Search& search)
{
    const std::size_t lastOffset = search.pattern.size() - 1;
    const __m256i first = _mm256_set1_epi16(static_cast<short>(search.pattern.front()));
    const __m256i last = _mm256_set1_epi16(static_cast<short>(search.pattern.back()));
    const char16_t* const base = search.text.data();
    const std::size_t positions = search.Positions();
    std::size_t at = 0;
    for (; at + 32 <= positions; at += 32) {
        const char16_t* block = base + at;
        std::uint64_t bits = 0;
        for (int half = 0; half < 2; ++half) {
            const char16_t* from = block + 16 * half;
            const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
            const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + lastOffset));
            const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi16(head, first), _mm256_cmpeq_epi16(tail, last));
            bits |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(both))) << (32 * half);
        }
        if (bits != 0) {
            const std::size_t found = search.FirstMatch(at, bits);
            if (found != StringView::npos) return found;
        }
    }
    return search.FindFrom(at);
}
#endif

#endif

}  // namespace

#if defined(__SSE2__)
// The first occurrence of `pattern` in `text`, or npos. A page runs to
// megabytes: candidates are the positions where both the pattern's first and
// its last unit stand, tested many positions at a time with vector compares,
// and only those are compared in full. Two units a pattern's length apart rule
// out nearly every position of a page.
std::size_t FindFirst(StringView text, StringView pattern, bool widest)
{
    if (pattern.size() < 2 || text.size() < pattern.size()) return text.find(pattern);
    const Search search{text, pattern};
#ifdef QUILLANE_PARSE_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && widest) return FindFirstAvx2(search);
#else
    (void)widest;
#endif
    return search.FindFrom(0);
}
#else
// The first occurrence of `pattern` in `text`, or npos. A page runs to
// megabytes and the markers start with letters common in its scripts, so the
// search skips ahead Horspool's way instead of stopping at every candidate
// first letter. The skip table is keyed by the low byte of a code unit: units
// that share it share the smallest shift, so no occurrence is ever skipped.
std::size_t FindFirst(StringView text, StringView pattern, bool)
{
    const std::size_t m = pattern.size();
    if (m < 4 || text.size() < m) return text.find(pattern);
    std::array<std::size_t, 256> shift;
    shift.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) shift[pattern[i] & 0xFF] = m - 1 - i;
    const char16_t last = pattern[m - 1];
    for (std::size_t at = 0; at + m <= text.size();) {
        const char16_t unit = text[at + m - 1];
        if (unit == last && text.compare(at, m - 1, pattern, 0, m - 1) == 0) return at;
        at += shift[unit & 0xFF];
    }
    return StringView::npos;
}
#endif

String Parse(StringView Source, StringView L, StringView R)
{
    // Step 1: a is 1-based, 0 when L is absent or either text is empty.
    std::size_t a = 0;
    if (!L.empty() && !Source.empty()) {
        std::size_t at = FindFirst(Source, L);
        if (at != StringView::npos) a = at + 1;
    }

    // Step 2: drop a + len(L) - 1 units; a missing L still drops len(L) - 1.
    const std::int64_t drop = static_cast<std::int64_t>(a) + static_cast<std::int64_t>(L.size()) - 1;
    StringView rest = Source;
    if (drop > 0) rest.remove_prefix(std::min<std::size_t>(static_cast<std::size_t>(drop), rest.size()));

    // Steps 3 and 4: everything before the first R of the rest; an empty R is
    // never found, which gives the empty text like any missing R.
    if (R.empty()) return {};
    std::size_t b = rest.find(R);
    if (b == StringView::npos) return {};
    return String(rest.substr(0, b));
}

}  // namespace quillane
