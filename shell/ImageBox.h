#pragma once

#include <QPixmap>
#include <QWidget>

namespace quillane {

/// An image control showing a built-in picture, either stretched to fill the
/// control or scaled keeping its proportions (centred, never enlarged).
/// Transparent where the picture is.
/// A picture given by its file is decoded only when it is first drawn or asked
/// for, so a control that is never shown never decodes it.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Stretch, Proportional };

    explicit ImageBox(Fit fit, QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    /// The picture in `fileName` (a resource path or a file), decoded later.
    void setPictureFile(const QString& fileName);
    /// The picture, decoding a pending file now; null without a picture, or
    /// when the file does not decode.
    const QPixmap& pixmap() const;
    Fit fit() const { return m_fit; }

    /// Where the picture lands inside the control; empty without a picture.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fit m_fit;
    // Decoded on first use; m_pendingFile is cleared once it has been.
    mutable QPixmap m_pixmap;
    mutable QString m_pendingFile;
};

}  // namespace quillane
