/*
 * Decides whether an output path of a command-line command ends in one of the accepted suffixes
 * and, when it does not, words the refusal, joining suffixes or file names with Alternatives.
 */
#include "core/OutputType.h"

#include <QFileInfo>

namespace zarnel {

namespace {

// ".png, .docx или .pdf"
QString Alternatives(QStringList items)
{
    const QString last = items.takeLast();
    // A single item is returned alone; three give "a, b или c".
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" или ") + last;
}

} // namespace

QString OutputTypeRefusal(const QString& command, const QString& path, const QStringList& suffixes)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name is tested, and it must be longer than the suffix, so a file named just
    // ".pdf" is refused.
    for (const QString& suffix : suffixes)
        if (name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size())
            return QString();
    // An empty path also fails the test above and gets the "no file given" message instead.
    if (path.isEmpty()) {
        QStringList files;
        for (const QString& suffix : suffixes)
            files << QStringLiteral("ФАЙЛ") + suffix;
        return QStringLiteral("Не указан файл: --out %1.").arg(Alternatives(files));
    }
    return QStringLiteral("Команда --%1 записывает только файлы %2, а не «%3». Ничего не записано.")
        .arg(command, Alternatives(suffixes), path);
}

} // namespace zarnel
