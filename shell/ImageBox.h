#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace quillane {

/// An image control showing a built-in picture, either stretched to fill the
/// control or scaled keeping its proportions (centred, never enlarged).
/// Transparent where the picture is.
/// A picture given by its file is decoded only when it is first drawn or asked
/// for, so a control that is never shown never decodes it.
/// Renditions: for a picture file `name.ext`, a file `name-N.ext` beside it is
/// taken to be the same drawing at N x N pixels. When the picture covers
/// exactly N x N device pixels (its place in the control times the device's
/// pixel ratio), that file is drawn pixel for pixel and the full picture is
/// not decoded; at any other size the full picture is decoded and scaled.
class ImageBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Fit fit READ fit WRITE setFit)
    Q_PROPERTY(QString pictureFile READ pictureFile WRITE setPictureFile)
public:
    enum class Fit { Stretch, Proportional };
    Q_ENUM(Fit)

    explicit ImageBox(Fit fit, QWidget* parent = nullptr);
    /// Stretching until setFit says otherwise.
    explicit ImageBox(QWidget* parent);

    void setPixmap(const QPixmap& pixmap);
    /// The picture in `fileName` (a resource path or a file), decoded later.
    void setPictureFile(const QString& fileName);
    /// The file given last; empty for a picture given decoded.
    QString pictureFile() const { return m_file; }
    /// The full picture (never a rendition), decoding a pending file now; null
    /// without a picture, or when the file does not decode.
    const QPixmap& pixmap() const;
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);

    /// Where the picture lands inside the control; empty without a picture.
    /// For a file not decoded yet, the size its header gives is used, so a
    /// file whose header reads but whose pixels do not decode still has a
    /// place until it is drawn.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Rendition {
        QSize pixels;
        QPixmap pixmap;  // null when the file has none at that size
    };

    QSize pictureSize() const;
    /// The rendition drawn at `pixels` device pixels, else the full picture.
    const QPixmap& sourceFor(QSize pixels) const;

    Fit m_fit;
    // The file given, kept after decoding to find its renditions; empty for a
    // picture given decoded.
    QString m_file;
    // Empty while m_file waits to be decoded; a null pixmap without a picture.
    mutable std::optional<QPixmap> m_pixmap = QPixmap();
    // The picture's size, from the file's header until a pixmap is set; empty
    // until the header has been read.
    mutable std::optional<QSize> m_size;
    // The last rendition looked for; empty before the first.
    mutable std::optional<Rendition> m_rendition;
};

}  // namespace quillane
