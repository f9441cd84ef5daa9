#include "JUB_u.h"

#include "About_u.h"
#include "Dialogs.h"
#include "HandlerGate.h"
#include "HintEdit.h"
#include "ImageBox.h"
#include "LabelFit.h"
#include "PreviewImage.h"
#include "ProgressBar.h"
#include "retrieval/DownloadCommand.h"
#include "retrieval/FileActions.h"
#include "retrieval/QuickPreview.h"
#include "retrieval/TransferProgress.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

namespace quillane {

namespace {

QString ToQString(const String& text) { return QString::fromStdU16String(text); }

}  // namespace

/// Binds the window's events to its handlers without overriding any of the
/// window's own virtual functions: closing, keys, clicks on the label and the
/// image, and the minimized state that hides the About window.
class TForm1Binding : public QObject {
public:
    explicit TForm1Binding(TForm1& form) : m_form(form)
    {
        m_form.installEventFilter(this);
        m_form.Edit1->installEventFilter(this);
        m_form.Label6->installEventFilter(this);
        m_form.previm->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_form) return FormEvent(event);
        if (watched == m_form.Edit1 && event->type() == QEvent::KeyPress) return Edit1Key(static_cast<QKeyEvent*>(event));
        if (watched == m_form.Label6 || watched == m_form.previm) return ClickEvent(watched, event);
        return false;
    }

private:
    bool FormEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Close: return Close(static_cast<QCloseEvent*>(event));
        case QEvent::KeyPress: return FormKey(static_cast<QKeyEvent*>(event));
        case QEvent::WindowStateChange: MinimizedChanged(); return false;
        default: return false;
        }
    }

    bool Close(QCloseEvent* event)
    {
        if (HandlerBusy()) {
            // A close asked for while a request runs takes effect once it has ended.
            event->ignore();
            if (!m_closePending) {
                m_closePending = true;
                WhenHandlersIdle([form = &m_form, this] {
                    m_closePending = false;
                    QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
                });
            }
            return true;
        }
        TCloseAction action = caHide;
        const bool completed = RunHandler([&] { m_form.FormClose(&m_form, action); });
        // A failed position write has been reported; the close goes on, so a
        // settings folder that cannot be written never keeps the program open.
        if (completed && action == caNone)
            event->ignore();
        else
            event->accept();
        return true;
    }

    bool FormKey(QKeyEvent* event)
    {
        // A key a control left unhandled travels on to the window; only keys
        // that reach the window itself, with no control focused, are its own.
        if (event == m_lastControlKey) return true;
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused != &m_form) return true;
        return KeyDown(&m_form, event, [this](std::uint16_t& key, TShiftState shift) { m_form.FormKeyDown(&m_form, key, shift); });
    }

    bool Edit1Key(QKeyEvent* event)
    {
        m_lastControlKey = event;
        return KeyDown(m_form.Edit1, event,
                       [this](std::uint16_t& key, TShiftState shift) { m_form.Edit1KeyDown(m_form.Edit1, key, shift); });
    }

    // Returns whether the key is taken from `target`. Handled at once, the
    // handler decides: a cleared key is taken. During a wait the handler
    // cannot run yet, and the control must not see the key before it: every
    // key, with a handler's code or not, is taken and held, so that the keys
    // typed meanwhile reach handler and control in their order, after the
    // wait; each goes on to the control after its handler unless cleared.
    template <class Handler>
    bool KeyDown(QObject* target, QKeyEvent* event, Handler handler)
    {
        if (event == m_replaying) return false;  // a held key's turn at its control
        const std::uint16_t code = VirtualKeyFromQt(event->key());
        const bool waits = HandlerEntriesWait();
        if (code == 0 && !waits) return false;

        auto key = std::make_shared<std::uint16_t>(code);
        const TShiftState shift = ShiftStateFromQt(event->modifiers(), QApplication::mouseButtons());
        std::shared_ptr<QKeyEvent> held(waits ? event->clone() : nullptr);
        RunHandler([this, form = QPointer<TForm1>(&m_form), to = QPointer<QObject>(target), code, key, shift, held,
                    handler] {
            if (!form) return;
            if (code != 0) handler(*key, shift);
            const bool cleared = code != 0 && *key == 0;
            if (held && !cleared && to) Replay(*to, *held);
        });
        return waits || (code != 0 && *key == 0);
    }

    void Replay(QObject& target, QKeyEvent& held)
    {
        m_replaying = &held;
        QCoreApplication::sendEvent(&target, &held);
        m_replaying = nullptr;
    }

    bool ClickEvent(QObject* watched, QEvent* event)
    {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) m_pressed = watched;
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const bool click = m_pressed == watched && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        m_pressed = nullptr;
        if (!click) return false;
        if (watched == m_form.Label6)
            RunHandler([this] { m_form.Label6Click(m_form.Label6); });
        else
            RunHandler([this] { m_form.previmClick(m_form.previm); });
        return false;
    }

    void MinimizedChanged()
    {
        TAbout* about = m_form.AboutWindow();
        if (!about) return;
        if (m_form.isMinimized()) {
            if (about->isVisible()) {
                m_aboutHiddenByMinimize = true;
                about->hide();
            }
        } else if (m_aboutHiddenByMinimize) {
            m_aboutHiddenByMinimize = false;
            about->show();
        }
    }

    TForm1& m_form;
    QObject* m_pressed = nullptr;
    const QKeyEvent* m_lastControlKey = nullptr;
    const QKeyEvent* m_replaying = nullptr;
    bool m_closePending = false;
    bool m_aboutHiddenByMinimize = false;
};

TForm1::TForm1(Services& services, MonthClock monthNow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(services),
      m_monthNow(std::move(monthNow))
{
    setupUi(this);
    // The designed first place, Left 0 and Top 0, which a form holds for no window.
    move(0, 0);
    // A label is as large as its text, which only the fonts at hand can tell.
    for (QLabel* label : {Label1, Label2, Label3, Label4, state, Label6, Label7, Label5}) FitLabelToText(*label);
    Edit1->setFocus(Qt::OtherFocusReason);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(SpeedButton1); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { RunHandler([this] { OpDirClick(SpeedButton2); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { RunHandler([this] { Button2Click(SpeedButton3); }); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { RunHandler([this] { Button3Click(SpeedButton4); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { RunHandler([this] { CheckBox1Click(CheckBox1); }); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { RunHandler([this] { CheckBox3Click(CheckBox3); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { RunHandler([this] { Edit1Change(Edit1); }); });
    m_binding = std::make_unique<TForm1Binding>(*this);

    RunHandler([this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::Button1Click(QObject*) { quillane::Button1Click(*this, m_services); }

void TForm1::FormCreate(QObject*)
{
    const int month = m_monthNow();
    if (month == 12 || month == 1) Image2->setVisible(true);

    RestoreTarget target;
    target.setLeft = [this](int left) { move(left, frameGeometry().top()); };
    target.setTop = [this](int top) { move(frameGeometry().left(), top); };
    // Switching a box on runs its handler at once; a failure there ends the restore.
    target.switchCheckBox3On = [this] {
        CheckBox3->setChecked(true);
        ThrowIfNestedHandlerFailed();
    };
    target.switchCheckBox1On = [this] {
        CheckBox1->setChecked(true);
        ThrowIfNestedHandlerFailed();
    };
    RestoreSettings(target);
}

void TForm1::CheckBox1Click(QObject*) { SyncMarker(kTitleNameMarker, CheckBox1->isChecked()); }

void TForm1::CheckBox3Click(QObject*) { SyncMarker(kDownloadsMarker, CheckBox3->isChecked()); }

void TForm1::FormClose(QObject*, TCloseAction&)
{
    // The outer corner of the normal placement, also while minimized.
    const QRect normal = isMinimized() && !normalGeometry().isEmpty()
                             ? normalGeometry().translated(frameGeometry().topLeft() - geometry().topLeft())
                             : frameGeometry();
    WritePosition(normal.left(), normal.top());
}

void TForm1::Button3Click(QObject*) { quillane::Button3Click(*this, m_services); }

void TForm1::OpDirClick(QObject*) { quillane::OpDirClick(*this, m_services); }

void TForm1::Button2Click(QObject*) { quillane::Button2Click(*this, m_services); }

void TForm1::Label6Click(QObject*) { ShowAboutWindow(); }

void TForm1::previmClick(QObject*) { LoadIMGPreview(); }

void TForm1::Edit1Change(QObject*) { quillane::Edit1Change(*this, [this] { LoadIMGPreview(); }); }

void TForm1::FormKeyDown(QObject*, std::uint16_t& Key, TShiftState)
{
    if (Key == VirtualKey::F1) ShowAboutWindow();
}

void TForm1::Edit1KeyDown(QObject*, std::uint16_t& Key, TShiftState)
{
    if (Key == VirtualKey::F1) ShowAboutWindow();
}

void TForm1::IdHTTPWorkBegin(HttpClient*, TWorkMode, std::int64_t AWorkCountMax)
{
    quillane::IdHTTPWorkBegin(*ProgressBar2, AWorkCountMax);
}

void TForm1::IdHTTPWork(HttpClient*, TWorkMode, std::int64_t AWorkCount) { quillane::IdHTTPWork(*ProgressBar2, AWorkCount); }

void TForm1::LoadIMGPreview() { quillane::LoadIMGPreview(*this, m_services); }

String TForm1::Edit1Text() const { return Edit1->text().toStdU16String(); }
bool TForm1::CheckBox1Checked() const { return CheckBox1->isChecked(); }
bool TForm1::CheckBox2Checked() const { return CheckBox2->isChecked(); }
bool TForm1::CheckBox3Checked() const { return CheckBox3->isChecked(); }
bool TForm1::CheckBox4Checked() const { return CheckBox4->isChecked(); }

void TForm1::SetStateCaption(const String& caption)
{
    state->setText(ToQString(caption));
    FitLabelToText(*state);
}

void TForm1::SetPrevimPicture(const JpegPicture& picture)
{
    previm->setPicture(picture);
    Label5->setVisible(picture.Empty());
}

void TForm1::SetSpeedButton3Enabled(bool enabled) { SpeedButton3->setEnabled(enabled); }
void TForm1::SetSpeedButton4Enabled(bool enabled) { SpeedButton4->setEnabled(enabled); }

void TForm1::InputBox(const String& caption, const String& prompt, const String& text)
{
    ShowInputBox({ToQString(caption), ToQString(prompt), ToQString(text)}, this);
}

ProgressBarControl& TForm1::ProgressBar1Control() { return *ProgressBar1; }
ProgressBarControl& TForm1::ProgressBar2Control() { return *ProgressBar2; }

void TForm1::ShowAboutWindow()
{
    if (m_about) ShowAbout(*m_about, *this);
}

}  // namespace quillane
