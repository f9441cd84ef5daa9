#include "platform/UserName.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillane {
namespace {

// The logon sets USERNAME to the account's name; the program asks the system.
TEST(WUserName, IsTheAccountTheProcessRunsAs)
{
    const wchar_t* name = _wgetenv(L"USERNAME");
    if (!name) GTEST_SKIP() << "USERNAME is not set";
    EXPECT_EQ(WUserName(), String(reinterpret_cast<const char16_t*>(name)));
}

}  // namespace
}  // namespace quillane
