/*
 * Builds a failed link's report: the "quillane-get:" line on the error output, with failed set.
 */
#include "LinkReport.h"

#include "TerminalText.h"

namespace quillane {

LinkReport Failure(const std::string& link, const std::string& reason, std::string out)
{
    return {std::move(out), "quillane-get: " + MessageText(link) + ": " + MessageText(reason) + "\n", true};
}

}  // namespace quillane
