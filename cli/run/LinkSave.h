#pragma once
// One link of a quillane-get run saved, and recorded in the archive.

#include "ConsoleDownload.h"
#include "DownloadArchive.h"
#include "LinkPlan.h"
#include "LinkServices.h"

#include "cli/output/LinkReport.h"
#include "cli/options/RunSettings.h"

#include <cstdio>

namespace quillane {

/// Runs the Download command for the plan (RunLink), with the names of
/// `save`'s template when it has one, then records the video in `archive`
/// (none: no archive) once it is saved. Reports the held status lines (none
/// with `streamTo`, where they went as the run went), then the saved file's full path, or with
/// json the link's object (LinkJson); a failed run, or a save the archive
/// could not record, fails the link. A video of a listing (`listed`) is told
/// by its result alone: no status lines. With `readFirst` its plan runs
/// (RunLink); a channel's picture is never recorded, and one saved other than
/// as uploaded is told on the error output, with why (ChannelRun.h).
LinkReport SaveLink(const LinkPlan& plan, const SaveMode& save, const RunShape& shape, LinkServices& services,
                    DownloadArchive* archive, std::FILE* streamTo, std::FILE* err, bool listed = false,
                    const ReadFirst& readFirst = nullptr);

}  // namespace quillane
