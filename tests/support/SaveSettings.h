#pragma once
// The save of a quillane-get run's settings, as its tests change it.

#include "cli/options/RunSettings.h"

#include <string>
#include <variant>

namespace quillane::test {

/// The run's save mode, the one a run's settings start in.
inline SaveMode& Save(RunSettings& settings)
{
    return std::get<SaveMode>(settings.mode);
}

/// --size NAME: a size of the host, or "best".
inline void SetSize(RunSettings& settings, const std::string& name)
{
    if (name == "best")
        Save(settings).picture = BestPicture{};
    else
        Save(settings).picture = SizePicture{*FindThumbnailSize(name)};
}

}  // namespace quillane::test
