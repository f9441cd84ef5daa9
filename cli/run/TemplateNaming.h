#pragma once
// quillane-get -o: the file of a picture by the output template.

#include "ConsoleDownload.h"
#include "LinkPlan.h"
#include "LinkServices.h"

#include "cli/options/RunSettings.h"

#include <functional>

namespace quillane {

/// Names each picture by `output`'s template: its fields filled in (the plan's
/// id, the size saved, the bytes' kind), and the folders it names made and
/// told to `services` (LinkServices::FoldersMade). A template relative to the
/// Downloads folder makes no Downloads folder of its own: the save then fails
/// as the window's would. All three must outlive the function.
std::function<String(const PictureToName&)> TemplateNaming(const LinkPlan& plan, const TemplateNames& output,
                                                           LinkServices& services);

}  // namespace quillane
