// The probe that answers the numbered name's checks must give FileExists's
// answer for every path, whatever the folder holds and however it can be read.
#include "retrieval/Services.h"

#include "platform/FileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace quillane {
namespace {

using test::WriteWholeFile;

// Names the checks may ask about, present in the folder in many forms or not at all.
const std::vector<String> kNames = {
    u"image1.jpg",        // a file
    u"image2.jpg",        // only IMAGE2.JPG is there
    u"image3.jpg",        // a folder of that name
    u"image4.jpg",        // a link to a file
    u"image5.jpg",        // a link to nothing
    u"image6.jpg",        // absent
    u"image1000.jpg",     // a file
    u"IMAGE1.JPG",        // only image1.jpg is there
    u"Bild \u00e9t\u00e9.jpg",  // a file with a name beyond ASCII
    u"image1.jpg.part",   // absent, though image1.jpg is there
    u"..",                // the parent folder
};

void FillFolder(const std::string& host)
{
    fs::create_directories(test::FsPath(host));
    WriteWholeFile(host + "/image1.jpg", "x");
    WriteWholeFile(host + "/IMAGE2.JPG", "x");
    fs::create_directories(host + "/image3.jpg");
#ifndef _WIN32
    // Windows lets only privileged accounts make symbolic links.
    fs::create_symlink("image1.jpg", host + "/image4.jpg");
    fs::create_symlink("nowhere.jpg", host + "/image5.jpg");
#endif
    WriteWholeFile(host + "/image1000.jpg", "x");
    WriteWholeFile(host + "/Bild \xc3\xa9t\xc3\xa9.jpg", "x");
}

struct ProbeRow {
    friend void PrintTo(const ProbeRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* folder;
};

// The current folder and alice's Downloads folder, both filled.
class FilledFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillFolder(m_roots.CurrentFolder());
        FillFolder(m_roots.UserHome("alice") + "/Downloads");
    }
    test::SandboxedRoots m_roots;
    PlatformServices m_services;
};

class FileExistsProbeTest : public FilledFolders, public ::testing::WithParamInterface<ProbeRow> {};

TEST_P(FileExistsProbeTest, AnswersAsFileExists)
{
    const String folder = GetParam().folder;
    auto probe = m_services.FileExistsProbe(folder);
    for (const String& name : kNames) {
        const String path = folder + name;
        EXPECT_EQ(probe(path), FileExists(path)) << StringToUtf8(path);
    }
    // Paths elsewhere are answered too.
    EXPECT_TRUE(probe(u"C:\\Users\\alice\\Downloads\\image1000.jpg"));
    EXPECT_TRUE(probe(u"image1000.jpg"));
    EXPECT_FALSE(probe(u"image6.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Folders, FileExistsProbeTest,
    ::testing::Values(
        ProbeRow{"CurrentFolder", u""},
        ProbeRow{"CurrentFolderWritten", u".\\"},
        ProbeRow{"Downloads", u"C:\\Users\\alice\\Downloads\\"},
        ProbeRow{"DownloadsOtherCase", u"c:\\users\\alice\\Downloads\\"},
        ProbeRow{"MissingDownloads", u"C:\\Users\\bob\\Downloads\\"},
        ProbeRow{"FolderWithoutSeparator", u"C:\\Users\\alice\\Downloads"},
        ProbeRow{"ParentOfAFolder", u"C:\\Users\\alice\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file added between two probes is seen by the second: nothing is kept.
TEST_F(FilledFolders, EachProbeLooksAtTheFolderAfresh)
{
    EXPECT_FALSE(m_services.FileExistsProbe(u"")(u"image6.jpg"));
    WriteWholeFile(m_roots.CurrentFolder() + "/image6.jpg", "x");
    EXPECT_TRUE(m_services.FileExistsProbe(u"")(u"image6.jpg"));
}

// Names compare without regard to ASCII case, so that a folder on a file system
// that ignores case never has a name ruled out wrongly.
TEST_F(FilledFolders, ListingRulesOutOnlyNamesNoEntryCanHave)
{
    const FolderListing listing = FolderListing::Read(u"");
    EXPECT_TRUE(listing.MayHold(u"image2.jpg"));
    EXPECT_TRUE(listing.MayHold(u"Image2.Jpg"));
    EXPECT_TRUE(listing.MayHold(u"image3.jpg"));
    EXPECT_TRUE(listing.MayHold(u"Bild \u00e9t\u00e9.jpg"));
    EXPECT_FALSE(listing.MayHold(u"Bild \u00c9t\u00e9.jpg"));  // case beyond ASCII counts
    EXPECT_FALSE(listing.MayHold(u"image6.jpg"));
    EXPECT_FALSE(listing.MayHold(u"image1.jp"));

    const FolderListing missing = FolderListing::Read(u"C:\\Users\\bob\\Nowhere\\");
    EXPECT_TRUE(missing.MayHold(u"image6.jpg"));
}

#ifndef _WIN32

// While it lives, a root process acts as nobody.
class AsNobody {
public:
    explicit AsNobody(bool root) : m_active(root && seteuid(65534) == 0) {}
    ~AsNobody()
    {
        if (m_active) (void)seteuid(0);
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool m_active;
};

// A folder that may be searched but not read: its files are still found.
TEST_F(FilledFolders, FolderThatCannotBeReadRulesNothingOut)
{
    const std::string host = m_roots.CurrentFolder();
    const bool root = geteuid() == 0;
    // Root reads any folder: the check runs as nobody, who may only search.
    ASSERT_EQ(chmod(m_roots.Root().Path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(host.c_str(), root ? 0711 : 0300), 0);
    bool ruledOut = false, found = false, direct = false;
    {
        AsNobody nobody(root);
        ruledOut = !FolderListing::Read(u"").MayHold(u"image6.jpg");
        found = m_services.FileExistsProbe(u"")(u"image1.jpg");
        direct = FileExists(u"image1.jpg");
    }
    chmod(host.c_str(), 0755);
    chmod(m_roots.Root().Path().c_str(), 0700);
    EXPECT_FALSE(ruledOut);
    EXPECT_TRUE(direct);
    EXPECT_TRUE(found);
}

#endif

}  // namespace
}  // namespace quillane
