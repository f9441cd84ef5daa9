/*
 * Keeps the test opener in a function-local static, built on first use and replaced in place by
 * SetShellOpenerForTesting.
 */
#include "ShellOpen.h"

#include <utility>

namespace quillane {

namespace {

std::function<void(const std::string&)>& TestOpener()
{
    static std::function<void(const std::string&)> opener;
    return opener;
}

}  // namespace

void SetShellOpenerForTesting(std::function<void(const std::string& hostPath)> opener)
{
    TestOpener() = std::move(opener);
}

const std::function<void(const std::string& hostPath)>& ShellOpenerForTesting()
{
    return TestOpener();
}

}  // namespace quillane
