#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file in the target's folder, every write, the
// final flush and the sync to the disk are checked, and only a complete file is renamed over the target. On any
// failure the target stays as it was and the temporary file is removed.

#include <QByteArray>
#include <QString>

namespace zarnel {

// what: the kind of file in the accusative for the message, e.g. "документ", "файл", "рисунок". False with the
// reason in Russian ("Не удалось сохранить <what> «<path>»: ...") when the file cannot be written whole.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, const QString& what, QString* error);

} // namespace zarnel
