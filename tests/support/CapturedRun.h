#pragma once
// quillane-get's run of some links in process, what it wrote read back.

#include "CapturedStream.h"
#include "TempFolder.h"

#include "cli/Batch.h"

#include <string>
#include <vector>

namespace quillane::test {

struct CapturedRun {
    int failures = 0;
    std::string out;
    std::string err;
};

/// SaveThumbnails of `links`, its output and error output captured in files
/// of `folder`.
inline CapturedRun RunCaptured(const std::vector<std::string>& links, const RunSettings& settings,
                               Services& services, const TempFolder& folder)
{
    CapturedStream out(folder / "out.txt"), err(folder / "err.txt");
    CapturedRun run;
    run.failures = SaveThumbnails(links, settings, services, out.File(), err.File());
    run.out = out.Text();
    run.err = err.Text();
    return run;
}

}  // namespace quillane::test
