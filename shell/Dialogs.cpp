/*
 * Shows message and input boxes modally unless a recorder function is set, in which case the
 * request goes to the recorder and nothing is shown. Each recorder is a function-local static; an
 * empty function means real boxes. A real box runs inside a WaitScope, so handler entries that
 * arrive during its loop are queued by the handler gate and run after it closes.
 */
#include "Dialogs.h"

#include "HandlerGate.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quillane {

namespace {

std::function<void(const MessageRequest&)>& MessageRecorder()
{
    // Empty until SetMessageRecorder assigns it, and it stays set until it is replaced.
    static std::function<void(const MessageRequest&)> recorder;
    return recorder;
}

std::function<void(const InputBoxRequest&)>& InputBoxRecorder()
{
    static std::function<void(const InputBoxRequest&)> recorder;
    return recorder;
}

}  // namespace

void SetMessageRecorder(std::function<void(const MessageRequest&)> recorder)
{
    MessageRecorder() = std::move(recorder);
}

void SetInputBoxRecorder(std::function<void(const InputBoxRequest&)> recorder)
{
    InputBoxRecorder() = std::move(recorder);
}

void ShowMessage(const MessageRequest& request)
{
    if (MessageRecorder()) {
        MessageRecorder()(request);
        return;
    }
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
    // The WaitScope is constructed before exec and ends after it, so entries queued meanwhile
    // drain once the box has closed and no handler is active.
    WaitScope modal;
    box.exec();
}

std::unique_ptr<QDialog> MakeInputBox(const InputBoxRequest& request, QWidget* owner)
{
    // Returned as a unique_ptr; the label, edit, buttons and layout below are children of the
    // dialog and are destroyed with it.
    auto dialog = std::make_unique<QDialog>(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setWindowTitle(request.caption);
    dialog->setModal(true);

    auto* prompt = new QLabel(request.prompt, dialog.get());
    auto* edit = new QLineEdit(request.text, dialog.get());
    edit->setObjectName(QStringLiteral("InputBoxEdit"));
    edit->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(prompt);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // SetFixedSize holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The buddy lets the label's mnemonic move focus to the edit field.
    prompt->setBuddy(edit);
    edit->selectAll();
    edit->setFocus();

    // The size is settled before the frame is measured; when neither the owner's screen nor a
    // primary screen exists, the dialog keeps its default position.
    dialog->adjustSize();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
    return dialog;
}

void ShowInputBox(const InputBoxRequest& request, QWidget* owner)
{
    if (InputBoxRecorder()) {
        InputBoxRecorder()(request);
        return;
    }
    auto dialog = MakeInputBox(request, owner);
    WaitScope modal;
    // The result of exec is discarded.
    dialog->exec();
}

}  // namespace quillane
