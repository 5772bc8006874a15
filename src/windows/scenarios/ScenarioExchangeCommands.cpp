/*
 * Wires the exchange menu of frmBD_Scen to import, paste and export of scenario tables. Import and
 * paste both turn their source into an ImportPlan. preview checks that plan against the current
 * object and, when no error remains, hands it to frmImport for display. Export writes the current
 * object's entries to a file the user picks. Each command first checks that the current object
 * still exists, and stops if it was deleted.
 */
#include "windows/scenarios/ScenarioExchangeCommands.h"

#include "components/Services.h"
#include "core/ObjectStore.h"
#include "core/ScenarioExchange.h"
#include "core/Shared.h"
#include "report/DocumentFile.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/scenarios/frmImport.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace zarnel {

namespace {

const QString kTitle = QStringLiteral("Внимание!!!");

// Checks the plan against the current object and shows it, or says why nothing can be imported.
void preview(ImportPlan plan, const QString& source)
{
    // The object check runs only for a plan that parsed without error. The error is then tested
    // again, so whatever error the plan carries after the check stops the preview.
    if (plan.error.isEmpty()) {
        try {
            Connection c;
            CheckAgainstObject(c, CurrentObjectId, plan);
        } catch (const DbError& e) {
            ShowDbError(e);
            return;
        }
    }
    if (!plan.error.isEmpty()) {
        MsgBox(plan.error, kTitle, MsgIcon::Exclamation);
        return;
    }
    frmImport* w = forms().get<frmImport>();
    w->Preview(plan, source);
    w->Show(true);
}

// Gives the default export file name: the object's name, or "Сценарии" when the object is not
// found. A DbError here reaches the catch in mnuExport_Click.
QString objectName()
{
    Connection c;
    const auto object = FindObject(c, CurrentObjectId);
    return object ? object->name : QStringLiteral("Сценарии");
}

} // namespace

void ConnectScenarioExchange(frmBD_Scen* f)
{
    QObject::connect(f->mnuImport, &QAction::triggered, f, [f] { mnuImport_Click(*f); });
    QObject::connect(f->mnuPaste, &QAction::triggered, f, [f] { mnuPaste_Click(*f); });
    QObject::connect(f->mnuExport, &QAction::triggered, f, [f] { mnuExport_Click(*f); });
    // Ctrl+V pastes while the list has the focus; the entry boxes keep their own Ctrl+V.
    f->mnuPaste->setShortcut(QKeySequence::Paste);
    f->mnuPaste->setShortcutContext(Qt::WidgetShortcut);
    // The action has to be added to the grid, because a WidgetShortcut fires only through a widget
    // the action belongs to.
    f->Tabl_Name->addAction(f->mnuPaste);
}

void mnuImport_Click(frmBD_Scen& f)
{
    if (f.LeaveIfObjectDeleted())
        return;
    const QString path = AskOpenPath(FileKind::ScenarioTable, QStringLiteral("Импорт сценариев"),
                                     QStringLiteral("Таблицы (*.xlsx *.ods *.csv);;Все файлы (*)"));
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty())
        return;
    preview(PlanImportFile(path), QStringLiteral("Файл: ") + QDir::toNativeSeparators(path));
}

void mnuPaste_Click(frmBD_Scen& f)
{
    if (f.LeaveIfObjectDeleted())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard holding only whitespace is refused here, before any parsing.
    if (text.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("В буфере обмена нет строк таблицы. Скопируйте строки сценариев в Excel или "
                              "LibreOffice Calc и повторите вставку."),
               kTitle, MsgIcon::Exclamation);
        return;
    }
    preview(PlanImportText(text), QStringLiteral("Из буфера обмена"));
}

void mnuExport_Click(frmBD_Scen& f)
{
    if (f.LeaveIfObjectDeleted())
        return;
    try {
        // This call sits inside the try because objectName reads the database.
        const QString path = AskTablePath(QStringLiteral("Экспорт сценариев"), objectName());
        if (path.isEmpty())
            return;
        Connection c;
        QString error;
        // A file write failure comes back through the return value and the error text, not as a
        // DbError.
        if (!WriteScenarioTable(path, ReadObjectEntries(c, CurrentObjectId), &error)) {
            MsgBox(error, kTitle, MsgIcon::Critical);
            return;
        }
        MsgBox(QStringLiteral("Сценарии объекта записаны в файл ") + QDir::toNativeSeparators(path),
               kTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

} // namespace zarnel
