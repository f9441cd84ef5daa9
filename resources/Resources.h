#pragma once

// Registers the built-in pictures, icons and theme with Qt's resource system, so that ":/pictures/...",
// ":/icons/..." and ":/theme/carbon.qss" can be opened. They live in a static library, whose registration
// the linker may otherwise drop; call this once at start, before anything reads a ":/" path. Calling it again
// is harmless.
void quillane_init_resources();
