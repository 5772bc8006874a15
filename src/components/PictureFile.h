#pragma once
// A picture saved as a PNG file, whole or not at all.

#include <QImage>
#include <QString>

namespace zarnel {

// False with the reason in Russian when the picture cannot be encoded or the file cannot be written whole.
bool SavePngFile(const QImage& picture, const QString& path, QString* error);

} // namespace zarnel
