#pragma once
// The one way into every event handler of the windows.
//
// Contract: one handler at a time, each to its end. Events reach the windows
// during a handler only while it waits (a request blocking on the network, a
// modal dialog: a WaitScope); the windows then keep painting, but no handler
// starts, and the user's input takes effect once the handler has ended:
//  - clicks and keys in the order they came: a click's handler is a queued
//    entry; a key is held, then reaches its handler and its control;
//  - a close of the main window after them, once no handler runs.
// No exception crosses Qt's event loop.
//
// A handler entered while no other runs is "outermost": whatever escapes it
// goes to the default report, then the program goes on. A handler entered by
// the running handler's own code (a check box switched on by the restore,
// whose state-changed handler then runs at once) runs nested, at once; what
// escapes it is kept and rethrown by ThrowIfNestedHandlerFailed() in the code
// that switched the box, or reported when the outermost handler ends.
// The queued entries run in order, each as an outermost handler, once the
// outermost handler has ended; then the actions of WhenHandlersIdle.

#include <functional>

namespace quillane {

/// Runs `handler` as described above. Returns false when it failed (its
/// exception was reported or kept), true when it completed or was queued.
bool RunHandler(const std::function<void()>& handler);

/// True while any handler runs or a WaitScope lives.
bool HandlerBusy();

/// True while a WaitScope lives: a handler entry made now is queued, not run.
bool HandlerEntriesWait();

/// Rethrows, once, the failure of a handler that ran nested since the last call.
void ThrowIfNestedHandlerFailed();

/// Runs `action` once no handler runs: at once when idle, else after the
/// outermost handler and the queued entries have ended.
void WhenHandlersIdle(std::function<void()> action);

/// Marks a stretch in which handler entries are queued rather than run.
class WaitScope {
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

/// The wait hook of the window's HTTP clients (HttpSettings::waitHook): it
/// lets the window keep painting while a request blocks the one thread,
/// processing every pending event except user input, which stays queued and
/// is handled, in order, after the request.
std::function<void()> RequestWaitHook();

}  // namespace quillane
