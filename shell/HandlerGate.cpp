/*
 * Serialises event handlers through one global gate that counts handler nesting depth and open
 * waits. While any wait is open, new entries are queued rather than run. Nested handlers run
 * directly and keep their first failure for the outermost handler to rethrow. The outermost
 * handler reports its failure inside a wait, then drains the queued entries and the idle actions.
 */
#include "HandlerGate.h"

#include "DefaultReport.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <deque>
#include <exception>
#include <vector>

namespace quillane {

namespace {

// depth counts active RunHandler levels and waiting counts live WaitScopes; nestedFailure is the
// first failure of a nested handler.
struct Gate {
    int depth = 0;
    int waiting = 0;
    std::exception_ptr nestedFailure;
    std::deque<std::function<void()>> queued;
    std::vector<std::function<void()>> whenIdle;
};

Gate& TheGate()
{
    static Gate gate;
    return gate;
}

// Runs the queue and the idle actions; each may queue more, which runs too.
void DrainAfterOutermost()
{
    Gate& g = TheGate();
    // The loop stops as soon as a drained handler leaves a wait or a handler open; queued entries
    // run before idle actions.
    while (g.depth == 0 && g.waiting == 0 && (!g.queued.empty() || !g.whenIdle.empty())) {
        if (!g.queued.empty()) {
            auto next = std::move(g.queued.front());
            g.queued.pop_front();
            RunHandler(next);
            continue;
        }
        // The whole batch is moved out first, so actions added while it runs form the next batch.
        auto actions = std::move(g.whenIdle);
        g.whenIdle.clear();
        for (auto& action : actions) action();
    }
}

}  // namespace

bool RunHandler(const std::function<void()>& handler)
{
    Gate& g = TheGate();
    if (g.waiting > 0) {
        // A queued entry counts as success although it has not run yet.
        g.queued.push_back(handler);
        return true;
    }
    if (g.depth > 0) {
        ++g.depth;
        bool ok = true;
        try {
            handler();
        } catch (...) {
            // Only the first nested failure is kept; the nested call reports nothing itself and
            // only returns false.
            if (!g.nestedFailure) g.nestedFailure = std::current_exception();
            ok = false;
        }
        --g.depth;
        return ok;
    }

    ++g.depth;
    std::exception_ptr failure;
    try {
        handler();
        // A nested failure that the handler did not let through is rethrown here, so the outermost
        // level reports it.
        ThrowIfNestedHandlerFailed();
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared on both paths, so a failure never carries over to the next outermost handler.
    g.nestedFailure = nullptr;
    --g.depth;
    if (failure) {
        // The report's box runs its own loop; entries arriving meanwhile wait for it.
        WaitScope reporting;
        ReportException(failure);
    }
    DrainAfterOutermost();
    return !failure;
}

bool HandlerBusy()
{
    const Gate& g = TheGate();
    return g.depth > 0 || g.waiting > 0;
}

bool HandlerEntriesWait()
{
    return TheGate().waiting > 0;
}

void ThrowIfNestedHandlerFailed()
{
    Gate& g = TheGate();
    if (auto failure = std::exchange(g.nestedFailure, nullptr)) std::rethrow_exception(failure);
}

void WhenHandlersIdle(std::function<void()> action)
{
    if (!HandlerBusy()) {
        action();
        return;
    }
    TheGate().whenIdle.push_back(std::move(action));
}

WaitScope::WaitScope() { ++TheGate().waiting; }

WaitScope::~WaitScope()
{
    Gate& g = TheGate();
    --g.waiting;
    // A wait that ends outside any handler (a dialog at start-up) flushes here.
    if (g.depth == 0 && g.waiting == 0) DrainAfterOutermost();
}

std::function<void()> RequestWaitHook()
{
    return [] {
        // Events processed here cannot start handlers directly; any that arrive are queued until
        // the wait ends.
        WaitScope waiting;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

}  // namespace quillane
