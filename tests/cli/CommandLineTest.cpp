#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> error;
    std::vector<std::string> links;
    bool titleName, downloads, showLink;
    std::string caFile;
};

// Rows print as their names in test listings.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTable : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineTable, Parses)
{
    const ArgsCase& c = GetParam();
    CommandLine parsed;
    EXPECT_EQ(ParseCommandLine(c.args, parsed), c.error);
    if (c.error) return;
    EXPECT_EQ(parsed.links, c.links);
    EXPECT_EQ(parsed.titleName, c.titleName);
    EXPECT_EQ(parsed.downloads, c.downloads);
    EXPECT_EQ(parsed.showLink, c.showLink);
    EXPECT_EQ(parsed.caFile, c.caFile);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        ArgsCase{"OneLink", {"https://y/watch?v=a"}, std::nullopt, {"https://y/watch?v=a"}, false, false, false, ""},
        ArgsCase{"OptionsAnywhere", {"a", "--title-name", "b", "--downloads", "--show-link"}, std::nullopt, {"a", "b"},
                 true, true, true, ""},
        ArgsCase{"CaFileSeparate", {"--ca-file", "ca.pem", "a"}, std::nullopt, {"a"}, false, false, false, "ca.pem"},
        ArgsCase{"CaFileJoined", {"--ca-file=ca.pem", "a"}, std::nullopt, {"a"}, false, false, false, "ca.pem"},
        ArgsCase{"DashDashEndsOptions", {"--", "--title-name"}, std::nullopt, {"--title-name"}, false, false, false, ""},
        ArgsCase{"CaFileWithoutValue", {"a", "--ca-file"}, std::string("--ca-file needs a file"), {}, false, false, false, ""},
        ArgsCase{"EmptyCaFile", {"a", "--ca-file="}, std::string("--ca-file needs a file"), {}, false, false, false, ""},
        ArgsCase{"UnknownOption", {"--bogus", "a"}, std::string("unknown option --bogus"), {}, false, false, false, ""},
        ArgsCase{"NoLink", {"--title-name"}, std::string("no video link given"), {}, false, false, false, ""},
        ArgsCase{"HelpNeedsNoLink", {"--help"}, std::nullopt, {}, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
