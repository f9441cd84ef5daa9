#include "platform/UserName.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <cstdlib>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace quillane {
namespace {

#ifdef _WIN32

// The logon sets USERNAME to the account's name; the program asks the system.
TEST(WUserName, IsTheAccountTheProcessRunsAs)
{
    const wchar_t* name = _wgetenv(L"USERNAME");
    if (!name) GTEST_SKIP() << "USERNAME is not set";
    EXPECT_EQ(WUserName(), String(reinterpret_cast<const char16_t*>(name)));
}

#else

TEST(WUserName, IsTheAccountTheProcessRunsAs)
{
    passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(WUserName(), Utf8ToString(entry->pw_name));
}

#endif

}  // namespace
}  // namespace quillane
