#pragma once

#include <QPixmap>
#include <QWidget>

namespace quillane {

/// An image control showing a built-in picture, either stretched to fill the
/// control or scaled keeping its proportions (centred, never enlarged).
/// Transparent where the picture is.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Stretch, Proportional };

    explicit ImageBox(Fit fit, QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return m_pixmap; }
    Fit fit() const { return m_fit; }

    /// Where the picture lands inside the control; empty without a picture.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fit m_fit;
    QPixmap m_pixmap;
};

}  // namespace quillane
