/*
 * Implements TextFile over a stdio stream from OpenFileStream. Rewrite or Reset opens the bound
 * path and sets the mode, WriteLine and ReadLine check that the stream is open in their mode, and
 * Close releases it. Failures raise EInOutError with Windows codes. ClearStreamFailure before each
 * stdio step makes errno tell only that step's cause.
 */
#include "TextFile.h"

#include "Errors.h"
#include "TextFileStream.h"

#include <cerrno>

namespace quillane {

TextFile::TextFile(String path) : m_path(std::move(path)) {}

TextFile::~TextFile()
{
    if (m_file) std::fclose(m_file);
}

void TextFile::Rewrite()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // If OpenFileStream raises, m_file is already null and m_writing keeps its old value.
    m_file = OpenFileStream(m_path, true);
    m_writing = true;
}

void TextFile::Reset()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_file = OpenFileStream(m_path, false);
    m_writing = false;
}

void TextFile::WriteLine(StringView text)
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    if (!m_writing) throw EInOutError(kNotOpenForOutput);
    std::string bytes;
    bytes.reserve(text.size() + 2);
    // Only the low byte is kept: U+0141 is written as 0x41.
    for (char16_t c : text) bytes.push_back(static_cast<char>(c & 0xFF));
    bytes += "\r\n";
    ClearStreamFailure();
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        throw EInOutError(StreamWriteFailureCode(errno));
}

String TextFile::ReadLine()
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    if (m_writing) throw EInOutError(kNotOpenForInput);
    String line;
    ClearStreamFailure();
    for (;;) {
        int c = std::fgetc(m_file);
        if (c == EOF) {
            if (std::ferror(m_file)) throw EInOutError(StreamFailureCode());
            return line;
        }
        if (c == '\n') break;
        line.push_back(static_cast<char16_t>(c));
    }
    // Only a CR right before the LF belongs to the line end.
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    return line;
}

void TextFile::Close()
{
    if (!m_file) throw EInOutError(kFileNotOpen);
    std::FILE* file = m_file;
    // Cleared before fclose, so a failed close still leaves the object closed and the destructor
    // never closes the stream again.
    m_file = nullptr;
    ClearStreamFailure();
    // fclose releases the stream even when flushing the buffer fails.
    if (std::fclose(file) != 0 && m_writing) throw EInOutError(StreamWriteFailureCode(errno));
}

}  // namespace quillane
