#include "SpeedButton.h"

#include "PictureFile.h"

namespace quillane {

// Qt's push button already centres icon and caption together with a 4-pixel
// gap and draws the icon's disabled form when the button is disabled.
SpeedButton::SpeedButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setDefault(false);
    setIconSize(QSize(20, 20));
}

void SpeedButton::setIconFile(const QString& fileName)
{
    // Not QIcon(fileName), which asks every image plugin whether it knows the file.
    m_iconFile = fileName;
    setIcon(QIcon(QPixmap::fromImage(ReadPictureFile(fileName))));
}

}  // namespace quillane
