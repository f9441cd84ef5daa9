#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillane {
namespace {

struct MessageRow {
    friend void PrintTo(const MessageRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    int code;
    const char16_t* message;
};

class InOutErrorMessageTest : public ::testing::TestWithParam<MessageRow> {};

TEST_P(InOutErrorMessageTest, GivesTheTableText)
{
    EXPECT_EQ(InOutErrorMessage(GetParam().code), GetParam().message);
    EXPECT_EQ(EInOutError(GetParam().code).Message(), GetParam().message);
    EXPECT_EQ(EInOutError(GetParam().code).ErrorCode(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, InOutErrorMessageTest,
    ::testing::Values(
        MessageRow{"FileNotFound", 2, u"File not found"},
        MessageRow{"PathNotFound", 3, u"Invalid filename"},
        MessageRow{"TooManyOpenFiles", 4, u"Too many open files"},
        MessageRow{"AccessDenied", 5, u"File access denied"},
        MessageRow{"ReadBeyondEnd", 100, u"Read beyond end of file"},
        MessageRow{"DiskFull", 101, u"Disk full"},
        MessageRow{"InvalidNumericInput", 106, u"Invalid numeric input"},
        MessageRow{"SharingViolation", 32, u"I/O error 32"},
        MessageRow{"AlreadyExists", 183, u"I/O error 183"},
        MessageRow{"HandleDiskFull", 112, u"I/O error 112"},
        MessageRow{"Zero", 0, u"I/O error 0"},
        MessageRow{"Negative", -1, u"I/O error -1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
