#pragma once
// quillane-get's runs of the Download command: one per link, up to a number
// of them at once, each exactly as the window runs it.

#include "cli/options/RunSettings.h"

#include "platform/Errors.h"
#include "retrieval/Services.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quillane {

/// Runs the Download command for each link and returns how many failed; a
/// failure never stops the others. A link that names a playlist or a channel
/// (ListingLink.h) is read as a stream of parts (ListingStream.h) while its
/// videos run, each as a link of its own (ListingSettings), told by its
/// result alone, without the status lines; a video marked unavailable is
/// told ("Unavailable: youtube ID is not available") and skipped, a success.
/// A listing that is not whole (a part that failed, items not understood,
/// fewer videos than it shows, none at all) fails its link once the videos
/// read before the fault have run, its reasons on `err` (with json its
/// object, ListingFailureJson). On a terminal, without json, each listed
/// video's lines start with "[PLACE/COUNT] " (COUNT "?" where the listing
/// shows none), the listing's progress stays on one line below them, and its
/// summary follows its last video (RunOutput.h). The page a link fetches is
/// its video's watch page, or the link as given (NetworkSettings::exactLink);
/// with a size, only when the title is needed. A link whose video the
/// archive holds, or an earlier link of the run saved
/// (DownloadArchive::ClaimSave), is skipped ("Skipped: youtube ID is in the
/// archive" on `out`, a success). A video saved but not recorded fails, its
/// file named in the JSON object.
/// Per link, on `out`: the status lines (not
/// with json, nor for a listed video), then the full path of the saved file,
/// or with json the link's object; on `err`, for a failure, "quillane-get:
/// LINK: reason", its link and reason escaped and cut as messages are
/// (TerminalText.h). Whatever the jobs, each item's lines are printed
/// together, in the order of the links and of the listings' videos; with one
/// job, a link of its own prints its status lines as it runs.
///
/// Runs at once never choose the same numbered name, nor do two processes
/// (each name is claimed on disk until its save), and none replaces another's
/// file; links that share a title name keep the window's rule, the
/// later link's picture replacing the earlier's, whichever finishes first.
/// Requests of one job reuse its kept-alive connections to the same host:
/// its clients are the platform's (Services::NewHttpClientWith) over the
/// job's connection cache, a picture's held to kMaxPictureBytes
/// (LinkServices.h).
/// Raises ArchiveUnreadable, before any link, when RunSettings::archive
/// cannot be read.
int SaveThumbnails(const std::vector<std::string>& links, const RunSettings& settings, Services& platform,
                   std::FILE* out, std::FILE* err);

/// The run's archive could not be read: the message is the reason.
class ArchiveUnreadable : public Exception {
public:
    using Exception::Exception;
};

}  // namespace quillane
