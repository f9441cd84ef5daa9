#pragma once
// What the core reads from and writes to the main window, as plain values.
// The window implements these; tests implement them with plain fields.

#include "DownloadOutcome.h"
#include "ProgressBarControl.h"

#include "platform/JpegPicture.h"
#include "platform/Text.h"

#include <cstdint>
#include <exception>

namespace quillane {

class HttpClient;

/// The direction of a transfer an HTTP client reports: its clients only read.
enum TWorkMode { wmRead, wmWrite };

/// The main window's controls as the Download command, the quick preview and
/// the saved-file actions see them. Every setter takes effect at once.
class MainWindowControls {
public:
    virtual ~MainWindowControls() = default;

    virtual String Edit1Text() const = 0;
    virtual bool CheckBox1Checked() const = 0;  // title-name option
    virtual bool CheckBox2Checked() const = 0;  // show-link option
    virtual bool CheckBox3Checked() const = 0;  // Downloads option
    virtual bool CheckBox4Checked() const = 0;  // automatic preview disabled

    virtual void SetStateCaption(const String& caption) = 0;
    virtual ProgressBarControl& ProgressBar1() = 0;
    virtual ProgressBarControl& ProgressBar2() = 0;
    /// previm takes its own copy of the picture and shows it.
    virtual void SetPrevimPicture(const JpegPicture& picture) = 0;
    virtual void SetSpeedButton3Enabled(bool enabled) = 0;  // "Open Picture"
    virtual void SetSpeedButton4Enabled(bool enabled) = 0;  // "Delete File"

    /// The transfer-progress handlers the picture client and the preview
    /// client report to (TransferProgress.h attaches them): the begin event
    /// once per response body with its declared length, the progress event
    /// with the running total. Each drives ProgressBar2 by the rules of
    /// TransferProgress.h and reads neither the sender nor the mode; an
    /// exception fails the request that reported it.
    virtual void IdHTTPWorkBegin(HttpClient* ASender, TWorkMode AWorkMode, std::int64_t AWorkCountMax) = 0;
    virtual void IdHTTPWork(HttpClient* ASender, TWorkMode AWorkMode, std::int64_t AWorkCount) = 0;

    /// The modal input box: caption, prompt and an edit field holding `text`,
    /// all of it selected; OK (default) and Cancel (also Esc). Returns when it
    /// has closed; what the user typed is not used.
    virtual void InputBox(const String& caption, const String& prompt, const String& text) = 0;

    /// Told how a Download run ended, after its last step: success once the
    /// saved picture is shown and the buttons are enabled, failure after the
    /// failure steps, with why. The window shows nothing more than the status
    /// line; the defaults do nothing.
    virtual void DownloadSucceeded(const DownloadOutcome& /*outcome*/) noexcept {}
    virtual void DownloadFailed(std::exception_ptr /*failure*/, const DownloadOutcome& /*soFar*/) noexcept {}

    /// The picture the Download command saved and showed last: the Downloads
    /// folder path + file name, or a bare file name in the current folder.
    /// Empty at start, set only by the Download command, read by the saved-file
    /// actions; it lives as long as the window and nothing clears it.
    String LastSuccessDownloaded;

    /// The HTTP clients of the request under way, empty otherwise: the page
    /// client, the picture client and the preview client.
    HttpClient* FHTTP = nullptr;
    HttpClient* IdHTTP1 = nullptr;
    HttpClient* LKIm = nullptr;
};

}  // namespace quillane
