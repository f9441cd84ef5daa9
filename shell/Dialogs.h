#pragma once
// The program's modal dialogs, with seams so that tests record what would be
// shown instead of waiting for a click.

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace quillane {

struct MessageRequest {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QWidget* owner = nullptr;
};

struct InputBoxRequest {
    QString caption;
    QString prompt;
    QString text;
};

/// While set, ShowMessage hands its request here and shows nothing. Pass an
/// empty function to show real boxes again.
void SetMessageRecorder(std::function<void(const MessageRequest&)> recorder);
/// Likewise for ShowInputBox.
void SetInputBoxRecorder(std::function<void(const InputBoxRequest&)> recorder);

/// A modal message box; returns when it has closed.
void ShowMessage(const MessageRequest& request);

/// The modal input box: the caption as title, the prompt above one edit field
/// holding the text, all of it selected, OK (the default button) and Cancel
/// (also Esc), centred on the screen. Returns when it has closed; what the user
/// typed is not used.
void ShowInputBox(const InputBoxRequest& request, QWidget* owner);

/// The input box as ShowInputBox shows it, not yet shown.
std::unique_ptr<QDialog> MakeInputBox(const InputBoxRequest& request, QWidget* owner);

}  // namespace quillane
