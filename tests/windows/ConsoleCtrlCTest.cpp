// quillane-get.exe stopped from its console as a user stops it, in the middle
// of a slow picture. Ctrl+C goes to every process of a console and cannot be
// aimed at one of them, so the test takes a console of its own, shared with
// the program alone, and lets the event pass over itself.

#include "support/HttpsStandIn.h"
#include "support/OwnedHandle.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <string>

namespace quillane {
namespace {

using Handle = test::OwnedHandle;

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// quillane-get in `folder`, on this process's console, its output in files
// of `outputs`.
struct ConsoleRun {
    ConsoleRun(const std::string& folder, const std::string& outputs, const std::vector<std::string>& args)
        : out(InheritableFile(test::FsPath(outputs + "/out.txt"), GENERIC_WRITE, CREATE_ALWAYS)),
          err(InheritableFile(test::FsPath(outputs + "/err.txt"), GENERIC_WRITE, CREATE_ALWAYS)),
          in(InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING))
    {
        std::wstring line = L"\"" + test::FsPath(QUILLANE_GET_PATH).wstring() + L"\"";
        for (const std::string& arg : args) line += L" \"" + test::FsPath(arg).wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.Get();
        startup.hStdOutput = out.Get();
        startup.hStdError = err.Get();
        PROCESS_INFORMATION info{};
        const std::wstring program = test::FsPath(QUILLANE_GET_PATH).wstring(), cwd = test::FsPath(folder).wstring();
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           cwd.c_str(), &startup, &info)) {
            CloseHandle(info.hThread);
            process = info.hProcess;
            id = info.dwProcessId;
        }
    }
    ~ConsoleRun()
    {
        if (process) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, INFINITE);
            CloseHandle(process);
        }
    }

    Handle out, err, in;
    HANDLE process = nullptr;
    DWORD id = 0;
};

TEST(ConsoleCtrlC, StopsQuillaneGetAt130AndLeavesOnlyWholeFiles)
{
    // A console of its own to share: whatever the test was started with
    // (none, or the terminal of a run by hand) is let go first. The test
    // takes the Ctrl+C it sends as handled; a handler, unlike ignoring Ctrl+C,
    // is not passed on to the program.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    SetConsoleCtrlHandler([](DWORD event) -> BOOL { return event == CTRL_C_EVENT; }, TRUE);

    test::TempFolder folder, outputs;
    test::HttpsStandIn server;
    test::WriteWholeFile(outputs / "ca.pem", test::HttpsStandIn::CaPem());
    const std::string first = test::MakeJpeg(32, 18);
    server.ServeBytes("/vi/a/maxresdefault.jpg", first);
    for (const char* id : {"a", "b"})
        server.ServePage(std::string("/watch?v=") + id, "<meta property=\"og:image\" content=\"" + server.Origin() +
                                                            "/vi/" + id + "/maxresdefault.jpg\">");
    // The second picture stops half way for far longer than the test runs,
    // and says when it has been asked for.
    std::promise<void> asked;
    std::once_flag askedOnce;
    std::future<void> pictureAsked = asked.get_future();
    server.ServeOthers([&](const std::string& target) -> std::optional<test::StandInResponse> {
        if (target != "/vi/b/maxresdefault.jpg") return std::nullopt;
        test::StandInResponse slow;
        slow.headers = {{"Content-Type", "image/jpeg"}};
        slow.body = test::MakeJpeg(640, 360);
        slow.stallInBodyAt = slow.body.size() / 2;
        slow.stallInBody = std::chrono::minutes(5);
        std::call_once(askedOnce, [&asked] { asked.set_value(); });
        return slow;
    });

    ConsoleRun run(folder.Path(), outputs.Path(),
                     {"--ca-file", outputs / "ca.pem", server.Origin() + "/watch?v=a", server.Origin() + "/watch?v=b"});
    ASSERT_NE(run.process, nullptr) << "CreateProcessW: " << GetLastError();
    // Bounds for a program that hangs, not a pace the test asks for.
    ASSERT_EQ(pictureAsked.wait_for(std::chrono::minutes(2)), std::future_status::ready)
        << test::ReadWholeFile(outputs / "err.txt");
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    ASSERT_EQ(WaitForSingleObject(run.process, 2 * 60 * 1000), WAIT_OBJECT_0) << "still running after Ctrl+C";

    DWORD status = 0;
    ASSERT_TRUE(GetExitCodeProcess(run.process, &status));
    EXPECT_EQ(status, 130u);
    // The first picture whole, no part of the second, no temporary file.
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(test::FsPath(folder.Path())))
        entries.insert(test::HostString(entry.path().filename()));
    EXPECT_EQ(entries, std::set<std::string>{"image1.jpg"});
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), first);
}

}  // namespace
}  // namespace quillane
