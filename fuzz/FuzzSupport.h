#pragma once
// Small helpers shared by the fuzz targets: invariant checks that stop the run
// with a message (libFuzzer then keeps the input as a crash), and ways of
// turning raw bytes into the program's text.

#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <dirent.h>

namespace quillane::fuzz {

[[noreturn]] inline void Broken(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

/// Pairs of bytes as UTF-16 code units, little-endian, so every unit (lone
/// surrogates and control characters included) can turn up; an odd last byte
/// is dropped.
inline String Utf16Units(const std::uint8_t* data, std::size_t size)
{
    String text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

/// The bytes as UTF-8 text, the way pages and links arrive.
inline String Utf8Text(const std::uint8_t* data, std::size_t size)
{
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
}

/// Bytes handed out front to back; running dry gives what is left.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t Byte()
    {
        if (m_size == 0) return 0;
        --m_size;
        return *m_data++;
    }
    std::string_view Take(std::size_t n)
    {
        n = n < m_size ? n : m_size;
        std::string_view out(reinterpret_cast<const char*>(m_data), n);
        m_data += n;
        m_size -= n;
        return out;
    }
    const std::uint8_t* Rest() const { return m_data; }
    std::size_t RestSize() const { return m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

/// The descriptors the process holds open now (the fuzz targets run on
/// Linux alone): a target that opens files checks that it leaves none open.
inline int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

}  // namespace quillane::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::quillane::fuzz::Broken(#condition, __FILE__, __LINE__))
