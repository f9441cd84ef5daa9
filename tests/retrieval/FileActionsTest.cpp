/*
 * Drives the file button handlers against a fake window and fake services in a sandboxed current
 * folder, and checks which paths the services were asked to open or delete and what the window
 * shows afterwards. SetUp writes a real image1.jpg there, records its bare name as the last
 * download and turns both speed buttons on.
 */
#include "retrieval/FileActions.h"

#include "support/FakeServices.h"
#include "support/FakeWindow.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillane {
namespace {

class FileActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteWholeFile(roots.CurrentFolder() + "/image1.jpg", "jpeg");
        ui.LastSuccessDownloaded = u"image1.jpg";
        ui.speedButton3 = ui.speedButton4 = true;
    }

    test::SandboxedRoots roots;
    test::FakeServices services{HttpSettings{}};
    test::FakeWindow ui;
};

// The checkbox is read at each click: the first click, with checkBox3 off, opens the current
// folder, and the second opens the Downloads path.
TEST_F(FileActions, OpenDirectoryFollowsCheckBox3AtTheClick)
{
    OpDirClick(ui, services);
    ui.checkBox3 = true;
    OpDirClick(ui, services);
    EXPECT_EQ(services.opened, (std::vector<String>{u".\\", u"C:\\Users\\ann\\Downloads\\"}));
}

TEST_F(FileActions, OpenDirectoryWithoutAUserNameOpensNothing)
{
    ui.checkBox3 = true;
    services.userNameFails = true;
    EXPECT_THROW(OpDirClick(ui, services), EOSError);
    EXPECT_TRUE(services.opened.empty());
}

TEST_F(FileActions, OpenPictureOpensTheRecordedPathUnchanged)
{
    ui.LastSuccessDownloaded = u"C:\\Users\\ann\\Downloads\\gone.jpg";
    Button2Click(ui, services);
    EXPECT_EQ(services.opened, std::vector<String>{u"C:\\Users\\ann\\Downloads\\gone.jpg"});
}

TEST_F(FileActions, DeleteFileDeletesAndDisablesBothButtons)
{
    Button3Click(ui, services);
    EXPECT_FALSE(test::HostFileExists(roots.CurrentFolder() + "/image1.jpg"));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"delete-file off", "open-picture off"}));
    EXPECT_EQ(ui.LastSuccessDownloaded, u"image1.jpg");
}

// A missing file gives the services nothing to delete, yet both buttons are still turned off.
TEST_F(FileActions, DeleteFileWhenTheFileIsAlreadyGone)
{
    std::filesystem::remove(roots.CurrentFolder() + "/image1.jpg");
    Button3Click(ui, services);
    EXPECT_TRUE(services.deleted.empty());
    EXPECT_FALSE(ui.speedButton3);
    EXPECT_FALSE(ui.speedButton4);
}

// A folder under the picture's name is left in place and never passed on for deletion.
TEST_F(FileActions, DeleteFileLeavesAFolderOfThatName)
{
    std::filesystem::remove(roots.CurrentFolder() + "/image1.jpg");
    std::filesystem::create_directory(roots.CurrentFolder() + "/image1.jpg");
    Button3Click(ui, services);
    EXPECT_TRUE(services.deleted.empty());
    EXPECT_TRUE(std::filesystem::is_directory(roots.CurrentFolder() + "/image1.jpg"));
    EXPECT_FALSE(ui.speedButton4);
}

}  // namespace
}  // namespace quillane
