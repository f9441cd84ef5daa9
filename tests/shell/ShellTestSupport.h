#pragma once
// Shared pieces of the window tests: recorders in place of the modal dialogs,
// a platform whose desktop opener records instead of opening, and a month
// that tests set.

#include "retrieval/Services.h"
#include "shell/Dialogs.h"

#include <QList>
#include <QString>

#include <vector>

namespace quillane::test {

/// While it lives, message boxes and input boxes are recorded, never shown.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    QList<MessageRequest> messages;
    QList<InputBoxRequest> inputBoxes;
    /// Whether any top-level window was visible when each message came.
    QList<bool> windowVisibleAtMessage;

    QStringList MessageTexts() const;
};

/// The real platform, except that the desktop opener only records its paths.
class TestServices : public PlatformServices {
public:
    std::vector<String> opened;
    void ShellOpen(const String& path) override { opened.push_back(path); }
};

/// A month the test sets; the window reads it through a MonthClock.
struct SettableMonth {
    int month = 6;
    auto Clock()
    {
        return [this] { return month; };
    }
};

/// Makes Tahoma 8 pt the application font and registers the built-in resources.
void PrepareApplication();

}  // namespace quillane::test
