#include "LinkSave.h"

#include "ConsoleDownload.h"
#include "LinkJson.h"
#include "TemplateNaming.h"

#include "cli/output/TerminalText.h"

#include "platform/Paths.h"

namespace quillane {

LinkReport SaveLink(const LinkPlan& plan, const SaveMode& save, const RunShape& shape, LinkServices& services,
                    DownloadArchive* archive, std::FILE* streamTo, std::FILE* err, bool listed)
{
    const TemplateNames* output = std::get_if<TemplateNames>(&save.naming);
    const ConsoleRun run =
        RunLink(plan, save, services, output ? TemplateNaming(plan, *output, services) : nullptr,
                {.stageLines = !shape.json && !listed,
                 .linkLines = !shape.json,
                 .progressBar = streamTo && shape.progressBar}, streamTo, err);

    const DownloadOutcome& outcome = run.outcome;
    std::string recordFailure;
    if (run.succeeded && archive && plan.id) {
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
    return {out, std::string()};
}

}  // namespace quillane
