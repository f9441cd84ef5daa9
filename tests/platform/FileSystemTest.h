#pragma once
// The fixtures and tables of the file system's tests, shared by the cases of
// every system (FileSystemTest.cpp) and those of one system alone
// (FileSystemTest_<system>.cpp), which add rows of their own to the tables.

#include "platform/Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace quillane {

/// The names in a host folder; none when it cannot be read.
std::set<std::string> Listing(const std::string& folder);

class FileSystemTest : public ::testing::Test {
protected:
    std::string Host(const std::string& relative) const { return m_roots.CurrentFolder() + "/" + relative; }
    test::SandboxedRoots m_roots;
};

/// A path asked about: the current folder holds the file "pic.jpg", the empty
/// file "empty.jpg" and the folder "folder.jpg"; alice's Downloads folder holds
/// "d.jpg".
struct ExistsRow {
    friend void PrintTo(const ExistsRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    const char16_t* path;
    bool file;
    bool folder;
    /// Makes an entry of the row's own in the current folder; none: nothing more.
    void (*arrange)(const std::string& currentFolder) = nullptr;
};

class ExistsTest : public ::testing::TestWithParam<ExistsRow> {
protected:
    void SetUp() override;
    test::SandboxedRoots m_roots;
};

// A failed save: the folder "box" holds "pic.jpg" with the earlier bytes; the
// row arranges the failure and names the target.
struct FailedSaveRow {
    friend void PrintTo(const FailedSaveRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    String target;
    int code;
    /// Arranges the failure; returns what must live during the save, or sets `skip`.
    std::shared_ptr<void> (*arrange)(const std::string& box, std::string& skip);
};

inline constexpr char kEarlier[] = "earlier picture";

class FailedSaveTest : public ::testing::TestWithParam<FailedSaveRow> {
protected:
    test::SandboxedRoots m_roots;
};

}  // namespace quillane
