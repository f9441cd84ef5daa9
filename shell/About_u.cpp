#include "About_u.h"

#include "AboutPlacement.h"
#include "ImageBox.h"
#include "LabelFit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <climits>

namespace quillane {

namespace {

// Sized to its text at the first showing, by ShowAbout.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    return label;
}

}  // namespace

TAbout::TAbout(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(411, 197);
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Quillane"), {70, 18});
    QFont title = Label1->font();
    title.setFamily(QStringLiteral("Tahoma"));
    title.setPointSize(14);
    Label1->setFont(title);

    Image1 = new ImageBox(ImageBox::Fit::Proportional, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(24, 8, 40, 40);
    Image1->setPictureFile(QStringLiteral(":/pictures/logo.png"));

    Label4 = MakeLabel(this, "Label4", QStringLiteral("\u00A9 2026 the Quillane developers"), {125, 47});
    Label2 = MakeLabel(this, "Label2", QStringLiteral("v1"), {189, 66});
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Made by the Quillane developers"), {136, 148});

    Image2 = new ImageBox(ImageBox::Fit::Stretch, this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(173, 93, 49, 49);
    Image2->setPictureFile(QStringLiteral(":/pictures/about.png"));

    Label5 = MakeLabel(this, "Label5", QStringLiteral("<3"), {187, 167});
    Label5->setTextFormat(Qt::PlainText);

    // The labels speak their texts to a screen reader; the pictures these names.
    Image1->setAccessibleName(QStringLiteral("Logo"));
    Image2->setAccessibleName(QStringLiteral("About picture"));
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
