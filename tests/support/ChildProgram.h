#pragma once
// Running another program of the build, for tests of whole programs.

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quillane::test {

/// What a program left when it ended.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally (killed, crashed)
    std::string out;  // all it wrote to standard output
    std::string err;  // and to standard error
};

/// A program started in the folder `folder` and running beside the test.
/// Standard input comes from `input` (through the file ".child<N>.stdin" in
/// that folder, N counting the programs the test started) or from /dev/null
/// (NUL on Windows); its output goes through the files ".child<N>.stdout" and
/// ".child<N>.stderr" there. These three are removed again when it has ended. Without `environment` it gets this process's. A program still
/// running when the object goes is killed.
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 const std::optional<std::string>& input = std::nullopt,
                 const std::optional<std::vector<std::string>>& environment = std::nullopt);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

#ifndef _WIN32
    /// Sends a signal (SIGINT: what Ctrl+C does).
    void Signal(int signal);
#endif
    /// Waits for the program to end and collects what it left.
    ProgramRun Wait();

private:
    std::string m_files;  // the start of its files' paths
#ifdef _WIN32
    void* m_process = nullptr;  // the process's handle
#else
    pid_t m_pid = -1;
#endif
};

/// Runs `program` as ChildProgram does, without input, and waits for it to end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const std::optional<std::vector<std::string>>& environment = std::nullopt);

}  // namespace quillane::test
