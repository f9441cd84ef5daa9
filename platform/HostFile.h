#pragma once
// A file of the host by its path as a user names it (UTF-8, used as given,
// never translated from the Windows form), read piece by piece so that no
// file costs more room than the reader allows, and appended to by several
// processes under an advisory lock of the whole file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillane {

class HostFile {
public:
    enum class Mode {
        Read,          // an existing file, for reading
        ReadAndAppend  // for reading, and writing at the end only; created when missing
    };

    /// Opens the file. Raises EInOutError: kFileNotFound for a missing file
    /// (kPathNotFound when its folder is missing too), kAccessDenied for a
    /// folder or a file the process may not open so.
    HostFile(const std::string& hostPath, Mode mode);
    /// Closes the file, and with it releases its lock.
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    /// Reads up to `size` bytes from the reading position on, which starts
    /// at 0, and returns how many it read: 0 at the end only. A pipe or
    /// device is read as it delivers. Raises EInOutError.
    std::size_t Read(char* into, std::size_t size);
    /// Moves the reading position of a file on disk. Raises EInOutError.
    void Seek(std::uint64_t offset);
    /// The file's size now. Raises EInOutError.
    std::uint64_t Size();

    /// Writes the bytes at the end of the file (ReadAndAppend) with one
    /// write, which the system puts at the end as it is made, whatever
    /// another process appended meanwhile. Raises EInOutError.
    void Append(std::string_view bytes);

    /// Waits for an advisory lock of the whole file and takes it: shared
    /// (several readers hold one at once) or exclusive (one holder only).
    /// It binds only those who take it too; on Windows, where a lock bars
    /// others' reads and writes too, every reader and writer takes one.
    /// Raises EInOutError.
    void Lock(bool exclusive);
    /// Releases the lock taken by Lock.
    void Unlock();

private:
    // The descriptor, or the Windows handle.
    std::intptr_t m_handle;
};

/// HostFile::Lock for the time it lives.
class HostFileLock {
public:
    HostFileLock(HostFile& file, bool exclusive) : m_file(file) { m_file.Lock(exclusive); }
    ~HostFileLock() { m_file.Unlock(); }
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

private:
    HostFile& m_file;
};

}  // namespace quillane
