#include "platform/CurlLibrary.h"

#include "platform/Errors.h"
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillane {
namespace {

// How many entries of the table are filled.
int FilledEntries(const CurlFunctions& functions)
{
    int filled = 0;
#define QUILLANE_CURL_COUNT(name) filled += functions.name != nullptr;
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_COUNT)
#undef QUILLANE_CURL_COUNT
    return filled;
}

int TableSize()
{
    int size = 0;
#define QUILLANE_CURL_COUNT(name) ++size;
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_COUNT)
#undef QUILLANE_CURL_COUNT
    return size;
}

bool SameEntries(const CurlFunctions& a, const CurlFunctions& b)
{
    bool same = true;
#define QUILLANE_CURL_COMPARE(name) same = same && a.name == b.name;
    QUILLANE_CURL_FUNCTIONS(QUILLANE_CURL_COMPARE)
#undef QUILLANE_CURL_COMPARE
    return same;
}

TEST(CurlLibraryTest, TheSystemsLibraryFillsEveryEntryAndIsNewEnough)
{
    CurlFunctions functions;

    ASSERT_EQ(LoadCurlFunctions("libcurl.so.4", functions), "");

    EXPECT_EQ(FilledEntries(functions), TableSize());
    const curl_version_info_data* info = functions.version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(CurlVersionProblem(*info), "") << info->version;
}

// ---------------------------------------------------------------- libraries that are no libcurl

struct RefusedLibraryRow {
    const char* name;
    const char* library;
    const char* textHas;  // part of the loader's text
};

void PrintTo(const RefusedLibraryRow& r, std::ostream* os) { *os << r.name; }

class RefusedLibraryTest : public ::testing::TestWithParam<RefusedLibraryRow> {};

TEST_P(RefusedLibraryTest, GivesTheLoadersTextAndLeavesTheTableAsItWas)
{
    const RefusedLibraryRow& row = GetParam();
    CurlFunctions functions;
    ASSERT_EQ(LoadCurlFunctions("libcurl.so.4", functions), "");
    const CurlFunctions before = functions;

    const std::string text = LoadCurlFunctions(row.library, functions);

    EXPECT_NE(text.find(row.textHas), std::string::npos) << text;
    EXPECT_TRUE(SameEntries(functions, before));
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, RefusedLibraryTest,
    ::testing::Values(
        RefusedLibraryRow{"not_installed", "libquillane-not-installed.so.1",
                          "libquillane-not-installed.so.1: cannot open shared object file"},
        // zlib is on every system the program runs on, and has no curl_ function.
        RefusedLibraryRow{"without_curls_functions", "libz.so.1", "undefined symbol: curl_global_init"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- version

struct VersionRow {
    const char* name;
    unsigned number;
    const char* text;
    bool accepted;
};

void PrintTo(const VersionRow& r, std::ostream* os) { *os << r.name; }

class CurlVersionTest : public ::testing::TestWithParam<VersionRow> {};

TEST_P(CurlVersionTest, RefusesOnlyVersionsBeforeTheOldestUsable)
{
    const VersionRow& row = GetParam();
    curl_version_info_data info{};
    info.version_num = row.number;
    info.version = row.text;

    const std::string problem = CurlVersionProblem(info);

    if (row.accepted) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_EQ(problem, "HTTP library too old: libcurl " + std::string(row.text)
                               + " is installed, 7.88.0 or later is needed");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CurlVersionTest,
    ::testing::Values(
        // Protocol lists as text, but host names not yet in punycode.
        VersionRow{"protocol_lists_only", 0x075500, "7.85.0", false},
        VersionRow{"one_before", 0x075701, "7.87.1", false},
        VersionRow{"oldest_usable", 0x075800, "7.88.0", true},
        VersionRow{"debian_12", 0x075801, "7.88.1", true},
        VersionRow{"next_major", 0x080B00, "8.11.0", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the program's table

TEST(CurlTableTest, FirstCallsFromManyThreadsShareOneTable)
{
    std::vector<const CurlFunctions*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = &Curl(); });
    for (auto& thread : threads) thread.join();

    for (const CurlFunctions* table : seen) EXPECT_EQ(table, seen.front());
    EXPECT_EQ(FilledEntries(*seen.front()), TableSize());
}

// The text of the EHTTPError a request fails with, or what happened instead.
std::string FailureOf(const char* link)
{
    try {
        HttpClient client;
        Bytes body;
        client.Get(Utf8ToString(link), body);
        return "no failure";
    } catch (const EHTTPError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("not an EHTTPError: ") + e.what();
    }
}

TEST(CurlTableTest, EveryRequestFailsWithTheLoadersTextWhenTheLibraryIsNoLibcurl)
{
#ifndef QUILLANE_NOT_CURL_DIR
    GTEST_SKIP() << "libcurl is linked in this build";
#else
    // A child process whose loader finds a libcurl.so.4 that is zlib: the
    // library path is read only when a program starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* saved = std::getenv("LD_LIBRARY_PATH");
    const std::optional<std::string> savedPath = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("LD_LIBRARY_PATH", QUILLANE_NOT_CURL_DIR, 1);

    EXPECT_EXIT(
        {
            const std::string first = FailureOf("https://127.0.0.1:1/watch?v=a");
            const std::string second = FailureOf("http://127.0.0.1:1/vi/a/maxresdefault.jpg");
            std::fprintf(stderr, "first: %s\nsecond: %s\n", first.c_str(), second.c_str());
            std::fflush(stderr);
            std::_Exit(first == second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "first: HTTP library could not be loaded: [^\n]*libcurl\\.so\\.4: undefined symbol: curl_global_init\n");

    if (savedPath) setenv("LD_LIBRARY_PATH", savedPath->c_str(), 1);
    else unsetenv("LD_LIBRARY_PATH");
#endif
}

}  // namespace
}  // namespace quillane
