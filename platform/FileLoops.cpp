/*
 * Holds the system-neutral loops of file input and output: each takes the system's read, write or
 * create step as a callback and keeps only the looping, buffering and retry logic.
 */
#include "FileLoops.h"

#include "Errors.h"

#include <atomic>
#include <cstdio>
#include <random>

namespace quillane {

Bytes ReadToEnd(std::size_t knownSize, const std::function<std::size_t(std::uint8_t* into, std::size_t size)>& read)
{
    Bytes bytes(knownSize);
    std::size_t filled = 0;
    std::uint8_t more[4096];
    for (;;) {
        // Once the known size is filled, reading goes through the 4096-byte buffer; for knownSize
        // 0 every chunk is appended, and the final resize drops unfilled room when the file
        // shrank.
        const bool inPlace = filled < bytes.size();
        const std::size_t n = inPlace ? read(bytes.data() + filled, bytes.size() - filled) : read(more, sizeof more);
        if (n == 0) break;
        if (!inPlace) bytes.insert(bytes.end(), more, more + n);
        filled += n;
    }
    bytes.resize(filled);
    return bytes;
}

void WriteAll(const Bytes& bytes, const std::function<std::size_t(const std::uint8_t* from, std::size_t size)>& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = write(bytes.data() + done, bytes.size() - done);
        if (n == 0) throw EInOutError(kDiskFull);
        done += n;
    }
}

std::string CreateTemporaryName(const std::function<bool(const std::string& name)>& create)
{
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        // 8 random hex digits and 4 from the counter: 12 in all.
        std::snprintf(suffix, sizeof suffix, "%08x%04x", static_cast<unsigned>(entropy()),
                      counter.fetch_add(1) & 0xFFFF);
        const std::string name = std::string(".quillane-") + suffix + ".tmp";
        if (create(name)) return name;
    }
    throw EInOutError(kAlreadyExists);
}

}  // namespace quillane
