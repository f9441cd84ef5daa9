/*
 * Implements the shared test helpers. A DialogRecorder installs callbacks that collect message and
 * input box requests instead of showing them, and hands empty recorders back when it is destroyed.
 * For each message it also notes whether any top-level window was visible. PrepareApplication
 * registers the built-in resources and sets the application font.
 */
#include "ShellTestSupport.h"

#include "resources/Resources.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QWidget>

namespace quillane::test {

DialogRecorder::DialogRecorder()
{
    SetMessageRecorder([this](const MessageRequest& request) {
        messages << request;
        bool visible = false;
        // The loop ORs over every top-level widget, so one visible window is enough to record
        // true; tests use false to prove that a report came before the first show.
        for (QWidget* w : QApplication::topLevelWidgets()) visible = visible || w->isVisible();
        windowVisibleAtMessage << visible;
    });
    SetInputBoxRecorder([this](const InputBoxRequest& request) { inputBoxes << request; });
}

DialogRecorder::~DialogRecorder()
{
    SetMessageRecorder({});
    SetInputBoxRecorder({});
}

QStringList DialogRecorder::MessageTexts() const
{
    QStringList texts;
    for (const MessageRequest& m : messages) texts << m.text;
    return texts;
}

void PrepareApplication()
{
    quillane_init_resources();
    UseTahomaFont();
}

}  // namespace quillane::test
