#pragma once

#include "Controls.h"
#include "Services.h"

namespace quillane {

/// The Download command. Reads the link and the options from the controls,
/// fetches the page, cuts out og:image and og:title, decodes the character
/// references of the thumbnail link (the link shown, requested and reported;
/// the title keeps its references), chooses the file (a title name shortened
/// to the target folder's name limit), fetches the picture into memory
/// (ProgressBar2 following), saves it, shows it, records it in
/// ui.LastSuccessDownloaded and enables "Delete File" then "Open Picture".
/// Status texts and ProgressBar1 report each stage; any failure after the
/// first three steps ends in "Currently: Stopped due to error", position 100
/// and pbsError, and nothing leaves the command. The run ends by telling the
/// controls its outcome: DownloadSucceeded or DownloadFailed.
void Button1Click(MainWindowControls& ui, Services& services);

}  // namespace quillane
