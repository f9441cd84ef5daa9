/*
 * Checks how the HTTP work callbacks drive a progress bar from a 64-bit byte count. Only the
 * count's low 32 bits are used, read as a signed int.
 */
#include "retrieval/TransferProgress.h"

#include "support/FakeWindow.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

struct BeginCase {
    const char* name;
    std::int64_t announced;
    bool refused;
    int max;
};

// Rows print as their names in test listings.
void PrintTo(const BeginCase& c, std::ostream* os) { *os << c.name; }

class WorkBeginTable : public ::testing::TestWithParam<BeginCase> {};

// The bar starts at max 100 and position 40, so a refused call can be seen to leave both
// untouched. An accepted call sets the max and resets the position to 0.
TEST_P(WorkBeginTable, SetsTheMaximumFromTheLow32Bits)
{
    std::vector<std::string> log;
    test::FakeProgressBar bar("pb2", log, 100, 40, ProgressState::pbsNormal);
    const BeginCase& c = GetParam();
    if (c.refused) {
        EXPECT_ANY_THROW(IdHTTPWorkBegin(bar, c.announced));
        EXPECT_EQ(bar.Max(), 100);
        EXPECT_EQ(bar.Position(), 40);
    } else {
        IdHTTPWorkBegin(bar, c.announced);
        EXPECT_EQ(bar.Max(), c.max);
        EXPECT_EQ(bar.Position(), 0);
    }
}

// The max is the low 32 bits: 0x100000010 gives 16, and 0x100000000 gives 0. When those bits read
// as negative, as with 0x80000000 or 0x1FFFFFFFF (all ones, so -1), the call throws.
INSTANTIATE_TEST_SUITE_P(
    Lengths, WorkBeginTable,
    ::testing::Values(
        BeginCase{"Declared", 204800, false, 204800},
        BeginCase{"NoneDeclared", 0, false, 0},
        BeginCase{"LargestPositive", 0x7FFFFFFF, false, 0x7FFFFFFF},
        BeginCase{"ReadsNegative", 0x80000000ll, true, 0},
        BeginCase{"FourGiBWrapsToZero", 0x100000000ll, false, 0},
        BeginCase{"AboveFourGiB", 0x100000010ll, false, 16},
        BeginCase{"AboveFourGiBReadsNegative", 0x1FFFFFFFFll, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkProgress, SetsThePositionFromTheLow32Bits)
{
    std::vector<std::string> log;
    // The max is at its largest int, so only the 32-bit cut can limit the position: 0x100000000 +
    // 5 lands at 5.
    test::FakeProgressBar bar("pb2", log, 0x7FFFFFFF, 0, ProgressState::pbsNormal);
    IdHTTPWork(bar, 32768);
    EXPECT_EQ(bar.Position(), 32768);
    IdHTTPWork(bar, 0x100000000ll + 5);
    EXPECT_EQ(bar.Position(), 5);
}

}  // namespace
}  // namespace quillane
