#pragma once
// Makes a file or folder unwritable for the test process while it lives.
// Mode bits do not bind root, so as root the immutable attribute is used
// instead. On Windows a file gets the read-only attribute and a folder an
// entry in its access list that denies adding and removing entries there;
// either is tried out and counts only where it binds the process (under Wine
// run as root, neither does). Where nothing works, Active() is false and
// Reason() says why.

#include <string>

namespace quillane::test {

class WriteProtection {
public:
    explicit WriteProtection(std::string hostPath);
    ~WriteProtection();
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool Active() const { return m_kind != Kind::None; }
    const std::string& Reason() const { return m_reason; }

private:
    enum class Kind { None, Mode, Immutable, Attribute, Acl };

#ifdef _WIN32
    void ProtectFolder();
    bool StillWritable() const;
    void Lift();
#else
    bool SetImmutable(bool on);
#endif

    std::string m_path;
    std::string m_reason;
    Kind m_kind = Kind::None;
    unsigned m_mode = 0;                   // the mode bits, or the file attributes on Windows
    void* m_savedDescriptor = nullptr;     // Windows: the folder's security descriptor as it was
    void* m_savedDacl = nullptr;           // and its access list, inside it
};

/// The open file descriptors of the process (its handles on Windows), for
/// checking that nothing leaks.
int OpenDescriptorCount();

}  // namespace quillane::test

#define QUILLANE_REQUIRE_PROTECTION(guard) \
    if (!(guard).Active()) GTEST_SKIP() << (guard).Reason()
