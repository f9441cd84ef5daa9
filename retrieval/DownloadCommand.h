#pragma once

#include "Controls.h"
#include "Services.h"

#include <functional>
#include <vector>

namespace quillane {

/// What a plan's own naming of the file is given, once the picture is here.
struct PictureToName {
    /// The page's og:title, its references kept; empty without the page.
    StringView title;
    /// The link the picture is saved from.
    StringView pictureLink;
    const Bytes& picture;
    /// The folder the window would save to: the Downloads folder's path with
    /// its option, else empty (the current folder).
    StringView folder;
};

/// How a console front end shapes a run of the Download command; the
/// defaults are the window's own run.
struct DownloadPlan {
    /// Fetch the page of Edit1's link and cut og:image and og:title from it.
    /// Without the page the title is empty and `pictures` names the picture.
    bool readPage = true;
    /// The pictures to try instead of og:image, in order: the first one
    /// answered with a 2xx is saved. An answer 404 or 410 (the picture is
    /// missing; its body, whatever it holds, is never saved) moves on to the
    /// next; any other failure (no answer, another status, a body not taken
    /// whole) fails the run at once, as does the last one's answer.
    std::vector<String> pictures;
    /// The extension of the file's name, numbered or titled.
    String extension = u".jpg";
    /// Names the file instead of the window's rules (and `extension`): called
    /// once the picture has been fetched, in place of the choice before it,
    /// and claimed as the window's names are. Empty: the window's rules.
    std::function<String(const PictureToName&)> fileName;
};

/// The Download command. Reads the link and the options from the controls,
/// fetches the page, cuts out og:image and og:title, decodes the character
/// references of the thumbnail link (the link shown, requested and reported;
/// the title keeps its references), chooses the file (a title name shortened
/// to the target folder's name limit), fetches the picture into memory
/// (ProgressBar2 following), saves it, shows it, records it in
/// ui.LastSuccessDownloaded and enables "Delete File" then "Open Picture". Status texts and ProgressBar1 report each stage; any failure after
/// the first three steps ends in "Currently: Stopped due to error", position
/// 100 and pbsError, and nothing leaves the command. The run ends by telling
/// the controls its outcome: DownloadSucceeded or DownloadFailed.
void Button1Click(MainWindowControls& ui, Services& services);

/// The Download command along `plan`: the same stages, status texts, naming,
/// claimed names and save as Button1Click, which is RunDownload with the
/// default plan. The show-link box shows the plan's one picture before it is
/// fetched, as the window shows og:image; of several, the one answered with a
/// 2xx, once it is. DownloadOutcome::thumbnailLink is the picture link saved, or
/// the last one tried.
void RunDownload(MainWindowControls& ui, Services& services, const DownloadPlan& plan);

}  // namespace quillane
