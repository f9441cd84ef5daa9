#pragma once
// Running another program of the build to its end, for tests of whole programs.

#include <optional>
#include <string>
#include <vector>

namespace quillane::test {

/// What a program left when it ended.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not exit normally (killed, crashed)
    std::string out;  // all it wrote to standard output
    std::string err;  // and to standard error
};

/// Runs `program` with `args` in the folder `folder`, standard input from
/// /dev/null (NUL on Windows), and waits for it to end. Its output goes through the files
/// ".stdout" and ".stderr" in that folder, which are removed again. Without
/// `environment` it gets this process's.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      const std::optional<std::vector<std::string>>& environment = std::nullopt);

}  // namespace quillane::test
