#pragma once
// The main window. It adapts its controls to the core's MainWindowControls and
// binds every event to its handler; each handler enters through RunHandler
// (HandlerGate.h) and forwards to the core routine of the same name, or to the
// settings store. The logic lives there; this class holds none of its own.

#include "ControlsBridge.h"
#include "KeyCodes.h"
#include "retrieval/Services.h"
#include "ui_JUB_u.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace quillane {

class TAbout;
class TForm1Binding;

/// Today's month, 1 to 12; taken once, by FormCreate.
using MonthClock = std::function<int()>;

/// What FormClose lets a close do: caHide (the default) closes the window and
/// so ends the program; caNone keeps it open.
enum TCloseAction { caNone, caHide };

/// The 25 controls are the members of Ui::TForm1 (JUB_u.ui), by their names.
class TForm1 : public QWidget, public Ui::TForm1, public ControlsBridge {
    Q_OBJECT
public:
    /// Builds the window and its controls in their designed states (JUB_u.ui),
    /// then runs FormCreate (the seasonal logo, then the settings restore); a
    /// failure there is reported at once, before the window shows. The window
    /// is not shown.
    TForm1(Services& services, MonthClock monthNow);
    ~TForm1() override;

    /// The About window that F1 and "v1" show; owned by this window.
    void SetAboutWindow(TAbout* about) { m_about = about; }
    TAbout* AboutWindow() const { return m_about; }

    // The bars, not ControlsBridge's accessors of the same names.
    using Ui::TForm1::ProgressBar1;
    using Ui::TForm1::ProgressBar2;

    void Button1Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    void CheckBox3Click(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void Button3Click(QObject* Sender);
    void OpDirClick(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Label6Click(QObject* Sender);
    void previmClick(QObject* Sender);
    void Edit1Change(QObject* Sender);
    void FormKeyDown(QObject* Sender, std::uint16_t& Key, TShiftState Shift);
    void Edit1KeyDown(QObject* Sender, std::uint16_t& Key, TShiftState Shift);

    /// The transfer-progress handlers of the picture and preview clients:
    /// ProgressBar2 follows each response body.
    void IdHTTPWorkBegin(HttpClient* ASender, TWorkMode AWorkMode, std::int64_t AWorkCountMax) override;
    void IdHTTPWork(HttpClient* ASender, TWorkMode AWorkMode, std::int64_t AWorkCount) override;
    /// The quick preview, run by Edit1Change and previmClick.
    void LoadIMGPreview();

    // MainWindowControls
    String Edit1Text() const override;
    bool CheckBox1Checked() const override;
    bool CheckBox2Checked() const override;
    bool CheckBox3Checked() const override;
    bool CheckBox4Checked() const override;
    void SetStateCaption(const String& caption) override;
    void SetPrevimPicture(const JpegPicture& picture) override;
    void SetSpeedButton3Enabled(bool enabled) override;
    void SetSpeedButton4Enabled(bool enabled) override;
    void InputBox(const String& caption, const String& prompt, const String& text) override;

protected:
    ProgressBarControl& ProgressBar1Control() override;
    ProgressBarControl& ProgressBar2Control() override;

private:
    void ShowAboutWindow();

    Services& m_services;
    MonthClock m_monthNow;
    TAbout* m_about = nullptr;
    std::unique_ptr<TForm1Binding> m_binding;
};

}  // namespace quillane
