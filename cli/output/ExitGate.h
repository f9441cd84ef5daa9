#pragma once
// How quillane-get ends when it is interrupted (Ctrl+C), asked to end, or
// finds its output gone: at once, but never in the middle of writing a file
// or printing a link's lines.

#include <functional>

namespace quillane {

/// Held while a picture file is written or a link's lines are printed.
/// Once the program is ending, a new pass is never granted: its thread waits
/// until the process is gone.
class ExitPass {
public:
    ExitPass();
    ~ExitPass();
    ExitPass(const ExitPass&) = delete;
    ExitPass& operator=(const ExitPass&) = delete;
};

/// Ends the process with `status` as soon as no pass is held, after running
/// the ExitCleanup works and flushing standard output and error. Downloads
/// under way are dropped: they hold nothing on disk once their cleanup has
/// run. Callable from any thread; the first call wins.
[[noreturn]] void ExitWhenNoPass(int status);

/// While it lives, an ending program (ExitWhenNoPass) runs `work` once no
/// pass is held and before it ends, with no pass granted from then on: for
/// what a run has put on disk that only a save to come would have made whole.
/// `work` must not ask for a pass. The destructor waits for a `work` under way.
class ExitCleanup {
public:
    explicit ExitCleanup(std::function<void()> work);
    ~ExitCleanup();
    ExitCleanup(const ExitCleanup&) = delete;
    ExitCleanup& operator=(const ExitCleanup&) = delete;

private:
    std::function<void()> m_work;
};

/// From now on, Ctrl+C (SIGINT) ends the program by ExitWhenNoPass(130),
/// SIGTERM and SIGHUP with 128 + their number; on Windows, Ctrl+C, Ctrl+Break
/// and closing the console end it with 130. Call before any other thread is
/// started: on POSIX the signals are then taken by a thread of its own.
/// SIGPIPE is ignored, so that a write to a closed pipe fails and the writer
/// can end the program the same way.
void EndOnInterrupt();

}  // namespace quillane
