// The download archive and the line reader it shares with batch files, in
// process: the file's bytes after each record, other writers of the same
// file, and input without end.

#include "cli/run/DownloadArchive.h"
#include "cli/options/LineReader.h"

#include "platform/Errors.h"
#include "platform/HostFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace quillane {
namespace {

const std::string kA = "AAAAAAAAAA1";
const std::string kB = "AAAAAAAAAA2";

class DownloadArchiveTest : public ::testing::Test {
protected:
    std::string Path() const { return folder / "archive.txt"; }
    std::string Content() const { return test::ReadWholeFile(Path()); }

    test::TempFolder folder;
};

struct RecordCase {
    const char* name;
    std::string before;  // the file as found
    std::string after;   // once kB is recorded
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class ArchiveRecord : public DownloadArchiveTest, public ::testing::WithParamInterface<RecordCase> {};

// The record is always a line of its own, and the file read again holds
// every id, the one before it too.
TEST_P(ArchiveRecord, LandsOnALineOfItsOwn)
{
    test::WriteWholeFile(Path(), GetParam().before);
    DownloadArchive archive(Path());
    EXPECT_EQ(archive.Holds(kB), GetParam().before.find(kB) != std::string::npos);
    archive.Record(kB);
    EXPECT_EQ(Content(), GetParam().after);

    DownloadArchive again(Path());
    EXPECT_TRUE(again.Holds(kB));
    if (GetParam().before.find(kA) != std::string::npos) {
        EXPECT_TRUE(again.Holds(kA));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileEnds, ArchiveRecord,
    ::testing::Values(
        RecordCase{"Empty", "", "youtube " + kB + "\n"},
        RecordCase{"LineEnd", "youtube " + kA + "\n", "youtube " + kA + "\nyoutube " + kB + "\n"},
        RecordCase{"NoLineEndAtTheEnd", "youtube " + kA, "youtube " + kA + "\nyoutube " + kB + "\n"},
        RecordCase{"BareCrAtTheEnd", "youtube " + kA + "\r", "youtube " + kA + "\r\nyoutube " + kB + "\n"},
        RecordCase{"CrLf", "youtube " + kA + "\r\n", "youtube " + kA + "\r\nyoutube " + kB + "\n"},
        RecordCase{"OtherToolsLineWithoutEnd", "youtube " + kA + "\nvimeo 12", "youtube " + kA + "\nvimeo 12\nyoutube " + kB + "\n"},
        RecordCase{"AlreadyThereIsNotWrittenAgain", "youtube " + kB, "youtube " + kB}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadArchiveTest, ReadsTheBatchFilesRulesAndIdsOfEveryLength)
{
    test::WriteWholeFile(Path(), "\xEF\xBB\xBFyoutube " + kA + "\r\n# youtube " + kB + "\n  youtube \t short  \n"
                                 "youtube " + kA + "\nyoutubeXXXXXXXXXXXXX\nyoutube a-very-long-id-of-a-tool\n");
    DownloadArchive archive(Path());
    EXPECT_TRUE(archive.Holds(kA));
    EXPECT_FALSE(archive.Holds(kB));  // a comment
    EXPECT_TRUE(archive.Holds("short"));
    EXPECT_TRUE(archive.Holds("a-very-long-id-of-a-tool"));
    EXPECT_FALSE(archive.Holds("XXXXXXXXXXX"));
    EXPECT_FALSE(archive.Holds("AAAAAAAAAA"));  // a part of an id is none
}

TEST_F(DownloadArchiveTest, MissingFileIsEmptyAndCreatedByTheFirstRecord)
{
    DownloadArchive archive(Path());
    EXPECT_FALSE(test::HostFileExists(Path()));
    EXPECT_TRUE(archive.ClaimSave(kA));
    archive.Record(kA);
    EXPECT_EQ(Content(), "youtube " + kA + "\n");
    archive.Record(kA);  // a video recorded is recorded once
    EXPECT_EQ(Content(), "youtube " + kA + "\n");
}

// Another process recorded the same video, and another one more, between
// this one's reading of the file and its record: each line stays once.
TEST_F(DownloadArchiveTest, WhatOthersAppendedSinceIsReadBeforeTheRecord)
{
    test::WriteWholeFile(Path(), "youtube " + kA + "\n");
    DownloadArchive mine(Path());
    DownloadArchive other(Path());
    other.Record(kB);
    other.Record("AAAAAAAAAA3");
    mine.Record(kB);
    EXPECT_EQ(Content(), "youtube " + kA + "\nyoutube " + kB + "\nyoutube AAAAAAAAAA3\n");
    EXPECT_TRUE(mine.Holds("AAAAAAAAAA3"));
    EXPECT_FALSE(mine.ClaimSave("AAAAAAAAAA3"));

    // A tool that writes no line end, meanwhile: this record still gets a line of its own.
    test::WriteWholeFile(Path(), Content() + "youtube AAAAAAAAAA4");
    mine.Record("AAAAAAAAAA5");
    EXPECT_EQ(Content(), "youtube " + kA + "\nyoutube " + kB +
                             "\nyoutube AAAAAAAAAA3\nyoutube AAAAAAAAAA4\nyoutube AAAAAAAAAA5\n");
    EXPECT_TRUE(mine.Holds("AAAAAAAAAA4"));

    // Cut short by someone meanwhile: read again from the start.
    test::WriteWholeFile(Path(), "youtube " + kB + "\n");
    mine.Record(kA);
    EXPECT_EQ(Content(), "youtube " + kB + "\nyoutube " + kA + "\n");
}

// The record waits for the lock another holder of the file has, and then
// finds what that one appended under it.
TEST_F(DownloadArchiveTest, RecordTakesTheLockOthersHold)
{
    test::WriteWholeFile(Path(), "");
    DownloadArchive archive(Path());
    std::thread recorder;
    {
        HostFile other(Path(), HostFile::Mode::ReadAndAppend);
        const HostFileLock lock(other, true);
        recorder = std::thread([&] { archive.Record(kA); });
        other.Append("youtube " + kA + "\n");
    }
    recorder.join();
    EXPECT_EQ(Content(), "youtube " + kA + "\n");
}

// Within a run a video is saved once; a later link of it waits for the
// first one's end while that one runs.
TEST_F(DownloadArchiveTest, ASecondClaimWaitsAndIsRefusedOnceTheFirstRecords)
{
    DownloadArchive archive(Path());
    DownloadArchive::Claim first = archive.ClaimSave(kA);
    ASSERT_TRUE(first);
    std::atomic<bool> recorded{false};
    std::atomic<bool> secondSaves{true};
    std::thread second([&] {
        const DownloadArchive::Claim claim = archive.ClaimSave(kA);
        EXPECT_TRUE(recorded);  // never while the first one runs
        secondSaves = static_cast<bool>(claim);
    });
    recorded = true;
    archive.Record(kA);
    second.join();
    EXPECT_FALSE(secondSaves);
    EXPECT_EQ(Content(), "youtube " + kA + "\n");
}

TEST_F(DownloadArchiveTest, AClaimEndedWithoutRecordPassesToTheNextLink)
{
    DownloadArchive archive(Path());
    std::optional<DownloadArchive::Claim> first(archive.ClaimSave(kA));
    ASSERT_TRUE(*first);
    std::atomic<bool> ended{false};
    std::thread second([&] {
        DownloadArchive::Claim claim = archive.ClaimSave(kA);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(claim);  // the first save failed: this link saves it
        archive.Record(kA);
    });
    ended = true;
    first.reset();
    second.join();
    EXPECT_EQ(Content(), "youtube " + kA + "\n");
    EXPECT_TRUE(archive.ClaimSave(kB));  // another video is another claim
}

// A record that could not write its line leaves the video unrecorded: no later
// link is told it is in the archive, and its claim passes on when its link's
// run ends, as after a failed save.
TEST_F(DownloadArchiveTest, ARecordThatCannotWriteLeavesTheVideoUnrecorded)
{
    DownloadArchive archive(Path());
    std::filesystem::create_directory(test::FsPath(Path()));  // no file can be opened there
    std::optional<DownloadArchive::Claim> first(archive.ClaimSave(kA));
    ASSERT_TRUE(*first);
    EXPECT_THROW(archive.Record(kA), std::exception);
    EXPECT_FALSE(archive.Holds(kA));
    std::atomic<bool> ended{false};
    std::thread second([&] {
        const DownloadArchive::Claim claim = archive.ClaimSave(kA);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(claim);
    });
    ended = true;
    first.reset();
    second.join();
}

TEST_F(DownloadArchiveTest, ALineOverTheLimitIsRefusedWithItsNumber)
{
    test::WriteWholeFile(Path(), "youtube " + kA + "\n" + std::string(LineReader::kMaxLine, 'x') + "\r\n" +
                                     std::string(LineReader::kMaxLine + 1, 'y') + "\n");
    try {
        DownloadArchive archive(Path());
        FAIL() << "read a line over the limit";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "line 3 is longer than 64 KiB");
    }
}

TEST(LineReader, EndlessInputEndsAtTheLimitHavingAskedForLittle)
{
    // What a device without end (/dev/zero) or an endless pipe gives.
    std::size_t asked = 0;
    LineReader reader([&asked](char* into, std::size_t size) {
        std::fill(into, into + size, '\0');
        asked += size;
        return size;
    });
    EXPECT_THROW(reader.Next(), Exception);
    EXPECT_LE(asked, 3 * LineReader::kMaxLine);
}

TEST(LineReader, LinesOfAnySizeUpToTheLimitInPiecesOfAnySize)
{
    const std::string text = "a\r\n\n" + std::string(LineReader::kMaxLine, 'b') + "\r\nc\rd\n" +
                             std::string(LineReader::kMaxLine, 'e');
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        std::string_view rest = text;
        LineReader reader([&](char* into, std::size_t size) {
            const std::size_t n = std::min({size, piece, rest.size()});
            rest.copy(into, n);
            rest.remove_prefix(n);
            return n;
        });
        std::vector<std::string> lines;
        while (const auto line = reader.Next()) lines.emplace_back(*line);
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "", std::string(LineReader::kMaxLine, 'b'), "c\rd",
                                                   std::string(LineReader::kMaxLine, 'e')}))
            << piece;
        EXPECT_EQ(reader.Consumed(), text.size());
        EXPECT_FALSE(reader.EndsWithLineEnd());
    }
}

}  // namespace
}  // namespace quillane
