/*
 * Turns a title into a proposed file path and runs the save and open dialogs through the
 * fileDialogs service, keeping the chosen folder for each FileKind. AskDocumentPath and
 * AskTablePath add a default suffix when the typed one is not allowed. SaveAndOpenDocument saves
 * through DocxWriter and then passes the path to OpenSavedDocument, which asks the desktop service
 * to open it. Either failure is reported to the user in a message.
 */
#include "report/DocumentFile.h"

#include "components/DocxWriter.h"
#include "components/Services.h"

#include <QDir>
#include <QFileInfo>

namespace zarnel {

namespace {

// Long object names would make a file name longer than file systems allow (255 bytes, two per Cyrillic letter).
constexpr int kMaxTitleLength = 100;

QString FileNameTitle(const QString& title)
{
    QString name;
    for (const QChar ch : title) {
        if (ch == u'"')
            name += u'\'';
        else if (ch.unicode() < 0x20 || QStringView(u"/\\:*?<>|").contains(ch))
            name += u'_';
        else
            name += ch;
    }
    // The name is cut to 100 characters before trimming, so spaces left at the cut are removed
    // too. A title that ends up empty, such as "..." or only spaces, gives "Документ".
    name = name.left(kMaxTitleLength).trimmed();
    // Windows drops trailing dots, which would change the name the user was shown.
    while (name.endsWith(u'.'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Документ") : name;
}

} // namespace

QString ProposedPath(FileKind kind, const QString& title, const QString& suffix)
{
    return QDir(StartFolder(kind)).filePath(FileNameTitle(title) + suffix);
}

QString ProposedDocumentPath(const QString& title)
{
    return ProposedPath(FileKind::Document, title, QStringLiteral(".docx"));
}

QString AskSavePath(FileKind kind, const QString& caption, const QString& title, const QString& suffix,
                    const QString& filter)
{
    const QString path = fileDialogs().getSaveFileName(caption, ProposedPath(kind, title, suffix), filter);
    // Receives the path just as the dialog returned it, including the empty text of a cancel.
    RememberFolder(kind, path);
    return path;
}

QString AskOpenPath(FileKind kind, const QString& caption, const QString& filter)
{
    const QString path = fileDialogs().getOpenFileName(caption, StartFolder(kind), filter);
    RememberFolder(kind, path);
    return path;
}

QString AskDocumentPath(const QString& caption, const QString& title)
{
    QString path = AskSavePath(FileKind::Document, caption, title, QStringLiteral(".docx"),
                               QStringLiteral("Документы Word (*.docx);;Документы PDF (*.pdf)"));
    // The desktop opens the file by its suffix: "Отчет 1.2" or "Отчет.doc" would not reach the word processor.
    const QString suffix = QFileInfo(path).suffix();
    // The check ignores case, so "Отчет.PDF" is kept. "Отчет 1.2" has the suffix "2" and becomes
    // "Отчет 1.2.docx". A cancel stays empty.
    if (!path.isEmpty() && suffix.compare(u"docx", Qt::CaseInsensitive) != 0 &&
        suffix.compare(u"pdf", Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".docx");
    return path;
}

QString AskTablePath(const QString& caption, const QString& title)
{
    QString path = AskSavePath(FileKind::ScenarioTable, caption, title, QStringLiteral(".xlsx"),
                               QStringLiteral("Книга Excel (*.xlsx);;Текст CSV (*.csv)"));
    // The suffix is lowercased before the check, so "data.CSV" is kept, while "data.txt" becomes
    // "data.txt.xlsx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!path.isEmpty() && suffix != u"xlsx" && suffix != u"csv")
        path += QStringLiteral(".xlsx");
    return path;
}

void OpenSavedDocument(const QString& path)
{
    // The message is shown only when the desktop cannot open the file. It names PDF or Word
    // depending on the file's suffix.
    if (desktop().openDocument(path))
        return;
    const bool pdf = QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0;
    MsgBox(QStringLiteral("Документ сохранен в файле\n%1\nОткрыть его не удалось: не найдена программа для "
                          "документов %2.")
               .arg(QDir::toNativeSeparators(path), pdf ? QStringLiteral("PDF") : QStringLiteral("Word")),
           QStringLiteral("Внимание!!!"), MsgIcon::Information);
}

bool SaveAndOpenDocument(const DocxWriter& document, const QString& path)
{
    QString error;
    // The text that save writes into error is shown to the user as it is. The document is not
    // opened after a failed save.
    if (!document.save(path, &error)) {
        MsgBox(error, QStringLiteral("Внимание!!!"), MsgIcon::Critical);
        return false;
    }
    OpenSavedDocument(path);
    return true;
}

} // namespace zarnel
