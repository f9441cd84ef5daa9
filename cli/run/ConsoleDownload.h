#pragma once
// One link's run of the Download command in quillane-get: the steps of
// DownloadSteps.h in the window's order, told as a console tells them.

#include "LinkPlan.h"

#include "cli/options/RunSettings.h"

#include "retrieval/DownloadOutcome.h"
#include "retrieval/Services.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

/// What a name of the user's own for the file is given, once the picture is here.
struct PictureToName {
    /// The plan run (its page read first, when it had one to read).
    const LinkPlan& plan;
    /// The page's og:title, its references kept; empty without the page.
    StringView title;
    /// The link the picture is saved from.
    StringView pictureLink;
    const Bytes& picture;
    /// The folder the window would save to: the Downloads folder's path with
    /// its option, else empty (the current folder).
    StringView folder;
};

/// How the run is told.
struct ConsoleStyle {
    /// The status texts as lines.
    bool stageLines = true;
    /// With --show-link, "Thumbnail Link: ..." as a line.
    bool linkLines = true;
    /// The transfer bar, drawn on the error output.
    bool progressBar = false;
};

/// How the run ended.
struct ConsoleRun {
    bool succeeded = false;
    /// Why it failed: the text of the innermost failure, or that the page
    /// held no og:image or an empty one, when that is why.
    std::string failure;
    DownloadOutcome outcome;
    /// The lines kept for the end, when they were not printed as they came.
    std::string heldLines;
    /// The plan the first read made of the one given (RunLink's
    /// readFirst), with what it learned before any failure.
    std::optional<LinkPlan> readPlan;
    /// Why each picture before the one answered was passed over: its
    /// answer's status line.
    std::vector<std::string> passedOver;
};

/// What a run reads before anything else, the first caption told, making
/// the plan it is given (a copy of the run's) into the one to run: a
/// channel's picture, once its page is read. Its failure is the run's; what
/// it put in the plan before it stays there.
using ReadFirst = std::function<void(LinkPlan& plan)>;

/// Runs the steps for `plan` with the options of `save` (its naming,
/// downloads, showLink): "Currently: Attempting to acess link"; the page when
/// the plan reads it; the thumbnail link when there is one picture to try;
/// the Downloads folder's path (the account's name); the picture client;
/// "obtaining file name" and the window's name claimed, unless `fileName`
/// names the file; "Attempting Download" and the picture; the thumbnail link
/// answered, of several; the name of `fileName`, claimed; the save, its
/// picture's pixel size read from the bytes saved (never the file), by the
/// kind the name or, with `fileName`, the bytes tell; then
/// "Currently: Finished Download Sucessfully", or on any failure after the
/// first line "Currently: Stopped due to error". The lines go to `out` as they
/// come, or with `out` null are kept in ConsoleRun::heldLines; the bar goes
/// to `err`. With `readFirst`, its plan runs in place of `plan`, read after
/// the first line. A plan without an extension claims the window's name
/// once the picture is here, with the picture's own; a channel's picture
/// moves on from any 4xx of its picture as uploaded to its largest.
ConsoleRun RunLink(const LinkPlan& plan, const SaveMode& save, Services& services,
                   const std::function<String(const PictureToName&)>& fileName, ConsoleStyle style, std::FILE* out,
                   std::FILE* err, const ReadFirst& readFirst = nullptr);

}  // namespace quillane
