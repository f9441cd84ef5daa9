/*
 * Implements HostFile over a POSIX descriptor kept in m_handle. Reads and locks retry when a
 * signal interrupts them; Append writes in a loop until every byte has landed at the end.
 */
#include "HostFile.h"

#include "Errors.h"
#include "HostErrno.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

[[noreturn]] void RaiseErrno()
{
    throw EInOutError(WindowsCodeFromErrno(errno));
}

}  // namespace

HostFile::HostFile(const std::string& hostPath, Mode mode)
{
    // ReadAndAppend opens the file for reading and writing, with writes always at the end, and
    // creates it when missing.
    const int flags = mode == Mode::Read ? O_RDONLY : O_RDWR | O_APPEND | O_CREAT;
    const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) RaiseForHostErrno(errno, hostPath);
    m_handle = fd;
    struct stat st {};
    // An open of a folder can succeed, so fstat checks for one; the descriptor is closed here
    // because the destructor never runs for a constructor that throws.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // st is zero-initialised, so after a failed fstat S_ISDIR is false and the errno code is
        // used.
        const int code = S_ISDIR(st.st_mode) ? kAccessDenied : WindowsCodeFromErrno(errno);
        ::close(fd);
        throw EInOutError(code);
    }
}

HostFile::~HostFile()
{
    ::close(Fd(m_handle));
}

std::size_t HostFile::Read(char* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(Fd(m_handle), into, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) RaiseErrno();
    }
}

void HostFile::Seek(std::uint64_t offset)
{
    if (::lseek(Fd(m_handle), static_cast<off_t>(offset), SEEK_SET) < 0) RaiseErrno();
}

std::uint64_t HostFile::Size()
{
    struct stat st {};
    if (fstat(Fd(m_handle), &st) != 0) RaiseErrno();
    return static_cast<std::uint64_t>(st.st_size);
}

void HostFile::Append(std::string_view bytes)
{
    while (!bytes.empty()) {
        // O_APPEND: each write lands at the end as it is made. A write comes
        // up short only when the disk is full or a signal arrived.
        const ssize_t n = ::write(Fd(m_handle), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseErrno();
        // A write of zero bytes is counted as a full disk, so the loop cannot spin forever.
        if (n == 0) throw EInOutError(kDiskFull);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void HostFile::Lock(bool exclusive)
{
    // A wait interrupted by a signal is retried; any other failure is raised.
    while (::flock(Fd(m_handle), exclusive ? LOCK_EX : LOCK_SH) != 0)
        if (errno != EINTR) RaiseErrno();
}

void HostFile::Unlock()
{
    ::flock(Fd(m_handle), LOCK_UN);
}

}  // namespace quillane
