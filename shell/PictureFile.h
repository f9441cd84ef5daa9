#pragma once
// Reading the program's own pictures from their files.

#include <QImage>
#include <QSize>
#include <QString>

namespace quillane {

/// The picture in a file whose extension names its format ("logo.png"), read
/// by that format alone: a null image when the file cannot be read so. Unlike
/// QImage(fileName), this asks no image plugin whether it knows the file,
/// which would load every plugin installed.
QImage ReadPictureFile(const QString& fileName);

/// The pixel size in the same file's header, read the same way; invalid when
/// it cannot be read.
QSize PictureFileSize(const QString& fileName);

}  // namespace quillane
