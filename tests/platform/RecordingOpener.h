#pragma once
// The shell's opener replaced, for as long as one lives, by one that records
// the host paths it is given and opens nothing.

#include "platform/ShellOpen.h"

#include <string>
#include <vector>

namespace quillane {

class RecordingOpener {
public:
    RecordingOpener()
    {
        SetShellOpenerForTesting([this](const std::string& hostPath) { m_opened.push_back(hostPath); });
    }
    ~RecordingOpener() { SetShellOpenerForTesting({}); }
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    std::vector<std::string> m_opened;
};

}  // namespace quillane
