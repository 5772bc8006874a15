/*
 * Exports the results the window shows to an Excel workbook. The current object's name seeds the
 * suggested file name. The chosen path is given an .xlsx suffix when it lacks one. The outcome is
 * reported in a message box.
 */
#include "windows/results/ExcelOutput.h"

#include "components/Services.h"
#include "core/ObjectStore.h"
#include "core/Shared.h"
#include "report/DocumentFile.h"
#include "report/ResultsWorkbook.h"
#include "windows/results/frmOutput.h"

#include <QDir>
#include <QFileInfo>

namespace zarnel {

void ExcelExport_Click(frmOutput& f)
{
    const QString title = QStringLiteral("Внимание!!!");
    QString name;
    // A database error stops the export before any dialog opens. An object that is not found
    // leaves the name empty, so the suggestion starts with " - результаты".
    try {
        Connection c;
        const auto object = FindObject(c, CurrentObjectId);
        name = object ? object->name : QString();
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    QString path = AskSavePath(FileKind::ResultsWorkbook, QStringLiteral("Экспорт результатов в Excel"),
                               name + QStringLiteral(" - результаты"), QStringLiteral(".xlsx"),
                               QStringLiteral("Книга Excel (*.xlsx)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The suffix check ignores case. "отчет.XLSX" is kept as it is, "отчет" becomes "отчет.xlsx",
    // and "отчет.xls" becomes "отчет.xls.xlsx".
    if (QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    QString error;
    // The workbook gets the build, people and bands the window shows now. On failure, error holds
    // the text that the message box shows.
    if (!WriteResultsWorkbook(path, f.shownBuild(), f.shownPeople(), &error, f.shownResults().uncertainty)) {
        MsgBox(error, title, MsgIcon::Critical);
        return;
    }
    MsgBox(QStringLiteral("Результаты записаны в файл ") + QDir::toNativeSeparators(path), title,
           MsgIcon::Information);
}

} // namespace zarnel
