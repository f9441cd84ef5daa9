#pragma once
// What one link of a quillane-get run prints when it ends.

#include <string>

namespace quillane {

struct LinkReport {
    std::string out;
    std::string err;
    bool failed = false;
};

/// A failed link: `out` as it is, and "quillane-get: LINK: reason" on the
/// error output, the link and the reason escaped and cut as messages are
/// (TerminalText.h).
LinkReport Failure(const std::string& link, const std::string& reason, std::string out = {});

}  // namespace quillane
