#include "TransferProgress.h"

#include "platform/Errors.h"
#include "platform/HttpClient.h"

namespace quillane {

namespace {

std::int32_t Low32Signed(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu));
}

}  // namespace

void IdHTTPWorkBegin(ProgressBarControl& bar, std::int64_t workCountMax)
{
    const std::int32_t max = Low32Signed(workCountMax);
    // A bar's maximum cannot lie below its minimum of 0; the bar refuses it,
    // and the refusal fails the transfer that announced it.
    if (max < 0) throw Exception(u"Progress bar property out of range");
    bar.SetMax(max);
    bar.SetPosition(0);
}

void IdHTTPWork(ProgressBarControl& bar, std::int64_t workCount)
{
    bar.SetPosition(Low32Signed(workCount));
}

void AttachTransferHandlers(HttpClient& client, MainWindowControls& ui)
{
    client.OnWorkBegin = [&client, &ui](std::int64_t max) { ui.IdHTTPWorkBegin(&client, wmRead, max); };
    client.OnWork = [&client, &ui](std::int64_t count) { ui.IdHTTPWork(&client, wmRead, count); };
}

}  // namespace quillane
