#pragma once
// The request from outside that a console program end: Ctrl+C, Ctrl+Break, a
// closed console window, SIGTERM or SIGHUP.

namespace quillane {

/// Called with the status the program ends with for that interrupt: 128 plus
/// the signal's number on POSIX (SIGINT 130, SIGTERM 143, SIGHUP 129); 130 on
/// Windows for Ctrl+C, Ctrl+Break and the console's closing alike.
using InterruptHandler = void (*)(int status);

/// From now on each interrupt calls `handler` on a thread of its own, never in
/// a signal context, so it may lock and wait; it is meant to end the process
/// (on Windows the system ends it anyway once a closing console's handler
/// returns). Call once, before any other thread is started: on POSIX the
/// signals are blocked in every thread started later and taken by a thread
/// that waits for them. SIGPIPE is ignored as well, so that a write to a
/// closed pipe fails with EPIPE instead of ending the program unannounced.
void CallOnInterrupt(InterruptHandler handler);

}  // namespace quillane
