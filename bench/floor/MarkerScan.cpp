/*
 * Sums the lengths of the first og:image and og:title content values in a page by raw byte search,
 * with no HTML parsing.
 */
#include "Floors.h"

#include <cstring>

#include <string.h>

namespace quillane::bench {

std::size_t ScanMarkers(const std::string& page)
{
    std::size_t found = 0;
    for (const char* marker : {"og:image\" content=\"", "og:title\" content=\""}) {
        const std::size_t length = std::strlen(marker);
        const void* at = memmem(page.data(), page.size(), marker, length);
        if (!at) continue;
        const char* value = static_cast<const char*>(at) + length;
        const char* end = page.data() + page.size();
        // The value ends at the first double quote after the marker; a value with no closing quote
        // adds nothing, and content="ab" adds 2.
        const void* quote = std::memchr(value, '"', static_cast<std::size_t>(end - value));
        if (quote) found += static_cast<std::size_t>(static_cast<const char*>(quote) - value);
    }
    return found;
}

}  // namespace quillane::bench
