#pragma once
// The Windows code of the EInOutError an operation raises, for table tests.

#include "platform/Errors.h"

namespace quillane::test {

/// Runs f; returns the code of the EInOutError it raised, or 0 when it
/// raised none. Other exceptions pass through.
template <typename F>
int InOutCode(F&& f)
{
    try {
        f();
    } catch (const EInOutError& e) {
        return e.ErrorCode();
    }
    return 0;
}

}  // namespace quillane::test
