#include "Parse.h"

#include "platform/CodePath.h"

#include <bit>
#include <cstdint>
#include <string>

#ifdef QUILLANE_SSE2
#include <emmintrin.h>
#endif

namespace quillane {

namespace {

#ifdef QUILLANE_SSE2
inline __m128i Broadcast(char unit)
{
    return _mm_set1_epi8(unit);
}

inline __m128i Broadcast(char16_t unit)
{
    return _mm_set1_epi16(static_cast<short>(unit));
}

// One mask bit for each of the sixteen positions from `at` (the lowest for
// `at` itself) where both the pattern's first and its last unit stand.
inline unsigned Candidates(const char* at, std::size_t lastOffset, __m128i first, __m128i last)
{
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, last))));
}

inline __m128i Both(const char16_t* at, std::size_t lastOffset, __m128i first, __m128i last)
{
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lastOffset));
    return _mm_and_si128(_mm_cmpeq_epi16(head, first), _mm_cmpeq_epi16(tail, last));
}

inline unsigned Candidates(const char16_t* at, std::size_t lastOffset, __m128i first, __m128i last)
{
    // Each all-ones or all-zero 16-bit lane packs into one byte of the same kind.
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_packs_epi16(Both(at, lastOffset, first, last), Both(at + 8, lastOffset, first, last))));
}

// The first of the candidates that `bits` marks from `at` (the lowest bit for
// `at` itself) where the whole pattern stands, or npos. Lanes come out in
// ascending order, so the first match found is the first.
template <typename Unit>
inline std::size_t FirstMatch(const Unit* base, std::basic_string_view<Unit> pattern, std::size_t at, std::uint64_t bits)
{
    const std::size_t size = pattern.size();
    for (; bits != 0; bits &= bits - 1) {
        const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(bits));
        if (size < 3 || std::char_traits<Unit>::compare(base + candidate + 1, pattern.data() + 1, size - 2) == 0)
            return candidate;
    }
    return std::basic_string_view<Unit>::npos;
}

// A page runs to megabytes: candidates are the positions where both the
// pattern's first and its last unit stand, tested sixteen positions to a
// vector compare, and only those are compared in full. Two units a pattern's
// length apart rule out nearly every position of a page. `pattern` is not
// empty and not longer than `text`.
template <typename Unit>
std::size_t VectorFind(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern)
{
    using View = std::basic_string_view<Unit>;
    const std::size_t size = pattern.size();
    const std::size_t lastOffset = size - 1;
    const __m128i first = Broadcast(pattern.front());
    const __m128i last = Broadcast(pattern.back());
    const Unit* const base = text.data();
    const std::size_t positions = text.size() - size + 1;

    std::size_t at = 0;
    for (; at + 64 <= positions; at += 64) {
        const Unit* block = base + at;
        const std::uint64_t bits = static_cast<std::uint64_t>(Candidates(block, lastOffset, first, last))
                                   | static_cast<std::uint64_t>(Candidates(block + 16, lastOffset, first, last)) << 16
                                   | static_cast<std::uint64_t>(Candidates(block + 32, lastOffset, first, last)) << 32
                                   | static_cast<std::uint64_t>(Candidates(block + 48, lastOffset, first, last)) << 48;
        if (bits != 0) {
            const std::size_t found = FirstMatch(base, pattern, at, bits);
            if (found != View::npos) return found;
        }
    }
    for (; at + 16 <= positions; at += 16) {
        const std::size_t found = FirstMatch(base, pattern, at, Candidates(base + at, lastOffset, first, last));
        if (found != View::npos) return found;
    }
    // Fewer than sixteen positions are left.
    const std::size_t found = text.substr(at).find(pattern);
    return found == View::npos ? View::npos : at + found;
}
#endif

template <typename Unit>
std::size_t Find(std::basic_string_view<Unit> text, std::basic_string_view<Unit> pattern)
{
#ifdef QUILLANE_SSE2
    if (CurrentCodePath() == CodePath::Vector && !pattern.empty() && pattern.size() <= text.size())
        return VectorFind(text, pattern);
#endif
    return text.find(pattern);
}

}  // namespace

std::size_t FindFirst(StringView text, StringView pattern)
{
    return Find(text, pattern);
}

std::size_t FindFirst(std::string_view text, std::string_view pattern)
{
    return Find(text, pattern);
}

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
