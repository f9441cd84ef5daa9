#include "TestPictures.h"

#include <csetjmp>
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
