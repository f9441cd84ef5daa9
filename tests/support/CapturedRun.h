#pragma once
// quillane-get's run of some links in process, against the HTTPS stand-in
// over the fakes, what it wrote read back.

#include "CapturedStream.h"
#include "FakeServices.h"
#include "HttpsStandIn.h"
#include "TempFolder.h"

#include "cli/run/Batch.h"
#include "cli/options/RunSettings.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane::test {

/// A run's folders in a sandbox, the stand-in as the page host, no retries.
class InProcessRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.network.pageHost = Host();
        settings.network.retries = 0;
    }

    std::string Host() const { return "localhost:" + std::to_string(server.Port()); }
    std::string InCurrentFolder(const std::string& name) const { return roots.CurrentFolder() + "/" + name; }

    /// SaveThumbnails of `links` with `settings`; its output lands in
    /// outText and errText, and the count of links that failed is returned.
    int Run(const std::vector<std::string>& links)
    {
        CapturedStream out(roots.Root() / "out.txt"), err(roots.Root() / "err.txt");
        const int failures = SaveThumbnails(links, settings, services, out.File(), err.File());
        outText = out.Text();
        errText = err.Text();
        return failures;
    }

    SandboxedRoots roots;
    HttpsStandIn server;
    FakeServices services{StandInSettings(), Utf8ToString("localhost:" + std::to_string(server.Port()))};
    RunSettings settings;
    std::string outText, errText;
};

}  // namespace quillane::test
