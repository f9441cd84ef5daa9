/*
 * Lists one link's thumbnail sizes without saving anything. Each answer that failed adds a line to
 * the error output and fails the report, and the output is ThumbnailList's JSON object or text
 * lines.
 */
#include "SizeListing.h"

#include "ThumbnailList.h"

#include "cli/output/TerminalText.h"

namespace quillane {

LinkReport ListSizes(const LinkPlan& plan, bool json, LinkServices& services)
{
    const std::vector<ThumbnailAnswer> answers = AskThumbnails(plan, services);
    LinkReport report;
    for (const ThumbnailAnswer& a : answers)
        if (a.failed) report.err += "quillane-get: " + MessageText(a.link) + ": " + MessageText(a.error) + "\n";
    report.failed = !report.err.empty();
    report.out = json ? ThumbnailJson(plan, answers, !report.failed, "a size could not be asked", services.Retries()) + "\n"
                      : ThumbnailLines(plan, answers);
    return report;
}

}  // namespace quillane
