#pragma once
// Single-byte text files in the manner of the classic run-time library: bind a
// name, open for writing or reading, write or read lines, close. Every step is
// tested and raises EInOutError with the Windows code of the failure.

#include "Text.h"

#include <cstdio>
#include <string>

namespace quillane {

class TextFile {
public:
    /// Binds the name; touches nothing on disk.
    explicit TextFile(String path);
    /// Closes the file if it is still open, without reporting anything.
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    /// Opens for writing, creating the file or cutting it to zero length.
    void Rewrite();
    /// Opens an existing file for reading.
    void Reset();

    /// Writes the text (each character's low byte) and CR LF. Output is
    /// buffered and may reach the disk only at Close.
    void WriteLine(StringView text);
    void WriteLine(std::int64_t value) { WriteLine(IntToStr(value)); }

    /// The text before the next line end (LF or CR LF, not part of the text),
    /// each byte read as the character of the same code. At the end of the file
    /// it gives the empty text.
    String ReadLine();

    /// Flushes and closes; a failure to write the buffered data raises.
    void Close();

private:
    String m_path;
    std::FILE* m_file = nullptr;
    bool m_writing = false;
};

}  // namespace quillane
