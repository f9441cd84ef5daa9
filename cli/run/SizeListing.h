#pragma once
// quillane-get --list-thumbnails for one link.

#include "LinkPlan.h"
#include "LinkServices.h"

#include "cli/output/LinkReport.h"

namespace quillane {

/// Asks for every size of the plan and tells them (ThumbnailList.h), as text
/// or with `json` as one object; nothing is saved. Each size that could not
/// be asked fails the link, its failure on the error output.
LinkReport ListSizes(const LinkPlan& plan, bool json, LinkServices& services);

}  // namespace quillane
