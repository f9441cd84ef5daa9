#pragma once
// Makes a file or folder unwritable for the test process while it lives.
// Mode bits do not bind root, so as root the immutable attribute is used
// instead; where neither works, Active() is false and Reason() says why.

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane::test {

class WriteProtection {
public:
    explicit WriteProtection(std::string hostPath) : m_path(std::move(hostPath))
    {
        struct stat st {};
        if (stat(m_path.c_str(), &st) != 0) {
            m_reason = "cannot stat " + m_path;
            return;
        }
        if (geteuid() != 0) {
            m_mode = st.st_mode & 07777;
            if (chmod(m_path.c_str(), m_mode & ~0222) == 0) m_kind = Kind::Mode;
            else m_reason = std::string("chmod failed: ") + std::strerror(errno);
            return;
        }
        if (SetImmutable(true)) m_kind = Kind::Immutable;
        else m_reason = std::string("running as root, and the immutable attribute cannot be set here: ") +
                        std::strerror(errno);
    }
    ~WriteProtection()
    {
        if (m_kind == Kind::Mode) chmod(m_path.c_str(), m_mode);
        if (m_kind == Kind::Immutable) SetImmutable(false);
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool Active() const { return m_kind != Kind::None; }
    const std::string& Reason() const { return m_reason; }

private:
    enum class Kind { None, Mode, Immutable };

    bool SetImmutable(bool on)
    {
        int fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        int saved = errno;
        close(fd);
        errno = saved;
        return ok;
    }

    std::string m_path;
    std::string m_reason;
    Kind m_kind = Kind::None;
    mode_t m_mode = 0;
};

/// The open file descriptors of the process, for checking that nothing leaks.
inline int OpenDescriptorCount()
{
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++count;
    return count;
}

}  // namespace quillane::test

#define QUILLANE_REQUIRE_PROTECTION(guard) \
    if (!(guard).Active()) GTEST_SKIP() << (guard).Reason()
