/*
 * Checks on POSIX systems that WUserName returns the effective user's account name from the
 * password database, decoded from UTF-8.
 */
#include "platform/UserName.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace quillane {
namespace {

TEST(WUserName, IsTheAccountTheProcessRunsAs)
{
    passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(WUserName(), Utf8ToString(entry->pw_name));
}

}  // namespace
}  // namespace quillane
