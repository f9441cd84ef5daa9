#pragma once

#include "platform/JpegPicture.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace quillane {

/// The preview image: holds a JPEG picture and draws it stretched to fill the
/// whole control, proportions not kept. The pixels are decoded when the picture
/// is first drawn, at the smallest scale that covers the control, and kept for
/// that picture only. A picture without data, or whose data fails to decode,
/// draws nothing; the failure is not raised.
class PreviewImage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewImage(QWidget* parent = nullptr);

    void setPicture(const JpegPicture& picture);
    const JpegPicture& picture() const { return m_picture; }

    /// The decoded pixels drawn for the current picture, decoding them now if
    /// needed; a null image when there is nothing to draw.
    QImage drawnImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JpegPicture m_picture;
    std::optional<QImage> m_decoded;  // decoded for m_picture; null image when it failed
};

}  // namespace quillane
