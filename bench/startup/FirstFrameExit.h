#pragma once
// Ends the program once the first top-level window has been painted and
// flushed: what start-up costs, up to the first frame, and nothing after.

namespace quillane::bench {

/// Call with the application object in place. The process then ends with
/// status 0 right after the first frame, skipping every teardown (also the
/// main window's close handler, so nothing is written on the way out). A
/// program this is built into calls it as its application object is made.
void ExitAfterFirstFrame();

}  // namespace quillane::bench
