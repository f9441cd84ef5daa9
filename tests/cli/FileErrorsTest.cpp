// The failures of a save as quillane-get tells them.

#include "cli/output/FileErrors.h"

#include "platform/FileSystem.h"
#include "support/DiskFaults.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

namespace quillane {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

struct WordsRow {
    friend void PrintTo(const WordsRow& row, std::ostream* os) { *os << row.name; }
    const char* name;
    String target;
    /// Arranges the failure in the folder `box` of the current folder; returns
    /// what must live during the save, or sets `skip`.
    std::shared_ptr<void> (*arrange)(const std::string& box, std::string& skip);
    /// The code to raise instead of saving; 0: the save itself fails.
    int raised;
    /// The words, with "<cwd>" for the current folder in the host's form,
    /// "<downloads>" for the account's Downloads folder there, "{/}" for the
    /// host's separator and "<length>" for the long path's characters.
    std::string words;
};

class FileErrorWords : public ::testing::TestWithParam<WordsRow> {
protected:
    std::string Expected(std::string words) const
    {
        std::string cwd = roots.CurrentFolder();
#ifdef _WIN32
        // The program's own path, as it built it: the roots in force are not shown.
        const std::string downloads = "C:\\Users\\ann\\Downloads";
#else
        const std::string downloads = roots.UserHome("ann") + "/Downloads";
#endif
        for (char& c : cwd)
            if (c == '/' || c == '\\') c = kSeparator;
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<cwd>", cwd}, {"<downloads>", downloads}})
            for (std::size_t at; (at = words.find(mark)) != std::string::npos;) words.replace(at, mark.size(), value);
        // The row of the long path: its characters, the current folder's among them.
        if (const std::size_t at = words.find("<length>"); at != std::string::npos)
            words.replace(at, 8, std::to_string(cwd.size() + 1 + 40 * 201 + 5) + " characters");
        for (std::size_t at = 0; (at = words.find("{/}", at)) != std::string::npos;) words.replace(at, 3, 1, kSeparator);
        return words;
    }
    test::SandboxedRoots roots;
};

TEST_P(FileErrorWords, NameWhatWentWrongAndWhere)
{
    const std::string box = roots.CurrentFolder() + "/box";
    fs::create_directories(box);
    test::WriteWholeFile(box + "/pic.jpg", "earlier");
    std::string skip;
    std::shared_ptr<void> arranged = GetParam().arrange(box, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;

    int code = 0;
    std::string words;
    try {
        InConsoleWords(GetParam().target, [&] {
            if (GetParam().raised) throw EInOutError(GetParam().raised);
            SaveBytesToFile({1, 2, 3}, GetParam().target);
        });
    } catch (const EInOutError& e) {
        code = e.ErrorCode();
        words = StringToUtf8(e.Message());
    }
    EXPECT_NE(code, 0);
    EXPECT_EQ(words, Expected(GetParam().words));
}

std::shared_ptr<void> Nothing(const std::string&, std::string&)
{
    return nullptr;
}

std::shared_ptr<void> ReadOnlyFolder(const std::string& box, std::string& skip)
{
    return test::Protect(box, skip);
}

std::shared_ptr<void> ReadOnlyTarget(const std::string& box, std::string& skip)
{
    return test::Protect(box + "/pic.jpg", skip);
}

String Repeated(const String& level, int times)
{
    String path;
    for (int i = 0; i < times; ++i) path += level + u"\\";
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FileErrorWords,
    ::testing::Values(
        WordsRow{"TargetIsAFolder", u"box", Nothing, 0, "<cwd>{/}box is a folder"},
        WordsRow{"TargetIsTheCurrentFolder", u".", Nothing, 0, "<cwd> is a folder"},
        WordsRow{"MissingFolder", u"missing\\pic.jpg", Nothing, 0, "the folder <cwd>{/}missing does not exist"},
        WordsRow{"MissingDownloadsFolder", u"C:\\Users\\ann\\Downloads\\image1.jpg", Nothing, 0,
                 "the folder <downloads> does not exist"},
        WordsRow{"LevelIsAFile", u"box\\pic.jpg\\x.jpg", Nothing, 0, "<cwd>{/}box{/}pic.jpg is a file, not a folder"},
        WordsRow{"ReadOnlyFolder", u"box\\new.jpg", ReadOnlyFolder, 0, "the folder <cwd>{/}box cannot be written"},
        WordsRow{"ReadOnlyTarget", u"box\\pic.jpg", ReadOnlyTarget, 0, "the file <cwd>{/}box{/}pic.jpg cannot be replaced"},
        WordsRow{"NameTooLong", u"box\\" + String(300, u'a') + u".jpg", Nothing, 0,
#ifdef _WIN32
                 "a name in the path is too long for this system (304 characters, at most 255)"
#else
                 "a name in the path is too long for this system (304 bytes, at most 255)"
#endif
        },
        // 40 levels of 200 characters, the name and the current folder.
        WordsRow{"PathTooLong", Repeated(String(200, u'p'), 40) + u"x.jpg", Nothing, kNameTooLong,
                 "the path is too long for this system (<length>)"},
        // Windows answers some paths beyond its limit as paths it cannot find.
        WordsRow{"PathTooLongAnsweredAsMissing", Repeated(String(200, u'p'), 40) + u"x.jpg", Nothing, kPathNotFound,
                 "the path is too long for this system (<length>)"},
        WordsRow{"DiskFull", u"box\\pic.jpg", Nothing, kNoSpaceOnDisk, "the disk that holds <cwd>{/}box is full"},
        WordsRow{"OtherCodesKeepTheirText", u"box\\pic.jpg", Nothing, kTooManyOpenFiles, "Too many open files"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane
