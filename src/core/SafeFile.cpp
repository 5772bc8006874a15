#include "core/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace zarnel {

namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString openFailureText(const QString& path, const QString& what)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (info.isDir())
        return QStringLiteral("Не удалось сохранить %1: «%2» — это папка.").arg(what, shownPath(path));
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("Не удалось сохранить %1 «%2»: папка «%3» не существует.")
            .arg(what, shownPath(path), folder);
    return QStringLiteral("Не удалось сохранить %1 «%2»: нет права записи в папку «%3».")
        .arg(what, shownPath(path), folder);
}

QString writeFailureText(const QString& path, const QString& what)
{
    QString text = QStringLiteral("Не удалось сохранить %1 «%2»: ошибка записи на диск (возможно, диск заполнен).")
                       .arg(what, shownPath(path));
    if (QFileInfo::exists(path))
        text += QStringLiteral(" Прежний файл не изменен.");
    return text;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool WriteFileWhole(const QString& path, const QByteArray& bytes, const QString& what, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, openFailureText(path, what));
    // QSaveFile::commit() does not see a failure of the last flush of its buffer: a full disk would leave a
    // truncated file in place. So the flush and the sync to the disk are checked here, before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting(); // the temporary file goes with the object
        return fail(error, writeFailureText(path, what));
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            return fail(error, QStringLiteral("Не удалось сохранить %1 «%2»: файл занят другой программой или "
                                              "защищён от записи.")
                                   .arg(what, shownPath(path)));
        return fail(error, writeFailureText(path, what));
    }
    return true;
}

} // namespace zarnel
