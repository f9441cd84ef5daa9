#include "ExitGate.h"

#include "platform/Interrupt.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quillane {

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int passes = 0;
    bool ending = false;
    std::vector<const std::function<void()>*> cleanups;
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
    // Under the lock: an ExitCleanup that goes meanwhile waits for its work.
    for (const std::function<void()>* work : g.cleanups) (*work)();
    std::fflush(stdout);
    std::fflush(stderr);
    // No destructors and no atexit work: other threads are still running.
    std::_Exit(status);
}

ExitCleanup::ExitCleanup(std::function<void()> work) : m_work(std::move(work))
{
    Gate& g = TheGate();
    std::lock_guard lock(g.mutex);
    g.cleanups.push_back(&m_work);
}

ExitCleanup::~ExitCleanup()
{
    Gate& g = TheGate();
    std::lock_guard lock(g.mutex);
    g.cleanups.erase(std::find(g.cleanups.begin(), g.cleanups.end(), &m_work));
}

void EndOnInterrupt()
{
    CallOnInterrupt(&ExitWhenNoPass);
}

}  // namespace quillane
