/*
 * Checks that downloaded bytes form one whole JPEG, PNG or WebP picture, returning a phrase for
 * the first fault or nothing. PictureFault sorts the bytes by signature through PictureExtension
 * and hands them to one checker: JPEG goes to the decoder, while PNG and WebP are walked chunk by
 * chunk with the byte readers here. Bytes of no known kind are told apart as HTML or anything
 * else.
 */
#include "PictureCheck.h"

#include "PictureHeader.h"

#include "platform/Errors.h"
#include "platform/JpegPicture.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quillane {

namespace {

// Tests size against at before subtracting, so an at past the end gives false instead of a wrapped
// count.
bool StartsWith(const Bytes& bytes, std::size_t at, const char* text)
{
    const std::size_t n = std::strlen(text);
    return bytes.size() >= at && bytes.size() - at >= n && std::memcmp(bytes.data() + at, text, n) == 0;
}

// Nothing is checked here: callers must already know four bytes stand at at. Example: bytes 10 00
// 00 00 read as 16.
std::uint32_t Little32(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The same four bytes read high byte first, as PNG stores its lengths and CRCs.
std::uint32_t Big32(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

// The CRC-32 of PNG (and zlib): reflected, polynomial EDB88320. Written out
// here as the Windows build links no zlib.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Each of the eight steps shifts one bit out, xoring in the polynomial when that bit was
        // 1.
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    // Starts from all ones and inverts at the end, as PNG's CRC requires; the table handles one
    // byte per step.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A chunk's four-character type as a message can show it: trailing spaces
// dropped, and any byte that is no printable ASCII as "?".
String ChunkName(const Bytes& bytes, std::size_t at)
{
    String name;
    for (std::size_t i = at; i < at + 4; ++i) name += bytes[i] >= 0x20 && bytes[i] <= 0x7E ? char16_t(bytes[i]) : u'?';
    while (!name.empty() && name.back() == u' ') name.pop_back();
    return name;
}

String CutShort(const Bytes& bytes)
{
    // Example: a 512-byte body gives "the picture is cut short: 512 bytes".
    return u"the picture is cut short: " + IntToStr(static_cast<std::int64_t>(bytes.size())) + u" bytes";
}

bool LooksLikeHtml(const Bytes& bytes)
{
    std::size_t at = 0;
    // UTF-16 text, either order, puts a zero byte beside each ASCII one.
    std::size_t step = 1, skip = 0;
    if (StartsWith(bytes, 0, "\xEF\xBB\xBF")) {
        at = 3;
    } else if (StartsWith(bytes, 0, "\xFF\xFE") || StartsWith(bytes, 0, "\xFE\xFF")) {
        at = 2;
        step = 2;
        skip = bytes[0] == 0xFE ? 1 : 0;  // big-endian: the zero comes first
    }
    for (; at + step <= bytes.size(); at += step) {
        // Example: FE FF 00 3C has skip 1, so the zero is checked at byte 2 and the "<" read at
        // byte 3.
        if (step == 2 && bytes[at + 1 - skip] != 0) return false;
        const std::uint8_t c = bytes[at + skip];
        if (c == '<') return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') return false;
    }
    return false;
}

std::optional<String> JpegFault(const Bytes& bytes)
{
    try {
        // A JPEG whose decoding stops before its last row and end marker counts as cut short; a
        // decoder error gives its own text instead.
        if (!JpegPicture::DecodesToEnd(bytes)) return CutShort(bytes);
    } catch (const EJPEGError& e) {
        return u"the picture cannot be read: " + e.Message();
    }
    return std::nullopt;
}

std::optional<String> PngFault(const Bytes& bytes)
{
    bool imageData = false;
    for (std::size_t at = 8;; ) {
        // The 8-byte signature puts the first chunk at 8; at only advances after the whole chunk
        // was found present, so it never passes the end and the subtraction cannot wrap.
        if (bytes.size() - at < 8) return CutShort(bytes);
        const std::uint32_t length = Big32(bytes, at);
        if (length > 0x7FFFFFFFu) return u"the picture is damaged: a chunk is longer than 2^31 - 1 bytes";
        for (std::size_t i = at + 4; i < at + 8; ++i) {
            // Setting bit 0x20 folds upper case onto lower, so one range test accepts exactly the
            // letters of either case.
            const std::uint8_t c = bytes[i] | 0x20;
            if (c < 'a' || c > 'z') return String(u"the picture is damaged: a chunk type is not four letters");
        }
        const String type = ChunkName(bytes, at + 4);
        // The data and its 4-byte CRC must follow the 8-byte head; the sum is taken in 64 bits so
        // it cannot wrap.
        if (bytes.size() - at - 8 < std::uint64_t{length} + 4) return CutShort(bytes);
        // The CRC covers the type and the data, not the length, and is stored right after the
        // data.
        if (Crc32(bytes.data() + at + 4, length + 4) != Big32(bytes, at + 8 + length))
            return u"the picture is damaged: its " + type + u" chunk fails its CRC";
        if (at == 8 && (type != u"IHDR" || !PngPixelSize(bytes)))
            return String(u"the picture is damaged: its first chunk is no valid IHDR");
        if (type == u"IDAT") imageData = true;
        if (type == u"IEND") {
            if (length != 0) return String(u"the picture is damaged: its IEND chunk holds data");
            if (!imageData) return String(u"the picture has no image data");
            return std::nullopt;
        }
        // Length, type and CRC take 4 bytes each, so an empty chunk advances 12 bytes.
        at += 12 + std::size_t{length};
    }
}

std::optional<String> WebpFault(const Bytes& bytes)
{
    // The RIFF header counts the bytes after its first 8, pad bytes included.
    const std::uint64_t declared = std::uint64_t{Little32(bytes, 4)} + 8;
    // PictureExtension found RIFF at 0 and WEBP at 8, so 12 bytes exist and the size at 4 can be
    // read. Example: a 100-byte file needs a RIFF size of 92.
    if (declared > bytes.size()) return CutShort(bytes);
    if (declared < bytes.size())
        return u"the picture has " + IntToStr(static_cast<std::int64_t>(bytes.size() - declared)) + u" bytes past its end";
    const auto size = WebpPixelSize(bytes);
    bool imageData = false;
    for (std::size_t at = 12; at < bytes.size();) {
        if (bytes.size() - at < 8) return String(u"the picture is damaged: its last chunk runs past its end");
        const std::uint32_t length = Little32(bytes, at + 4);
        const String type = ChunkName(bytes, at);
        // An odd chunk is followed by one pad byte, which its length leaves out.
        const std::uint64_t padded = std::uint64_t{length} + (length & 1);
        if (bytes.size() - at - 8 < padded) return u"the picture is damaged: its " + type + u" chunk runs past its end";
        if (at == 12) {
            // The header that WebpPixelSize read must lie inside the chunk.
            const std::uint32_t header = type == u"VP8L" ? 5 : 10;
            // ChunkName drops the trailing space of "VP8 ", so that type compares as "VP8".
            if (!size || (type != u"VP8" && type != u"VP8L" && type != u"VP8X") || length < header)
                return String(u"the picture is damaged: its header cannot be read");
        }
        if (type == u"VP8") {
            // A frame's tag holds the size of the first partition, which
            // follows the 10 bytes of the frame header.
            if (length < 10) return CutShort(bytes);
            // The tag is 3 bytes little-endian, and the size sits above its lowest 5 bits.
            // Example: 50 02 00 gives 0x250 >> 5 = 18.
            const std::uint32_t partition = (Little32(bytes, at + 8) & 0xFFFFFF) >> 5;
            if (std::uint64_t{partition} + 10 > length) return CutShort(bytes);
        }
        // A file of only VP8X and metadata chunks sets no flag, which leads to the no-image-data
        // phrase.
        if (type == u"VP8" || type == u"VP8L" || type == u"ANMF") imageData = true;
        at += 8 + padded;
    }
    if (!imageData) return String(u"the picture has no image data");
    return std::nullopt;
}

}  // namespace

std::optional<String> PictureFault(const Bytes& bytes)
{
    if (bytes.empty()) return String(u"the answer is empty");
    const std::string kind = PictureExtension(bytes);
    if (kind == "jpg") return JpegFault(bytes);
    if (kind == "png") return PngFault(bytes);
    if (kind == "webp") return WebpFault(bytes);
    // Only bytes of no picture kind reach the HTML test.
    if (LooksLikeHtml(bytes)) return String(u"the answer is HTML, not a picture");
    return String(u"not a JPEG, WebP or PNG picture");
}

}  // namespace quillane
