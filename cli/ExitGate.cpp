#include "ExitGate.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#endif

namespace quillane {

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int passes = 0;
    bool ending = false;
};

Gate& TheGate()
{
    static Gate gate;
    return gate;
}

}  // namespace

ExitPass::ExitPass()
{
    Gate& g = TheGate();
    std::unique_lock lock(g.mutex);
    // An ending program grants no more: this waits until the process is gone.
    g.changed.wait(lock, [&g] { return !g.ending; });
    ++g.passes;
}

ExitPass::~ExitPass()
{
    Gate& g = TheGate();
    std::lock_guard lock(g.mutex);
    --g.passes;
    g.changed.notify_all();
}

void ExitWhenNoPass(int status)
{
    Gate& g = TheGate();
    std::unique_lock lock(g.mutex);
    if (g.ending) {
        // Another thread is ending the process already.
        for (;;) g.changed.wait(lock);
    }
    g.ending = true;
    g.changed.wait(lock, [&g] { return g.passes == 0; });
    std::fflush(stdout);
    std::fflush(stderr);
    // No destructors and no atexit work: other threads are still running.
    std::_Exit(status);
}

#ifdef _WIN32

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: ExitWhenNoPass(130);
    default: return FALSE;
    }
}

}  // namespace

void EndOnInterrupt()
{
    // The console runs the handler in a thread of its own.
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

#else

void EndOnInterrupt()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    // Blocked here, the signals stay blocked in every thread started later,
    // and reach only the thread that waits for them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread([signals] {
        int received = 0;
        while (sigwait(&signals, &received) != 0) {
        }
        ExitWhenNoPass(128 + received);
    }).detach();
}

#endif

}  // namespace quillane
