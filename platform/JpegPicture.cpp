#include "JpegPicture.h"

#include "Ascii.h"
#include "Errors.h"
#include "FileSystem.h"
#include "JpegErrors.h"

namespace quillane {

namespace {

constexpr int kNoStartOfImage = 53;
constexpr int kTooLarge = JERR_IMAGE_TOO_BIG;
// libjpeg's own working memory (progressive coefficient buffers above all) is
// held to what a picture of the largest accepted size can need.
constexpr long kMaxLibraryMemory = static_cast<long>(JpegPicture::kMaxDecodedPixels) * 8;

// The steps below run inside GuardJpeg: they hold only trivially destructible
// locals, since libjpeg may leave them through longjmp.

void ReadHeaderStep(jpeg_decompress_struct* cinfo, const std::uint8_t* data, size_t size)
{
    cinfo->mem->max_memory_to_use = kMaxLibraryMemory;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
}

void OutputDimensionsStep(jpeg_decompress_struct* cinfo, int scaleDenom)
{
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(scaleDenom);
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(cinfo);
}

// Decodes into `rgb` (output_width * output_height * 3 bytes). A CMYK picture
// goes through `row`, one row of four bytes per pixel.
void DecodeStep(jpeg_decompress_struct* cinfo, std::uint8_t* rgb, std::uint8_t* row)
{
    jpeg_start_decompress(cinfo);
    const size_t stride = static_cast<size_t>(cinfo->output_width) * 3;
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    // Adobe writes CMYK inverted, 0 meaning full ink.
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        std::uint8_t* out = rgb + stride * cinfo->output_scanline;
        JSAMPROW target = cmyk ? row : out;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) break;
        if (cmyk) {
            for (JDIMENSION x = 0; x < cinfo->output_width; ++x) {
                unsigned c = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                out[3 * x] = static_cast<std::uint8_t>(c * k / 255);
                out[3 * x + 1] = static_cast<std::uint8_t>(m * k / 255);
                out[3 * x + 2] = static_cast<std::uint8_t>(y * k / 255);
            }
        }
    }
    jpeg_finish_decompress(cinfo);
}

// Decodes every row into `row` in turn, then reads on to the end marker.
void ReadRowsStep(jpeg_decompress_struct* cinfo, std::uint8_t* row)
{
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW target = row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) break;
    }
    jpeg_finish_decompress(cinfo);
}

class Decompressor {
public:
    Decompressor()
    {
        m_cinfo.err = m_errors.Install();
        if (!GuardJpeg(m_errors, [this] { jpeg_create_decompress(&m_cinfo); })) throw EJPEGError(m_errors.code);
        m_created = true;
    }
    ~Decompressor()
    {
        if (m_created) jpeg_destroy_decompress(&m_cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    void ReadHeader(const Bytes& data)
    {
        // libjpeg's own message for a missing start marker has not always had
        // the same number; the program's is fixed.
        if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) throw EJPEGError(kNoStartOfImage);
        if (!GuardJpeg(m_errors, [&] { ReadHeaderStep(&m_cinfo, data.data(), data.size()); }))
            throw EJPEGError(m_errors.code);
    }

    RgbImage Decode(int scaleDenom)
    {
        SetOutputSize(scaleDenom);
        const std::int64_t width = m_cinfo.output_width;
        const std::int64_t height = m_cinfo.output_height;
        RgbImage image;
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(height);
        image.rgb.resize(static_cast<size_t>(width * height * 3));
        std::vector<std::uint8_t> row;
        if (m_cinfo.out_color_space == JCS_CMYK) row.resize(static_cast<size_t>(width) * 4);
        if (!GuardJpeg(m_errors, [&] { DecodeStep(&m_cinfo, image.rgb.data(), row.data()); }))
            throw EJPEGError(m_errors.code);
        return image;
    }

    // Decodes to the end, keeping no pixels; stops where the data runs out,
    // since the rest would be decoded from nothing.
    void ReadRows()
    {
        m_errors.stopWhenRunOut = true;
        SetOutputSize(1);
        std::vector<std::uint8_t> row(static_cast<size_t>(m_cinfo.output_width) * m_cinfo.output_components);
        if (!GuardJpeg(m_errors, [&] { ReadRowsStep(&m_cinfo, row.data()); })) throw EJPEGError(m_errors.code);
    }

    bool RanOut() const { return m_errors.ranOut; }

    int Width() const { return static_cast<int>(m_cinfo.image_width); }
    int Height() const { return static_cast<int>(m_cinfo.image_height); }

private:
    void SetOutputSize(int scaleDenom)
    {
        if (!GuardJpeg(m_errors, [&] { OutputDimensionsStep(&m_cinfo, scaleDenom); }))
            throw EJPEGError(m_errors.code);
        const std::int64_t width = m_cinfo.output_width;
        const std::int64_t height = m_cinfo.output_height;
        // Checked before anything is allocated: a header may declare up to
        // 65535 x 65535 pixels in a few hundred bytes.
        if (width * height > JpegPicture::kMaxDecodedPixels)
            throw EJPEGError(kTooLarge, u"Picture too large to decode (" + IntToStr(width) + u" x " +
                                            IntToStr(height) + u" pixels)");
    }

    jpeg_decompress_struct m_cinfo{};
    JpegErrors m_errors{};
    bool m_created = false;
};

std::int64_t ScaledSize(int size, int denom)
{
    return (static_cast<std::int64_t>(size) + denom - 1) / denom;
}

}  // namespace

JpegPicture JpegPicture::FromBytes(Bytes data)
{
    JpegPicture picture;
    if (data.empty()) return picture;
    Decompressor decompressor;
    decompressor.ReadHeader(data);
    picture.m_width = decompressor.Width();
    picture.m_height = decompressor.Height();
    picture.m_data = std::make_shared<const Bytes>(std::move(data));
    return picture;
}

const Bytes& JpegPicture::Data() const
{
    static const Bytes kNone;
    return m_data ? *m_data : kNone;
}

RgbImage JpegPicture::DecodeScaled(int scaleDenom) const
{
    if (!m_data) return {};
    Decompressor decompressor;
    decompressor.ReadHeader(*m_data);
    return decompressor.Decode(scaleDenom);
}

RgbImage JpegPicture::DecodeToCover(int width, int height) const
{
    for (int denom : {8, 4, 2}) {
        if (ScaledSize(m_width, denom) >= width && ScaledSize(m_height, denom) >= height) return DecodeScaled(denom);
    }
    return DecodeScaled(1);
}

RgbImage JpegPicture::Decode() const
{
    return DecodeScaled(1);
}

bool JpegPicture::DecodesToEnd(const Bytes& data)
{
    Decompressor decompressor;
    try {
        decompressor.ReadHeader(data);
        decompressor.ReadRows();
    } catch (const EJPEGError&) {
        // Past the end of the data libjpeg reads a fake end marker: what fails
        // after that fails for want of bytes.
        if (decompressor.RanOut()) return false;
        throw;
    }
    return !decompressor.RanOut();
}

JpegPicture LoadPictureFromFile(const String& path)
{
    size_t folderEnd = path.find_last_of(u"\\/");
    size_t dot = path.rfind(u'.');
    String extension;
    if (dot != String::npos && (folderEnd == String::npos || dot > folderEnd)) extension = path.substr(dot);
    if (!EqualsNoCase(extension, u".jpg") && !EqualsNoCase(extension, u".jpeg"))
        throw EJPEGError(0, u"Unknown picture file extension (" + extension + u")");
    return JpegPicture::FromBytes(ReadFileBytes(path));
}

}  // namespace quillane
