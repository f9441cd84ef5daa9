#include "ChildProgram.h"

#include "TempFolder.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <filesystem>
#include <system_error>

#include <windows.h>

#include "OwnedHandle.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace quillane::test {

namespace {

#ifdef _WIN32

std::wstring Wide(const std::string& utf8)
{
    return FsPath(utf8).wstring();
}

// One argument as CommandLineToArgvW and the C run-time read it back:
// quoted when it holds blanks or quotes (or is empty), and the backslashes
// before a quote doubled.
void AppendQuoted(std::wstring& line, const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

using Handle = OwnedHandle;

// A file the child inherits as one of its standard handles.
HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

#else

// The pointers a spawn takes, into strings that outlive it.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

#endif

// The start of the paths of one program's files in `folder`, a name of its
// own: two programs may run in one folder at once.
std::string FilesOf(const std::string& folder)
{
    static std::atomic<unsigned> started{0};
    return folder + "/.child" + std::to_string(started++) + ".";
}

// What an ended program wrote, read from its output files; those and its
// input file are removed then.
void CollectOutput(const std::string& files, ProgramRun& run)
{
    run.out = ReadWholeFile(files + "stdout");
    run.err = ReadWholeFile(files + "stderr");
    for (const char* name : {"stdout", "stderr", "stdin"}) {
        const std::string path = files + name;
#ifdef _WIN32
        // Wine lets go of an ended program's files a moment after the end is
        // signalled; until then they cannot be removed.
        std::error_code ec;
        for (int i = 0; i < 200 && !std::filesystem::remove(FsPath(path), ec) && ec; ++i) {
            Sleep(10);
            ec.clear();
        }
#else
        std::remove(path.c_str());
#endif
    }
}

}  // namespace

#ifdef _WIN32

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                           const std::optional<std::string>& input,
                           const std::optional<std::vector<std::string>>& environment)
    : m_files(FilesOf(folder))
{
    const std::string inPath = m_files + "stdin", outPath = m_files + "stdout", errPath = m_files + "stderr";
    if (input) WriteWholeFile(inPath, *input);
    std::wstring commandLine;
    AppendQuoted(commandLine, Wide(program));
    for (const std::string& arg : args) {
        commandLine += L' ';
        AppendQuoted(commandLine, Wide(arg));
    }
    // NAME=value strings, each ended by a zero, and one more zero at the end.
    std::wstring block;
    if (environment) {
        for (const std::string& entry : *environment) block += Wide(entry) + L'\0';
        block += L'\0';
    }

    Handle in(Inheritable(input ? Wide(inPath) : std::wstring(L"NUL"), GENERIC_READ, OPEN_EXISTING));
    Handle out(Inheritable(Wide(outPath), GENERIC_WRITE, CREATE_ALWAYS));
    Handle err(Inheritable(Wide(errPath), GENERIC_WRITE, CREATE_ALWAYS));
    // The child inherits these three handles and no other the test holds
    // (the stand-in's sockets among them).
    HANDLE inherited[] = {in.Get(), out.Get(), err.Get()};
    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<char> listBytes(listSize);
    auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
    const bool listed = InitializeProcThreadAttributeList(list, 1, 0, &listSize) &&
                        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in.Get();
    startup.StartupInfo.hStdOutput = out.Get();
    startup.StartupInfo.hStdError = err.Get();
    startup.lpAttributeList = listed ? list : nullptr;
    PROCESS_INFORMATION process{};
    const std::wstring programPath = Wide(program), cwd = Wide(folder);
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    const BOOL started = CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                                        environment ? block.data() : nullptr, cwd.c_str(), &startup.StartupInfo,
                                        &process);
    if (listed) DeleteProcThreadAttributeList(list);
    if (started) {
        CloseHandle(process.hThread);
        m_process = process.hProcess;
    }
}

ChildProgram::~ChildProgram()
{
    if (m_process) {
        TerminateProcess(m_process, 1);
        try {
            Wait();
        } catch (...) {
            // What a killed program left is of no interest.
        }
    }
}

ProgramRun ChildProgram::Wait()
{
    ProgramRun run;
    if (m_process) {
        Handle process(m_process);
        m_process = nullptr;
        WaitForSingleObject(process.Get(), INFINITE);
        DWORD code = 0;
        // An exception that ended the program leaves its NTSTATUS (0xC...) as the code.
        if (GetExitCodeProcess(process.Get(), &code) && (code & 0xF0000000u) != 0xC0000000u)
            run.status = static_cast<int>(code);
    }
    CollectOutput(m_files, run);
    return run;
}

#else

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                           const std::optional<std::string>& input,
                           const std::optional<std::vector<std::string>>& environment)
    : m_files(FilesOf(folder))
{
    const std::string inPath = m_files + "stdin", outPath = m_files + "stdout", errPath = m_files + "stderr";
    if (input) WriteWholeFile(inPath, *input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input ? inPath.c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<std::string> envStrings = environment.value_or(std::vector<std::string>());
    std::vector<char*> envp = Pointers(envStrings);

    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment ? envp.data() : environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProgram::~ChildProgram()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        try {
            Wait();
        } catch (...) {
            // What a killed program left is of no interest.
        }
    }
}

void ChildProgram::Signal(int signal)
{
    if (m_pid > 0) kill(m_pid, signal);
}

ProgramRun ChildProgram::Wait()
{
    ProgramRun run;
    if (m_pid > 0) {
        int status = 0;
        waitpid(m_pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
    }
    CollectOutput(m_files, run);
    return run;
}

#endif

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const std::optional<std::vector<std::string>>& environment)
{
    return ChildProgram(program, args, folder, std::nullopt, environment).Wait();
}

}  // namespace quillane::test
