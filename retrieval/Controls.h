#pragma once
// What the core reads from and writes to the main window, as plain values.
// The window implements these; tests implement them with plain fields.

#include "platform/JpegPicture.h"
#include "platform/Text.h"

#include <exception>

namespace quillane {

class HttpClient;

enum class ProgressState { pbsNormal, pbsPaused, pbsError };

/// A progress bar: range 0 to Max, a position it clamps into that range
/// itself, and a state. None of the setters fails.
class ProgressBarControl {
public:
    virtual ~ProgressBarControl() = default;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void SetState(ProgressState state) = 0;
    virtual int Max() const = 0;
    virtual int Position() const = 0;
    virtual ProgressState State() const = 0;
};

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

    /// The modal input box: caption, prompt and an edit field holding `text`,
    /// all of it selected; OK (default) and Cancel (also Esc). Returns when it
    /// has closed; what the user typed is not used.
    virtual void InputBox(const String& caption, const String& prompt, const String& text) = 0;

    /// Told, after the failure steps, why a Download run failed. The window
    /// shows nothing more than the status line; a console front end prints it.
    virtual void DownloadFailed(std::exception_ptr) noexcept {}

    /// The HTTP clients of the request under way, empty otherwise: the page
    /// client, the picture client and the preview client.
    HttpClient* FHTTP = nullptr;
    HttpClient* IdHTTP1 = nullptr;
    HttpClient* LKIm = nullptr;
};

}  // namespace quillane
