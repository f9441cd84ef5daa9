/*
 * Both functions set up a fresh QImageReader in the same way, so a header's size and the decoded
 * image come from the same format.
 */
#include "PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace quillane {

namespace {

// A reader held to the format the extension names.
void ReadByExtension(QImageReader& reader, const QString& fileName)
{
    reader.setFileName(fileName);
    reader.setFormat(QFileInfo(fileName).suffix().toLower().toLatin1());
    // With auto-detection off, a file whose contents do not match its extension fails to read.
    reader.setAutoDetectImageFormat(false);
}

}  // namespace

QImage ReadPictureFile(const QString& fileName)
{
    QImageReader reader;
    ReadByExtension(reader, fileName);
    return reader.read();
}

QSize PictureFileSize(const QString& fileName)
{
    QImageReader reader;
    ReadByExtension(reader, fileName);
    return reader.size();
}

}  // namespace quillane
