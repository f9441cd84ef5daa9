#include "About_u.h"

#include "AboutPlacement.h"
#include "LabelFit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <climits>

namespace quillane {

TAbout::TAbout(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
}

void ShowAbout(TAbout& about, const QWidget& mainWindow)
{
    if (!about.m_placed) {
        // Sizing a label shapes its text, and the title's larger font loads a
        // font of its own: work for a window that starts hidden and may never
        // show, so it waits for the first showing.
        for (QLabel* label : {about.Label1, about.Label4, about.Label2, about.Label3, about.Label5})
            FitLabelToText(*label);
        // The About window has no frame yet; its frame is taken to be as thick
        // as the main window's, both being decorated title-bar windows.
        const QRect mainFrame = mainWindow.frameGeometry();
        const QRect mainClient = mainWindow.geometry();
        const QSize frameExtra = mainFrame.size() - mainClient.size();
        const QSize aboutFrame = about.size() + frameExtra;
        const QScreen* screen = mainWindow.screen() ? mainWindow.screen() : QGuiApplication::primaryScreen();
        // Without any screen there is no work area to keep the window in.
        const QRect workArea = screen ? screen->availableGeometry() : QRect(QPoint(INT_MIN / 2, INT_MIN / 2), QSize(0, 0));
        about.move(FirstAboutPlace(mainFrame, aboutFrame, workArea));
        about.m_placed = true;
    }
    about.show();
    about.raise();
    about.activateWindow();
}

}  // namespace quillane
