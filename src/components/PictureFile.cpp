/*
 * Encodes the picture as PNG in memory, then writes it with WriteFileWhole; a null picture or
 * failed encoding sets an error text and returns false.
 */
#include "components/PictureFile.h"

#include "core/SafeFile.h"

#include <QBuffer>

namespace zarnel {

bool SavePngFile(const QImage& picture, const QString& path, QString* error)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("Не удалось получить рисунок графика.");
        return false;
    }
    // The path is written only once the whole PNG exists, so a failed encoding leaves the file
    // untouched.
    return WriteFileWhole(path, png, QStringLiteral("рисунок"), error);
}

} // namespace zarnel
