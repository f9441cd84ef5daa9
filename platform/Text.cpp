#include "Text.h"

#include "CodePath.h"

#include <algorithm>
#include <bit>

#ifdef QUILLANE_SSE2
#include <emmintrin.h>
#endif

namespace quillane {

namespace {

#ifdef QUILLANE_SSE2
// Pages are mostly ASCII: widens it sixteen bytes at a time while sixteen are
// left before `stop`, as far as the first block holding a byte that is no
// ASCII, whose ASCII start it keeps. A block is widened whole; that never
// writes past the room DecodeUtf8Until is given, as the output is never longer
// than the input read so far.
void WidenAscii(const unsigned char*& p, const unsigned char* stop, char16_t*& o)
{
    const __m128i zero = _mm_setzero_si128();
    while (stop - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (high != 0) {
            const int ascii = std::countr_zero(high);
            p += ascii;
            o += ascii;
            return;
        }
        p += 16;
        o += 16;
    }
}
#endif

// Decodes the sequences that start before `stop` (the last may run on to
// `end`) into `o`, which has room for stop - p + 3 units; returns where
// decoding stopped and leaves `o` after the last unit written.
const unsigned char* DecodeUtf8Until(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                     char16_t*& o, CodePath path)
{
    while (p < stop) {
#ifdef QUILLANE_SSE2
        if (path == CodePath::Vector) {
            WidenAscii(p, stop, o);
            if (p == stop) break;
        }
#else
        (void)path;
#endif
        unsigned char c = *p;
        if (c < 0x80) {
            *o++ = c;
            ++p;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t min;
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
        else { *o++ = 0xFFFD; ++p; continue; }
        if (end - p <= extra) {
            // Truncated sequence: one replacement for what is left of it.
            *o++ = 0xFFFD;
            ++p;
            while (p < end && (*p & 0xC0) == 0x80) ++p;
            continue;
        }
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *o++ = 0xFFFD;
            ++p;
            continue;
        }
        p += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
    }
    return p;
}

}  // namespace

String Utf8ToString(std::string_view utf8)
{
    return Utf8SliceToString(utf8, 0, utf8.size());
}

String Utf8SliceToString(std::string_view utf8, std::size_t from, std::size_t to)
{
    // No sequence yields more UTF-16 units than it has bytes, so room for the
    // slice's size is reserved once. The text is decoded a part at a time
    // into a small buffer and appended from there: resizing the string first
    // would write the whole of it twice.
    constexpr std::ptrdiff_t kPart = 4096;
    const CodePath path = CurrentCodePath();
    String out;
    to = std::min(to, utf8.size());
    if (from >= to) return out;
    out.reserve(to - from);
    char16_t part[kPart + 3];
    const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* p = begin + from;
    const auto* stop = begin + to;
    const auto* end = begin + utf8.size();
    while (p < stop) {
        char16_t* o = part;
        p = DecodeUtf8Until(p, p + std::min(kPart, stop - p), end, o, path);
        out.append(part, static_cast<std::size_t>(o - part));
    }
    return out;
}

std::string StringToUtf8(StringView text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string WellFormedUtf8(std::string_view utf8)
{
    // Most text is ASCII, which is well formed as it stands.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    return StringToUtf8(Utf8ToString(utf8));
}

String AsciiToString(std::string_view ascii)
{
    return String(ascii.begin(), ascii.end());
}

String IntToStr(std::int64_t value)
{
    return AsciiToString(std::to_string(value));
}

}  // namespace quillane
