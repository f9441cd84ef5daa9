#pragma once
// quillane-get -o: the file of a picture by the output template.

#include "ConsoleDownload.h"
#include "LinkPlan.h"
#include "LinkServices.h"

#include "cli/options/RunSettings.h"

#include <functional>

namespace quillane {

/// Names each picture by `output`'s template: its fields filled in from the
/// plan run (the video's id, or a channel's for its own picture; the size
/// saved; the bytes' kind; the listing's, or the channel's, name and id),
/// and the folders it names made and told to `services`
/// (LinkServices::FoldersMade). A template relative to the Downloads folder
/// makes no Downloads folder of its own: the save then fails as the window's
/// would. Both must outlive the function.
std::function<String(const PictureToName&)> TemplateNaming(const TemplateNames& output, LinkServices& services);

}  // namespace quillane
