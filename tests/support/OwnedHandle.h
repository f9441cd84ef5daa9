#pragma once
// Windows only: a kernel handle closed when its owner ends.

#include <windows.h>

namespace quillane::test {

/// Owns h and closes it on destruction; a null or INVALID_HANDLE_VALUE handle
/// is owned as nothing.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE h = INVALID_HANDLE_VALUE) : m_h(h) {}
    ~OwnedHandle()
    {
        if (m_h && m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE Get() const { return m_h; }

private:
    HANDLE m_h;
};

}  // namespace quillane::test
