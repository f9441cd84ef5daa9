#include "TestPictures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace quillane::test {

namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg must not be unwound by an exception; leave through longjmp to the
// frame that called it, which holds nothing with a destructor.
[[noreturn]] void JumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

// Returns false when libjpeg reported an error. `out`/`outSize` get a
// malloc'ed buffer that the caller frees (also after a failure).
bool Compress(int w, int h, const unsigned char* pixels, int quality, unsigned char** out, unsigned long* outSize)
{
    jpeg_compress_struct cinfo;
    ErrorJump error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOut;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(w) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::string MakeJpeg(int w, int h)
{
    if (w <= 0 || h <= 0 || w > 65500 || h > 65500) throw std::runtime_error("MakeJpeg: size out of range");
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 128;
        }
    }
    return EncodeJpeg(w, h, pixels.data());
}

std::string EncodeJpeg(int w, int h, const unsigned char* rgb, int quality)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Compress(w, h, rgb, quality, &buffer, &size);
    std::string bytes = ok && buffer ? std::string(reinterpret_cast<const char*>(buffer), size) : std::string();
    std::free(buffer);
    if (!ok) throw std::runtime_error("libjpeg refused the picture");
    return bytes;
}

}  // namespace quillane::test

namespace quillane::test {

namespace {

void PutLittle(std::string& out, unsigned value, int bytes)
{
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
        PutLittle(data, static_cast<unsigned>(w - 1) | static_cast<unsigned>(h - 1) << 14, 4);
        break;
    case WebpChunk::Extended:
        fourCc = "VP8X";
        PutLittle(data, 0, 4);
        PutLittle(data, static_cast<unsigned>(w - 1), 3);
        PutLittle(data, static_cast<unsigned>(h - 1), 3);
        break;
    }
    data.append(32, '\x55');
    if (data.size() % 2) data += '\0';
    std::string file = "RIFF";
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
    return b << 16 | a;
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    PutBig(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += type + data;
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
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        zlib += at + n == raw.size() ? '\x01' : '\x00';  // the last block is marked final
        zlib += static_cast<char>(n & 0xFF);
        zlib += static_cast<char>(n >> 8);
        zlib += static_cast<char>(~n & 0xFF);
        zlib += static_cast<char>((~n >> 8) & 0xFF);
        zlib += raw.substr(at, n);
    }
    PutBig(zlib, Adler32(raw));
    return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", zlib) + PngChunk("IEND", "");
}

}  // namespace quillane::test
