/*
 * Builds picture files in memory for tests: real JPEGs through libjpeg, WebP files whose headers
 * are right but whose data is filler, and whole PNGs written by hand with stored deflate blocks
 * and checksums computed here. MakeJpeg fills an RGB gradient and hands it to EncodeJpeg, which
 * runs a one-shot Compressor. MakeWebpHeader and MakePng put their bytes together with a
 * little-endian and a big-endian writer.
 */
#include "TestPictures.h"

#include "platform/JpegErrors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace quillane::test {

namespace {

// A libjpeg compressor writing into a buffer of its own.
class Compressor {
public:
    Compressor()
    {
        m_cinfo.err = m_errors.Install();
        // If jpeg_create_compress fails, the constructor throws and the destructor never runs, so
        // nothing is destroyed or freed.
        if (!GuardJpeg(m_errors, [this] { jpeg_create_compress(&m_cinfo); })) Refused();
        // Set only after creation has worked, so the destructor never destroys a struct that was
        // never created.
        m_created = true;
    }
    ~Compressor()
    {
        if (m_created) jpeg_destroy_compress(&m_cinfo);
        std::free(m_buffer);  // libjpeg's buffer from malloc, which it leaves to its caller
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    std::string Encode(int w, int h, const unsigned char* pixels, int quality)
    {
        const bool done = GuardJpeg(m_errors, [&] {
            // libjpeg allocates and fills m_buffer and m_size itself. They are still valid after
            // the guarded call, so the result can be copied out below.
            jpeg_mem_dest(&m_cinfo, &m_buffer, &m_size);
            m_cinfo.image_width = static_cast<JDIMENSION>(w);
            m_cinfo.image_height = static_cast<JDIMENSION>(h);
            m_cinfo.input_components = 3;
            m_cinfo.in_color_space = JCS_RGB;
            jpeg_set_defaults(&m_cinfo);
            jpeg_set_quality(&m_cinfo, quality, TRUE);
            jpeg_start_compress(&m_cinfo, TRUE);
            // Rows are packed with no padding, three bytes a pixel: for w=32 each row is 96 bytes,
            // and row y starts at y*96.
            const size_t stride = static_cast<size_t>(w) * 3;
            while (m_cinfo.next_scanline < m_cinfo.image_height) {
                // libjpeg takes rows as non-const even though it only reads them, hence the
                // const_cast.
                JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(m_cinfo.next_scanline) * stride);
                jpeg_write_scanlines(&m_cinfo, &row, 1);
            }
            jpeg_finish_compress(&m_cinfo);
        });
        if (!done) Refused();
        // The bytes are copied into the string before the Compressor and its buffer go away. If
        // libjpeg left no buffer, the result is empty.
        return m_buffer ? std::string(reinterpret_cast<const char*>(m_buffer), m_size) : std::string();
    }

private:
    [[noreturn]] static void Refused() { throw std::runtime_error("libjpeg refused the picture"); }

    jpeg_compress_struct m_cinfo{};
    JpegErrors m_errors{};
    bool m_created = false;
    unsigned char* m_buffer = nullptr;
    unsigned long m_size = 0;
};

}  // namespace

std::string MakeJpeg(int w, int h)
{
    // Checked before the w*h*3 buffer is allocated, so a size out of range throws without reaching
    // libjpeg.
    if (w <= 0 || h <= 0 || w > 65500 || h > 65500) throw std::runtime_error("MakeJpeg: size out of range");
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            // Red rises from 0 at the left to 255 at the right, and green does the same from top
            // to bottom: for w=32, x=31 gives 31*255/31=255. A width of 1 divides by 1, so its
            // only column is 0.
            p[0] = static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 128;
        }
    }
    return EncodeJpeg(w, h, pixels.data());
}

std::string EncodeJpeg(int w, int h, const unsigned char* rgb, int quality)
{
    // A fresh Compressor for each call, destroyed once its result has been copied into the
    // returned string.
    return Compressor().Encode(w, h, rgb, quality);
}

}  // namespace quillane::test

namespace quillane::test {

namespace {

void PutLittle(std::string& out, unsigned value, int bytes)
{
    // The least significant byte comes first: 0x0280 over 2 bytes gives 0x80, then 0x02.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string MakeWebpHeader(int w, int h, WebpChunk chunk)
{
    std::string data;
    const char* fourCc = "VP8 ";
    switch (chunk) {
    case WebpChunk::Lossy:
        data = std::string("\x10\x02\x00\x9D\x01\x2A", 6);  // a key frame's tag and the start code
        PutLittle(data, static_cast<unsigned>(w), 2);
        PutLittle(data, static_cast<unsigned>(h), 2);
        break;
    case WebpChunk::Lossless:
        fourCc = "VP8L";
        data = "\x2F";
        // Width-1 goes in the low 14 bits and height-1 from bit 14 up: for 640x360 that is 639 |
        // 359<<14, written as four little-endian bytes.
        PutLittle(data, static_cast<unsigned>(w - 1) | static_cast<unsigned>(h - 1) << 14, 4);
        break;
    case WebpChunk::Extended:
        fourCc = "VP8X";
        // Four zero bytes come before the 24-bit width-1 and height-1.
        PutLittle(data, 0, 4);
        PutLittle(data, static_cast<unsigned>(w - 1), 3);
        PutLittle(data, static_cast<unsigned>(h - 1), 3);
        break;
    }
    // 32 filler bytes follow every header. An odd total gets one zero byte of padding, so lossless
    // 1+4+32=37 becomes 38, and both sizes below count that byte.
    data.append(32, '\x55');
    if (data.size() % 2) data += '\0';
    std::string file = "RIFF";
    // The RIFF size counts "WEBP", the 8-byte chunk header and the data: lossy data of 6+4+32=42
    // bytes gives 54.
    PutLittle(file, static_cast<unsigned>(4 + 8 + data.size()), 4);
    file += "WEBP";
    file += fourCc;
    PutLittle(file, static_cast<unsigned>(data.size()), 4);
    return file + data;
}

}  // namespace quillane::test

namespace quillane::test {

namespace {

void PutBig(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Bit by bit, so that the tests do not share the program's table.
std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only then, with no branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t Adler32(const std::string& bytes)
{
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // Both sums are reduced modulo 65521 at every byte, and b takes the high half, so an empty
    // input gives 1.
    return b << 16 | a;
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    PutBig(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += type + data;
    // The length counts the data alone, while the CRC covers the type and the data but not the
    // length. An empty IEND gets length 0.
    PutBig(chunk, Crc32(type + data));
    return chunk;
}

std::string MakePng(int w, int h)
{
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw std::runtime_error("MakePng: size out of range");
    std::string header;
    PutBig(header, static_cast<std::uint32_t>(w));
    PutBig(header, static_cast<std::uint32_t>(h));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, adaptive filters, no interlace

    // Each row: filter type 0, then the pixels.
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        for (int x = 0; x < w; ++x) raw += "\x30\x90\xC0";
    }
    std::string zlib = "\x78\x01";
    // at == 0 forces at least one block even for empty data. A stored block holds at most 65535
    // bytes: 32x18 gives 18 rows of 1+96 bytes, so 1746 bytes go in one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib += at + n == raw.size() ? '\x01' : '\x00';  // the last block is marked final
        // LEN and then its one's complement NLEN, both little-endian: 1746 is D2 06, followed by
        // 2D F9.
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>((~n >> 8) & 0xFF);
        zlib += raw.substr(at, n);
    }
    // The zlib stream ends with the Adler-32 of the uncompressed rows, big-endian.
    PutBig(zlib, Adler32(raw));
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) + PngChunk("IEND", "");
}

}  // namespace quillane::test
