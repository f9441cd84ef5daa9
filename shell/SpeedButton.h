#pragma once

#include <QPushButton>

namespace quillane {

/// A push button worked with the mouse only: it never takes the focus, is
/// never a default button, and shows a 20 x 20 icon left of its caption, both
/// centred together with 4 pixels between; a disabled button greys both.
class SpeedButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString iconFile READ iconFile WRITE setIconFile)
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    /// The icon, read from a picture file by its extension (PictureFile.h).
    void setIconFile(const QString& fileName);
    QString iconFile() const { return m_iconFile; }

private:
    QString m_iconFile;
};

}  // namespace quillane
