#include "ChildProgram.h"

#include "TempFolder.h"

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace quillane::test {

namespace {

// The pointers a spawn takes, into strings that outlive it.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                           const std::optional<std::string>& input,
                           const std::optional<std::vector<std::string>>& environment)
    : m_folder(folder)
{
    const std::string inPath = folder + "/.stdin", outPath = folder + "/.stdout", errPath = folder + "/.stderr";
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
    const std::string outPath = m_folder + "/.stdout", errPath = m_folder + "/.stderr";
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    std::remove((m_folder + "/.stdin").c_str());
    return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const std::optional<std::vector<std::string>>& environment)
{
    return ChildProgram(program, args, folder, std::nullopt, environment).Wait();
}

}  // namespace quillane::test
