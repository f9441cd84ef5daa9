/*
 * Saves one link: runs the download through RunLink with this link's services, records the saved
 * video in the archive, and builds the report. The report holds the held status lines, then either
 * the JSON object or the saved file's path. For a channel's picture it adds a notice of why it
 * differs. Recording comes after a successful run and before the report, so a record that fails
 * can make ok false in the JSON and fail the link.
 */
#include "LinkSave.h"

#include "ChannelRun.h"
#include "ConsoleDownload.h"
#include "LinkJson.h"
#include "TemplateNaming.h"

#include "cli/output/TerminalText.h"

#include "platform/Paths.h"

namespace quillane {

LinkReport SaveLink(const LinkPlan& given, const SaveMode& save, const RunShape& shape, LinkServices& services,
                    DownloadArchive* archive, std::FILE* streamTo, std::FILE* err, bool listed,
                    const ReadFirst& readFirst)
{
    const TemplateNames* output = std::get_if<TemplateNames>(&save.naming);
    // Stage lines appear only in text mode for a link not from a listing; the progress bar shows
    // only when a stream is given.
    const ConsoleRun run =
        RunLink(given, save, services, output ? TemplateNaming(*output, services) : nullptr,
                {.stageLines = !shape.json && !listed,
                 .linkLines = !shape.json,
                 .progressBar = streamTo && shape.progressBar}, streamTo, err, readFirst);
    // RunLink may return a plan refined after reading first; the report and the record use that
    // plan.
    const LinkPlan& plan = run.readPlan ? *run.readPlan : given;

    const DownloadOutcome& outcome = run.outcome;
    std::string recordFailure;
    // A channel's pictures change: they are saved again each time.
    if (run.succeeded && archive && plan.id && !plan.channel) {
        // The record failure is caught so that the saved file is still reported before the link
        // fails.
        try {
            archive->Record(*plan.id);
        } catch (const std::exception& e) {
            recordFailure = e.what();
        }
    }
    const std::string file = outcome.file ? FullHostPath(*outcome.file) : std::string();
    std::string out = run.heldLines;
    if (shape.json)
        out += LinkJson(plan, outcome, run.succeeded && recordFailure.empty(), file,
                        run.succeeded ? recordFailure : run.failure, services.Retries()) +
               "\n";
    else if (run.succeeded)
        out += ResultText(file, shape.outputTerminal) + "\n";
    if (!run.succeeded) return Failure(plan.link, run.failure, out);
    // Saved, but a later run would save it again.
    if (!recordFailure.empty()) return Failure(plan.link, recordFailure, out);
    std::string told;
    if (plan.channel)
        if (const std::optional<std::string> words = ChannelPictureNotice(*plan.channel, outcome, run.passedOver))
            told = "quillane-get: " + MessageText(plan.link) + ": " + MessageText(*words) + "\n";
    return {out, told};
}

}  // namespace quillane
