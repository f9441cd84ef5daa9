/*
 * Tests the command-line parser and the texts built from the option table. A table of argument
 * lists goes through ParseCommandLine, and OptionsOf flattens the parsed RunSettings variants so
 * each row can be compared field by field, with the exact error text expected where parsing fails.
 * Further tests check that the usage text, the bash completion script and the option rows agree in
 * names, order, value hints and word lists, and that --size lists every entry of the sizes' table.
 * The last tests cover how batch text is split into links and how CollectLinks merges arguments
 * and files in order through an in-memory reader.
 */
#include "cli/options/BashCompletion.h"
#include "cli/options/CommandLine.h"
#include "cli/options/LinkList.h"
#include "cli/options/OptionRows.h"
#include "retrieval/ThumbnailSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace quillane {
namespace {

using Kind = LinkSource::Kind;

// L and F build the two kinds of LinkSource, so that expected source lists stay short; the table
// compares them with == against parsed.sources, kind and text both.
LinkSource L(const char* link) { return {Kind::Link, link}; }
LinkSource F(const char* file) { return {Kind::BatchFile, file}; }

// One row of the argument table: the arguments, then either the exact error expected or the
// settings expected. Each default is what a run without that option must produce, so a row names
// only what its options change; for example jobs stays 1 and retries stays 3 unless -j or
// --retries is given.
struct ArgsCase {
    const char* name = "";
    std::vector<std::string> args = {};
    std::optional<std::string> error = std::nullopt;  // none: the arguments parse
    std::vector<LinkSource> sources = {};
    bool titleName = false;
    bool downloads = false;
    bool showLink = false;
    std::string caFile = {};
    int jobs = 1;
    bool json = false;
    bool exactLink = false;
    std::string pageHost = "www.youtube.com";
    std::string size = {};
    bool webp = false;
    std::string thumbnailHost = "i.ytimg.com";
    std::string pictureHost = {};
    bool listThumbnails = false;
    int retries = 3;
    // Zero means no pause between requests; --sleep-requests values are read as seconds and
    // compared here in milliseconds.
    std::chrono::milliseconds sleepRequests{0};
    std::string output = {};
    bool restrictFilenames = false;
};

// Rows print as their names in test listings.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

// The run's settings read back as the options that made them, each on its own.
struct RunOptions {
    // The same fields as in ArgsCase that RunSettings keeps inside variants, laid flat so that
    // each can be compared on its own.
    bool titleName = false;
    bool downloads = false;
    bool showLink = false;
    std::string size;
    bool webp = false;
    bool listThumbnails = false;
    std::string output;
    bool restrictFilenames = false;
};

// Flattens run.mode. A ListMode returns early with only the listing flag and its format, so any
// size or naming given with --list-thumbnails reads as unset. Otherwise the SaveMode's picture
// gives the size: a SizePicture gives its table name, a BestPicture gives "best", and any other
// picture, such as the OgPicture that plain --format jpg makes, leaves size empty and webp false.
RunOptions OptionsOf(const RunSettings& run)
{
    RunOptions options;
    if (const auto* list = std::get_if<ListMode>(&run.mode)) {
        options.listThumbnails = true;
        options.webp = list->format == PictureFormat::Webp;
        return options;
    }
    // std::get throws std::bad_variant_access if mode holds neither ListMode nor SaveMode, which
    // fails the test rather than reading a wrong value.
    const SaveMode& save = std::get<SaveMode>(run.mode);
    options.downloads = save.downloads;
    options.showLink = save.showLink;
    if (const auto* size = std::get_if<SizePicture>(&save.picture)) {
        options.size = size->size.name;
        options.webp = size->format == PictureFormat::Webp;
    } else if (const auto* best = std::get_if<BestPicture>(&save.picture)) {
        options.size = "best";
        options.webp = best->format == PictureFormat::Webp;
    }
    // Title naming and a template are separate alternatives of save.naming, so at most one of
    // titleName and output can be set.
    options.titleName = std::holds_alternative<TitleNames>(save.naming);
    if (const auto* output = std::get_if<TemplateNames>(&save.naming)) {
        options.output = output->output.Text();
        options.restrictFilenames = output->restrictFilenames;
    }
    return options;
}

class CommandLineTable : public ::testing::TestWithParam<ArgsCase> {};

// The error is compared exactly, nullopt included, so a row that should parse also fails if any
// error text comes back.
TEST_P(CommandLineTable, Parses)
{
    const ArgsCase& c = GetParam();
    CommandLine parsed;
    EXPECT_EQ(ParseCommandLine(c.args, parsed), c.error);
    // Once an error is returned the row expects nothing more, so the contents of parsed are not
    // checked.
    if (c.error) return;
    EXPECT_EQ(parsed.sources, c.sources);
    const RunOptions run = OptionsOf(parsed.run);
    EXPECT_EQ(run.titleName, c.titleName);
    EXPECT_EQ(run.downloads, c.downloads);
    EXPECT_EQ(run.showLink, c.showLink);
    EXPECT_EQ(parsed.caFile, c.caFile);
    EXPECT_EQ(parsed.run.shape.jobs, c.jobs);
    EXPECT_EQ(parsed.run.shape.json, c.json);
    EXPECT_EQ(parsed.run.network.exactLink, c.exactLink);
    EXPECT_EQ(parsed.run.network.pageHost, c.pageHost);
    EXPECT_EQ(run.size, c.size);
    EXPECT_EQ(run.webp, c.webp);
    // thumbnailHost goes through StringToUtf8 before the compare, while pictureHost is compared as
    // it is stored.
    EXPECT_EQ(StringToUtf8(parsed.thumbnailHost), c.thumbnailHost);
    EXPECT_EQ(parsed.pictureHost, c.pictureHost);
    EXPECT_EQ(run.listThumbnails, c.listThumbnails);
    EXPECT_EQ(parsed.run.network.retries, c.retries);
    EXPECT_EQ(parsed.run.network.sleepRequests, c.sleepRequests);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.restrictFilenames, c.restrictFilenames);
}

// Each instance is named by the lambda after its row's name, so names must be unique and usable as
// test names. The rows fix the parsing rules by example: -a takes the next word, and "-athree"
// gives F("three"). A lone "-" is a link, but after --batch-file it is a file name. Sleep values
// "0.25", ".125" and "1.25" give 250, 125 and 1250 ms, while ".", "5.", "-0.5", ".0005", "0.0001"
// and "3600.5" are refused with the same text.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        ArgsCase{.name = "OneLink", .args = {"https://y/watch?v=a"}, .sources = {L("https://y/watch?v=a")}},
        ArgsCase{.name = "OptionsAnywhere", .args = {"a", "--title-name", "b", "--downloads", "--show-link"},
                 .sources = {L("a"), L("b")}, .titleName = true, .downloads = true, .showLink = true},
        ArgsCase{.name = "CaFileSeparate", .args = {"--ca-file", "ca.pem", "a"}, .sources = {L("a")}, .caFile = "ca.pem"},
        ArgsCase{.name = "CaFileJoined", .args = {"--ca-file=ca.pem", "a"}, .sources = {L("a")}, .caFile = "ca.pem"},
        ArgsCase{.name = "DashDashEndsOptions", .args = {"--", "--title-name", "-a"},
                 .sources = {L("--title-name"), L("-a")}},
        ArgsCase{.name = "CaFileWithoutValue", .args = {"a", "--ca-file"}, .error = "--ca-file needs a file"},
        ArgsCase{.name = "EmptyCaFile", .args = {"a", "--ca-file="}, .error = "--ca-file needs a file"},
        ArgsCase{.name = "UnknownOption", .args = {"--bogus", "a"}, .error = "unknown option --bogus"},
        ArgsCase{.name = "NoLink", .args = {"--title-name"}, .error = "no video link given"},
        ArgsCase{.name = "HelpNeedsNoLink", .args = {"--help"}},
        ArgsCase{.name = "BatchFilesAndLinksInOrder",
                 .args = {"a", "-a", "one.txt", "b", "--batch-file", "-", "--batch-file=two.txt", "-athree"},
                 .sources = {L("a"), F("one.txt"), L("b"), F("-"), F("two.txt"), F("three")}},
        ArgsCase{.name = "BatchFileAloneIsEnough", .args = {"-a", "links.txt"}, .sources = {F("links.txt")}},
        ArgsCase{.name = "BatchFileWithoutValue", .args = {"a", "-a"}, .error = "--batch-file needs a file"},
        ArgsCase{.name = "LoneDashIsALink", .args = {"-"}, .sources = {L("-")}},
        ArgsCase{.name = "JobsSeparate", .args = {"-j", "3", "a"}, .sources = {L("a")}, .jobs = 3},
        ArgsCase{.name = "JobsJoined", .args = {"-j8", "--jobs=64", "a"}, .sources = {L("a")}, .jobs = 64},
        ArgsCase{.name = "JobsZero", .args = {"-j", "0", "a"}, .error = "--jobs takes a number from 1 to 64, not 0"},
        ArgsCase{.name = "JobsTooMany", .args = {"--jobs", "65", "a"}, .error = "--jobs takes a number from 1 to 64, not 65"},
        ArgsCase{.name = "JobsNotANumber", .args = {"--jobs=4x", "a"}, .error = "--jobs takes a number from 1 to 64, not 4x"},
        ArgsCase{.name = "JobsWithoutValue", .args = {"a", "--jobs"}, .error = "--jobs needs a number"},
        ArgsCase{.name = "Json", .args = {"--json", "a"}, .sources = {L("a")}, .json = true},
        ArgsCase{.name = "ExactLink", .args = {"--exact-link", "a"}, .sources = {L("a")}, .exactLink = true},
        ArgsCase{.name = "PageHostWithPort", .args = {"--page-host", "localhost:8443", "a"}, .sources = {L("a")},
                 .pageHost = "localhost:8443"},
        ArgsCase{.name = "PageHostJoined", .args = {"--page-host=mirror.example", "a"}, .sources = {L("a")},
                 .pageHost = "mirror.example"},
        ArgsCase{.name = "PageHostWithAPath", .args = {"--page-host=h/x", "a"},
                 .error = "--page-host takes HOST or HOST:PORT, not h/x"},
        ArgsCase{.name = "PageHostWithBadPort", .args = {"--page-host=h:0", "a"},
                 .error = "--page-host takes HOST or HOST:PORT, not h:0"},
        ArgsCase{.name = "SizeBest", .args = {"--size", "best", "a"}, .sources = {L("a")}, .size = "best"},
        ArgsCase{.name = "SizeJoined", .args = {"--size=default", "a"}, .sources = {L("a")}, .size = "default"},
        ArgsCase{.name = "SizeUnknown", .args = {"--size", "hd", "a"},
                 .error = "--size takes maxres, hq720, sd, hq, mq, default, oar, best, avatar or banner, not hd"},
        ArgsCase{.name = "WebpWithSize", .args = {"--format", "webp", "--size", "sd", "a"}, .sources = {L("a")},
                 .size = "sd", .webp = true},
        ArgsCase{.name = "WebpWithoutSize", .args = {"--format=webp", "a"}, .error = "--format webp needs --size"},
        ArgsCase{.name = "FormatUnknown", .args = {"--format", "png", "a"}, .error = "--format takes jpg or webp, not png"},
        ArgsCase{.name = "ListWebp", .args = {"--list-thumbnails", "--format", "webp", "a"}, .sources = {L("a")},
                 .webp = true, .listThumbnails = true},
        ArgsCase{.name = "ThumbnailHost", .args = {"--thumbnail-host", "127.0.0.1:9", "a"}, .sources = {L("a")},
                 .thumbnailHost = "127.0.0.1:9"},
        ArgsCase{.name = "PictureHost", .args = {"--picture-host=127.0.0.1:8443", "a"}, .sources = {L("a")},
                 .pictureHost = "127.0.0.1:8443"},
        ArgsCase{.name = "PictureHostWithAScheme", .args = {"--picture-host", "https://127.0.0.1", "a"},
                 .error = "--picture-host takes HOST or HOST:PORT, not https://127.0.0.1"},
        ArgsCase{.name = "PictureHostWithoutAPort", .args = {"--picture-host=127.0.0.1:", "a"},
                 .error = "--picture-host takes HOST or HOST:PORT, not 127.0.0.1:"},
        ArgsCase{.name = "PictureHostMissing", .args = {"a", "--picture-host"}, .error = "--picture-host needs a host"},
        ArgsCase{.name = "NoRetries", .args = {"--retries", "0", "a"}, .sources = {L("a")}, .retries = 0},
        ArgsCase{.name = "RetriesTooMany", .args = {"--retries=101", "a"},
                 .error = "--retries takes a number from 0 to 100, not 101"},
        ArgsCase{.name = "SleepWholeSeconds", .args = {"--sleep-requests", "2", "a"}, .sources = {L("a")},
                 .sleepRequests = std::chrono::seconds(2)},
        ArgsCase{.name = "SleepFraction", .args = {"--sleep-requests=0.25", "a"}, .sources = {L("a")},
                 .sleepRequests = std::chrono::milliseconds(250)},
        ArgsCase{.name = "SleepWithoutTheWholeSeconds", .args = {"--sleep-requests", ".5", "a"}, .sources = {L("a")},
                 .sleepRequests = std::chrono::milliseconds(500)},
        ArgsCase{.name = "SleepMillisecondsWithoutTheWholeSeconds", .args = {"--sleep-requests=.125", "a"},
                 .sources = {L("a")}, .sleepRequests = std::chrono::milliseconds(125)},
        ArgsCase{.name = "SleepSecondsAndAFraction", .args = {"--sleep-requests=1.25", "a"}, .sources = {L("a")},
                 .sleepRequests = std::chrono::milliseconds(1250)},
        ArgsCase{.name = "SleepDotAlone", .args = {"--sleep-requests=.", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not ."},
        ArgsCase{.name = "SleepDotLast", .args = {"--sleep-requests=5.", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not 5."},
        ArgsCase{.name = "SleepTooFineWithoutTheWholeSeconds", .args = {"--sleep-requests=.0005", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not .0005"},
        ArgsCase{.name = "SleepNegativeZero", .args = {"--sleep-requests", "-0.5", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not -0.5"},
        ArgsCase{.name = "SleepSignedFraction", .args = {"--sleep-requests=1.-0", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not 1.-0"},
        ArgsCase{.name = "SleepWord", .args = {"--sleep-requests=.5s", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not .5s"},
        ArgsCase{.name = "RetriesFraction", .args = {"--retries", ".5", "a"},
                 .error = "--retries takes a number from 0 to 100, not .5"},
        ArgsCase{.name = "SleepTooFine", .args = {"--sleep-requests=0.0001", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not 0.0001"},
        ArgsCase{.name = "SleepTooLong", .args = {"--sleep-requests=3600.5", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not 3600.5"},
        ArgsCase{.name = "SleepNegative", .args = {"--sleep-requests=-1", "a"},
                 .error = "--sleep-requests takes seconds from 0 to 3600, not -1"},
        ArgsCase{.name = "BareIdAfterDashDash", .args = {"--", "-wtIMTCHWuI"}, .sources = {L("-wtIMTCHWuI")}},
        ArgsCase{.name = "OutputShort", .args = {"-o", "%(id)s.%(ext)s", "a"}, .sources = {L("a")},
                 .output = "%(id)s.%(ext)s"},
        ArgsCase{.name = "OutputJoined", .args = {"-oshots/%(title)s.jpg", "--restrict-filenames", "a"},
                 .sources = {L("a")}, .output = "shots/%(title)s.jpg", .restrictFilenames = true},
        ArgsCase{.name = "OutputLong", .args = {"--output=100%%.%(ext)s", "a"}, .sources = {L("a")},
                 .output = "100%%.%(ext)s"},
        ArgsCase{.name = "OutputUnknownField", .args = {"-o", "%(uploader)s.jpg", "a"},
                 .error = "-o: no field %(uploader)s; the fields are title, id, size, ext, playlist, playlist_id, "
                          "playlist_index, channel and channel_id"},
        ArgsCase{.name = "OutputLonePercent", .args = {"-o", "50%.jpg", "a"},
                 .error = "-o: write % as %%, or a field as %(title)s, %(id)s, %(size)s, %(ext)s, %(playlist)s, "
                          "%(playlist_id)s, %(playlist_index)s, %(channel)s or %(channel_id)s"},
        ArgsCase{.name = "OutputFieldWithoutS", .args = {"-o", "%(id)d.jpg", "a"},
                 .error = "-o: write % as %%, or a field as %(title)s, %(id)s, %(size)s, %(ext)s, %(playlist)s, "
                          "%(playlist_id)s, %(playlist_index)s, %(channel)s or %(channel_id)s"},
        ArgsCase{.name = "OutputNamesAFolder", .args = {"-o", "shots/%(id)s/", "a"},
                 .error = "-o: the template ends in a folder; end it with a file name, such as %(id)s.%(ext)s"},
        ArgsCase{.name = "OutputMissing", .args = {"-o"}, .error = "--output needs a template"},
        ArgsCase{.name = "OutputWithTitleName", .args = {"-o", "%(id)s.jpg", "--title-name", "a"},
                 .error = "-o names the file: leave out --title-name (use %(title)s)"},
        ArgsCase{.name = "RestrictWithoutOutput", .args = {"--restrict-filenames", "a"},
                 .error = "--restrict-filenames needs -o"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row holding only arguments and the one error they must give; there is no expected outcome
// apart from the error.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedCombinations : public ::testing::TestWithParam<RefusedCase> {};

// Options that do not go together are refused whatever their order, the
// listing lifting none of the refusals but the format's, and of two refusals
// the format's comes first, then the restriction's.
TEST_P(RefusedCombinations, AreRefusedWithTheirTexts)
{
    // Only the returned error is checked; whatever parsed holds after a refusal is ignored.
    CommandLine parsed;
    EXPECT_EQ(ParseCommandLine(GetParam().args, parsed), GetParam().error);
}

// Pairs such as WebpBeforeRestrict break two rules at once and expect the format's text, fixing
// the order of the checks. The listing rows show that --list-thumbnails still refuses
// --restrict-filenames without -o and --title-name with -o.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedCombinations,
    ::testing::Values(
        RefusedCase{"WebpWithATemplateButNoSize", {"-o", "%(id)s.%(ext)s", "--format", "webp", "a"},
                    "--format webp needs --size"},
        RefusedCase{"WebpBeforeRestrict", {"--restrict-filenames", "--format=webp", "a"}, "--format webp needs --size"},
        RefusedCase{"RestrictWithTitleName", {"--title-name", "--restrict-filenames", "a"},
                    "--restrict-filenames needs -o"},
        RefusedCase{"TitleNameBeforeTheTemplate", {"--title-name", "a", "-o", "%(title)s.jpg", "--restrict-filenames"},
                    "-o names the file: leave out --title-name (use %(title)s)"},
        RefusedCase{"ListingWithRestrict", {"--list-thumbnails", "--restrict-filenames", "a"},
                    "--restrict-filenames needs -o"},
        RefusedCase{"ListingWithTitleNameAndTemplate", {"--list-thumbnails", "--title-name", "-o", "%(id)s.jpg", "a"},
                    "-o names the file: leave out --title-name (use %(title)s)"},
        RefusedCase{"ChannelPictureWithAFormat", {"--format", "webp", "--size", "avatar", "a"},
                    "--size avatar is saved as the channel's picture host sends it: leave out --format"},
        RefusedCase{"ChannelPictureListingVideos", {"--size", "banner", "--list-videos", "a"},
                    "--size banner saves the channel's picture, no videos: leave out --list-videos"},
        RefusedCase{"ChannelPictureWithItems", {"--playlist-items", "1:3", "--size", "avatar", "a"},
                    "--size avatar saves the channel's picture, no videos: leave out --playlist-items"},
        RefusedCase{"ChannelPictureOfTheLinkAsGiven", {"--size", "banner", "--exact-link", "a"},
                    "--size banner reads the channel's page: leave out --exact-link"}),
    [](const auto& info) { return std::string(info.param.name); });

// The format is the picture's where a size is, the listing's with
// --list-thumbnails, and jpg, the og:image's own, asks for nothing.
TEST(RunSettingsFromOptions, TheFormatGoesWithTheSizeOrTheListing)
{
    CommandLine best;
    ASSERT_EQ(ParseCommandLine({"--format", "webp", "--size", "best", "a"}, best), std::nullopt);
    // std::get<SaveMode> would throw if parsing had made a listing, so this line also checks that
    // a size without --list-thumbnails saves pictures.
    const auto* picture = std::get_if<BestPicture>(&std::get<SaveMode>(best.run.mode).picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->format, PictureFormat::Webp);

    // jpg with no size is accepted and leaves the og:image picture, unlike webp with no size,
    // which the table refuses.
    CommandLine og;
    ASSERT_EQ(ParseCommandLine({"--format", "jpg", "a"}, og), std::nullopt);
    EXPECT_TRUE(std::holds_alternative<OgPicture>(std::get<SaveMode>(og.run.mode).picture));

    // The listing tells every size: the size asked for and the naming have no
    // place in it, the format has.
    CommandLine list;
    // --size and --title-name are accepted here though the listing drops them; only the format
    // reaches ListMode.
    ASSERT_EQ(ParseCommandLine({"--list-thumbnails", "--size", "sd", "--title-name", "--format", "webp", "a"}, list),
              std::nullopt);
    const auto* listing = std::get_if<ListMode>(&list.run.mode);
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->format, PictureFormat::Webp);
}

// Every option the usage text names stands at the start of its own line, so
// that the manual page and the shell's completion can be made from it.
TEST(UsageText, NamesEachOptionAtTheStartOfALine)
{
    // Each fragment fixes the layout: two spaces before a short name, six before a long-only name,
    // and two spaces after the names and value before the help text.
    const std::string usage = UsageText();
    for (const char* line : {"\n  -a, --batch-file FILE  ", "\n  -j, --jobs N  ", "\n      --json  ", "\n      --title-name  ",
                             "\n      --downloads  ", "\n      --show-link  ", "\n      --ca-file FILE  ", "\n      --exact-link  ", "\n      --page-host HOST[:PORT]  ", "\n      --size NAME  ", "\n      --format FORMAT  ",
                             "\n      --list-thumbnails  ", "\n      --thumbnail-host HOST[:PORT]  ",
                             "\n      --retries N  ", "\n      --sleep-requests SECONDS  ", "\n      --download-archive FILE  ",
                             "\n  -o, --output TEMPLATE  ", "\n      --restrict-filenames  ",
                             "\n  -h, --help  ", "\n      --version  "})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// Rebuilds the name column of a help line from a row; for example shortName "-j", longName
// "--jobs" and valueName "N" give "-j, --jobs N", and "--json" with neither gives "--json".
std::string RowNames(const OptionRow& row)
{
    return (row.shortName ? std::string(row.shortName) + ", " : std::string()) + row.longName +
           (row.valueName ? std::string(" ") + row.valueName : std::string());
}

// Splits on any whitespace, so runs of spaces, tabs and newlines yield no empty words.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The start of a bash word list in the script; its words run from here to the next single quote.
constexpr std::string_view kWordList = "compgen -W '";

// The words of the list that starts at `at` in a completion script.
std::vector<std::string> OfferedWords(const std::string& script, std::size_t at)
{
    // A missing list gives no words, so the comparison fails with a readable difference instead of
    // substr throwing on npos.
    if (at == std::string::npos) return {};
    const std::size_t from = at + kWordList.size();
    return Words(script.substr(from, script.find('\'', from) - from));
}

// The arms of the script's "case $prev in": for each alternative name, the
// lines between it and ";;" of each arm that names it.
std::map<std::string, std::vector<std::string>> CaseArms(const std::string& script)
{
    std::map<std::string, std::vector<std::string>> arms;
    // If the script has no such line, find returns npos and substr throws std::out_of_range,
    // failing the test.
    std::istringstream in(script.substr(script.find("case $prev in\n")));
    std::vector<std::string> names;
    // Reading stops at the esac indented by exactly four spaces, so case statements nested deeper
    // do not end the scan.
    for (std::string line; std::getline(in, line) && line != "    esac";) {
        // An arm's head is indented by exactly four spaces and ends in ")". Since Words splits
        // only on whitespace, names must be separated by " | ": "    -a | --batch-file)" gives
        // "-a" and "--batch-file", each starting a new empty body.
        if (line.starts_with("    ") && !line.starts_with("     ") && line.ends_with(")")) {
            names.clear();
            for (const std::string& word : Words(line.substr(0, line.size() - 1)))
                if (word != "|") names.push_back(word), arms[word].emplace_back();
        } else if (line == "        ;;") {
            // An ";;" at eight spaces closes the arm; lines after it are dropped until the next
            // head, because names is then empty.
            names.clear();
        } else {
            // Every name of the current head gets the same line, so both names of one arm end up
            // with equal bodies. Lines before the first head are skipped.
            for (const std::string& name : names) arms[name].back() += line + "\n";
        }
    }
    return arms;
}

// --help and the completion name the table's rows, each once and in order:
// neither holds an option of its own or leaves one out.
TEST(OptionRows, EachIsInTheHelpAndTheCompletion)
{
    // Without at least one row the comparisons below would pass with nothing in them.
    ASSERT_FALSE(OptionRows().empty());
    // --help's option lines: the names (and value) up to two spaces, then the text.
    using Line = std::pair<std::string, std::string>;
    std::vector<Line> helpLines, rowLines;
    std::vector<std::string> optionWords;
    std::istringstream usage(UsageText());
    for (std::string line; std::getline(usage, line);) {
        // Option lines start with at least two spaces and then '-'; headings and text lines are
        // skipped.
        const std::size_t from = line.find_first_not_of(' ');
        if (from == std::string::npos || from < 2 || line[from] != '-') continue;
        // The names end at the first two-space gap; the help text starts at the next non-space, as
        // in "-j, --jobs N  " followed by the text.
        const std::size_t gap = line.find("  ", from);
        helpLines.emplace_back(line.substr(from, gap - from), line.substr(line.find_first_not_of(' ', gap)));
    }
    const std::string script = BashCompletionScript();
    const std::map<std::string, std::vector<std::string>> arms = CaseArms(script);
    for (const OptionRow& row : OptionRows()) {
        // Only the first line of a row's help is compared, since its continued lines do not start
        // with an option name.
        rowLines.emplace_back(RowNames(row), row.help.substr(0, row.help.find('\n')));
        // The expected word list holds each row's short name, then its long name, in row order.
        if (row.shortName) optionWords.push_back(row.shortName);
        optionWords.push_back(row.longName);
        for (const char* name : {row.shortName, row.longName}) {
            if (!name) continue;
            const auto arm = arms.find(name);
            // An option without a value must have no arm, or bash would try to complete a value
            // after it.
            if (!row.valueName) {
                EXPECT_EQ(arm, arms.end()) << name << " takes no value, yet the completion has one for it";
                continue;
            }
            // ASSERT stops the test at the first missing or doubled arm, since reading body
            // afterwards would not be valid.
            ASSERT_NE(arm, arms.end()) << name;
            ASSERT_EQ(arm->second.size(), 1u) << name << " has more than one arm";
            const std::string& body = arm->second.front();
            // The hint decides the arm's body: Nothing must be exactly "return 0" so that nothing
            // is offered, File must complete file names from $cur, and Words must offer the row's
            // words in the row's order.
            switch (row.hint) {
            case ValueHint::Nothing: EXPECT_EQ(body, "        return 0\n") << name; break;
            case ValueHint::File: EXPECT_NE(body.find("compgen -f -- \"$cur\""), std::string::npos) << name; break;
            case ValueHint::Words:
                ASSERT_FALSE(row.words.empty()) << name;
                EXPECT_EQ(OfferedWords(body, body.find(kWordList)), row.words) << name;
                break;
            }
        }
    }
    // Vector equality fixes count, order and text at once, so an extra, missing or reordered
    // option line fails here.
    EXPECT_EQ(helpLines, rowLines);
    // The options offered where an option name is being typed: the last word list of the script.
    EXPECT_EQ(OfferedWords(script, script.rfind(kWordList)), optionWords);
}

// The script's fixed text names the rows' parts by marks; none is left in it.
TEST(BashCompletion, HasEveryMarkFilled)
{
    const std::string script = BashCompletionScript();
    // Marks have the form @NAME@, with capitals and underscores; one still present means a row
    // part was never filled in.
    EXPECT_FALSE(std::regex_search(script, std::regex("@[A-Z_]+@"))) << script;
}

// --size tells each size of the sizes' table, with best and a channel's own
// pictures after them, in its help, its error and its completion.
TEST(OptionRows, SizeNamesEachSizeOfTheTable)
{
    const auto rows = OptionRows();
    const auto size = std::find_if(rows.begin(), rows.end(),
                                   [](const OptionRow& row) { return std::string(row.longName) == "--size"; });
    ASSERT_NE(size, rows.end());
    std::vector<std::string> names;
    // The help must name each size followed by " (", for example "sd (", so each entry needs its
    // own text.
    for (const ThumbnailSize& table : ThumbnailSizes()) {
        names.push_back(table.name);
        EXPECT_NE(size->help.find(std::string(table.name) + " ("), std::string::npos) << table.name;
    }
    // The three extra names come after the table's sizes, in this order, in the completion words
    // and in the error.
    names.insert(names.end(), {"best", "avatar", "banner"});
    EXPECT_EQ(size->words, names);

    CommandLine parsed;
    // value_or("") makes a parse that wrongly succeeds fail the starts_with check below.
    const std::string error = ParseCommandLine({"--size", "bogus", "a"}, parsed).value_or("");
    const std::string before = "--size takes ", after = ", not bogus";
    ASSERT_TRUE(error.starts_with(before) && error.ends_with(after)) << error;
    // Worked through: "--size takes maxres, ..., avatar or banner, not bogus" loses its prefix and
    // suffix; the last " or " becomes ", " and all commas go, leaving only the names separated by
    // spaces.
    std::string listed = error.substr(before.size(), error.size() - before.size() - after.size());
    const std::size_t lastJoint = listed.rfind(" or ");
    ASSERT_NE(lastJoint, std::string::npos) << error;
    listed.replace(lastJoint, 4, ", ");
    std::erase(listed, ',');
    EXPECT_EQ(Words(listed), names);

    // The list's lines end where the other rows' continued lines do.
    std::istringstream lines(size->help);
    // Every line of the --size help, the list included, is at most 66 characters long.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 66u) << line;
}

// Parses into a settings object that is then thrown away; only the error, or nullopt, is returned.
std::optional<std::string> Parse(const std::vector<std::string>& args)
{
    CommandLine parsed;
    return ParseCommandLine(args, parsed);
}

// Each row's names parse as the row says: one without a value alone and
// never with "=", one with a value never without it.
TEST(OptionRows, ParseByTheirNames)
{
    for (const OptionRow& row : OptionRows()) {
        // The expected text joins the long name to the row's missing phrase, so a row with "a
        // number" gives "--jobs needs a number" even when the short name was typed.
        const std::string needs = std::string(row.longName) + " needs " + (row.missing ? row.missing : "");
        for (const char* name : {row.shortName, row.longName}) {
            if (!name) continue;
            if (row.valueName) {
                // The name comes last so that nothing can serve as its value.
                EXPECT_EQ(Parse({"a", name}), needs);
            } else {
                // An option without a value may still be refused for other reasons, such as
                // --restrict-filenames without -o, so this only checks that the error does not
                // begin with "unknown option"; rfind at position 0 is a prefix test.
                EXPECT_NE(Parse({name, "a"}).value_or("").rfind("unknown option", 0), 0u) << name;
                // "=1" joined to an option without a value makes the whole word unknown, as in
                // "unknown option --json=1".
                EXPECT_EQ(Parse({std::string(name) + "=1", "a"}), "unknown option " + std::string(name) + "=1");
            }
        }
        if (row.valueName) {
            // An empty joined value counts as missing, giving the same text as a name with nothing
            // after it.
            EXPECT_EQ(Parse({"a", std::string(row.longName) + "="}), needs);
        }
    }
}

// A batch text and the links it must give, in order.
struct BatchTextCase {
    const char* name;
    std::string text;
    std::vector<std::string> links;
};

void PrintTo(const BatchTextCase& c, std::ostream* os) { *os << c.name; }

class BatchText : public ::testing::TestWithParam<BatchTextCase> {};

TEST_P(BatchText, GivesTheLinksInOrder)
{
    EXPECT_EQ(LinksInBatchText(GetParam().text), GetParam().links);
}

// The rows fix the line rules: blank lines and lines whose first non-blank character is '#' are
// skipped. CR before LF goes, and spaces and tabs around a link are trimmed while inner ones stay.
// The byte order mark at the start is dropped, and a '#' inside a link is kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchText,
    ::testing::Values(
        BatchTextCase{"Empty", "", {}},
        BatchTextCase{"OneWithoutLineEnd", "https://y/watch?v=a", {"https://y/watch?v=a"}},
        BatchTextCase{"BlankAndCommentLinesSkipped", "# a channel\n\nA\n   \n\t# indented comment\nB\n", {"A", "B"}},
        BatchTextCase{"CrLf", "A\r\nB\r\n", {"A", "B"}},
        BatchTextCase{"SpacesAroundDropped", "  A \t\n", {"A"}},
        BatchTextCase{"SpacesInsideKept", "A B\n", {"A B"}},
        BatchTextCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" "A\n", {"A"}},
        BatchTextCase{"HashInsideALinkKept", "https://y/watch?v=a#t=1\n", {"https://y/watch?v=a#t=1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollectLinks, ArgumentsAndFilesInTheirOrder)
{
    // Stands in for files by name; "-" is just another key here.
    const std::map<std::string, std::string> files = {{"one", "1\n2\n"}, {"-", "from stdin\n"}};
    // Returns a chunk function for a known name and throws for any other, which lets the last
    // check see a failed open.
    const auto read = [&](const std::string& name) -> LineReader::Source {
        auto it = files.find(name);
        if (it == files.end()) throw std::runtime_error("no such file");
        // Each call copies up to size bytes into the buffer and drops them from the view,
        // returning 0 once the text is used up; mutable lets the captured view advance. The view
        // points into files, which outlives every call in this test.
        return [text = std::string_view(it->second)](char* into, std::size_t size) mutable {
            const std::size_t n = std::min(size, text.size());
            text.copy(into, n);
            text.remove_prefix(n);
            return n;
        };
    };
    // Arguments and file lines keep their given order, and "one" read twice gives its links twice,
    // so duplicates are kept.
    EXPECT_EQ(CollectLinks({L("a"), F("one"), L("b"), F("-"), F("one")}, read).links,
              (std::vector<std::string>{"a", "1", "2", "b", "from stdin", "1", "2"}));
    // The reader's exception comes out of CollectLinks as std::runtime_error instead of the
    // missing file being skipped.
    EXPECT_THROW(CollectLinks({L("a"), F("missing")}, read), std::runtime_error);
}

}  // namespace
}  // namespace quillane
