#pragma once

#include "retrieval/Controls.h"

namespace quillane {

/// The main window keeps its progress bars in members named ProgressBar1 and
/// ProgressBar2, which hide the core's accessors of the same names inside the
/// window class; this base answers them for it.
class ControlsBridge : public MainWindowControls {
public:
    ProgressBarControl& ProgressBar1() final { return ProgressBar1Control(); }
    ProgressBarControl& ProgressBar2() final { return ProgressBar2Control(); }

protected:
    virtual ProgressBarControl& ProgressBar1Control() = 0;
    virtual ProgressBarControl& ProgressBar2Control() = 0;
};

}  // namespace quillane
