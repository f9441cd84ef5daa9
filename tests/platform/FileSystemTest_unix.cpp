#include "FileSystemTest.h"

#include "platform/FileSystem.h"

#include "support/DiskFaults.h"
#include "support/InOutCode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace quillane {
namespace {

using test::InOutCode;
using test::WriteWholeFile;

void LinkToPicture(const std::string& currentFolder)
{
    fs::create_symlink("pic.jpg", currentFolder + "/link.jpg");
}

INSTANTIATE_TEST_SUITE_P(Paths, ExistsTest,
    ::testing::Values(
        ExistsRow{"SymlinkToFile", u"link.jpg", true, false, LinkToPicture}),
    [](const auto& info) { return std::string(info.param.name); });

// The process may write no more than 64 KiB into one file: the write fails
// part-way through, as on a disk that fills up.
struct FileSizeLimit {
    FileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 64 * 1024;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    rlimit saved{};
    void (*previous)(int) = nullptr;
    bool active = false;
};

std::shared_ptr<void> WriteStopsPartWay(const std::string&, std::string& skip)
{
    auto limit = std::make_shared<FileSizeLimit>();
    if (!limit->active) skip = "cannot limit the file size";
    return limit;
}

std::shared_ptr<void> DiskFull(const std::string& box, std::string& skip)
{
    return test::FullDisk(box, "pic.jpg", kEarlier, skip);
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedSaveTest,
    ::testing::Values(
        FailedSaveRow{"WriteStopsPartWay", u"box\\pic.jpg", 31, WriteStopsPartWay},
        FailedSaveRow{"DiskFull", u"box\\pic.jpg", 112, DiskFull}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose size is not known ahead is read to its end all the same.
TEST_F(FileSystemTest, ReadFileBytesReadsAPipeToItsEnd)
{
    std::string content;
    for (int i = 0; i < 70000; ++i) content.push_back(static_cast<char>(i % 253));
    ASSERT_EQ(mkfifo(Host("pipe.jpg").c_str(), 0600), 0);
    std::thread writer([&] { WriteWholeFile(Host("pipe.jpg"), content); });
    const Bytes read = ReadFileBytes(u"pipe.jpg");
    writer.join();
    EXPECT_EQ(read, Bytes(content.begin(), content.end()));
}

// A drive is a root too; here none is there, so nothing below it can be made,
// nor a "D:" folder in the current folder on the way.
TEST_F(FileSystemTest, CreateFolderPathNeverMakesADrive)
{
    EXPECT_EQ(InOutCode([] { CreateFolderPath(u"D:\\shots"); }), 3);
    EXPECT_EQ(Listing(m_roots.CurrentFolder()), std::set<std::string>{});
}

}  // namespace
}  // namespace quillane
