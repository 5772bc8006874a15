/*
 * Shows an import plan of event trees as a table and stores it when asked. Preview copies the plan
 * and writes a header row plus one table row per plan row. It colours refused rows red and rows
 * whose initiating event the object already has blue, then sums up under the table what saving
 * will do or why it cannot. Command1_Click works on that copied plan: it checks the plan again
 * against the current object in the same connection that then stores it. The window closes only
 * after a stored import; every refusal or database error leaves it open on the old preview.
 */
#include "windows/trees/frmImportTrees.h"

#include "components/PreviewPage.h"
#include "components/Services.h"
#include "core/Formats.h"
#include "core/Shared.h"

#include <QSet>

#include <array>

namespace zarnel {

namespace {

// Caption of every message box this window shows.
const QString kTitle = QStringLiteral("Внимание!!!");
// Text colour of rows the plan refuses; kReplaced marks rows whose tree name matches one of the
// object's trees.
const QColor kRefused(192, 0, 0);
const QColor kReplaced(0, 0, 192);

} // namespace

frmImportTrees::frmImportTrees()
{
    setWindowTitle(QStringLiteral("Импорт деревьев событий|Программа \"Зарнель\""));
    Command1 = new QPushButton(QStringLiteral("Сохранить"));
    Command2 = new QPushButton(QStringLiteral("Отмена"));
    const PreviewPage page = BuildPreviewPage(*this, {Command1, Command2});
    Label1 = page.source;
    Tabl_Import = page.rows;
    Label2 = page.outcome;
    connect(Command1, &QPushButton::clicked, this, &frmImportTrees::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmImportTrees::Command2_Click);
    setSizeTwipsWithinScreen(18000, 8400);
}

void frmImportTrees::Preview(const TreeImportPlan& plan, const QString& source, const QVector<EventTree>& objectTrees)
{
    m_plan = plan;
    Label1->setText(source);
    // Names are compared trimmed and case-folded, so «Пожар » in the file matches a stored
    // «пожар»; the set comes from the trees passed in, not from the database.
    QSet<QString> stored;
    for (const EventTree& t : objectTrees)
        stored.insert(t.name.trimmed().toCaseFolded());

    const QStringList headers{QStringLiteral("Строка"),
                              QStringLiteral("Исходное событие"),
                              QStringLiteral("Ветви"),
                              QStringLiteral("Вероятности"),
                              QStringLiteral("Частота исхода, 1/год"),
                              QStringLiteral("Классификационный номер"),
                              QStringLiteral("Замечание")};
    Tabl_Import->Clear();
    Tabl_Import->setCols(int(headers.size()));
    Tabl_Import->setRows(int(plan.rows.size()) + 1);
    // Starting widths of the seven columns in header order; fitColumnsToTexts below may still
    // change them.
    const std::array<int, 7> widths{700, 2800, 4200, 1500, 1500, 1400, 5400};
    for (int c = 0; c < headers.size(); ++c) {
        Tabl_Import->setTextMatrix(0, c, headers[c]);
        Tabl_Import->setColWidth(c, widths[size_t(c)]);
    }
    QStringList replaced;
    for (int r = 0; r < plan.rows.size(); ++r) {
        const TreeImportRow& row = plan.rows[r];
        QStringList probabilities;
        for (double p : row.probabilities)
            probabilities << PlainNumber(p);
        // A row replaces when its tree name is among the object's; replaced gets each trimmed name
        // once, so a tree spread over several rows is named once in the note.
        const bool replaces = stored.contains(row.tree.trimmed().toCaseFolded());
        if (replaces && !replaced.contains(row.tree.trimmed()))
            replaced << row.tree.trimmed();
        // A refused row gets no frequency, and its remark shows the problem before any replacement
        // notice, so a refused row that also matches a stored tree reads as refused.
        const QStringList cells{QString::number(row.line),
                                row.tree,
                                row.branches.join(QStringLiteral(" → ")),
                                probabilities.join(QStringLiteral("; ")),
                                row.problem.isEmpty() ? FormatRiskValue(row.frequency) : QString(),
                                row.scenario,
                                !row.problem.isEmpty() ? row.problem
                                : replaces             ? QStringLiteral("заменит дерево объекта")
                                                       : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            Tabl_Import->setTextMatrix(r + 1, c, cells[c]);
            // Every cell of a marked row is coloured, red for a problem and blue for a replacement
            // only; setRow and setCol choose the cell that setCellForeColor acts on.
            if (!row.problem.isEmpty() || replaces) {
                Tabl_Import->setRow(r + 1);
                Tabl_Import->setCol(c);
                Tabl_Import->setCellForeColor(row.problem.isEmpty() ? kReplaced : kRefused);
            }
        }
    }

    Tabl_Import->fitColumnsToTexts();

    // Counts the rows with a problem; plan.refused() can hold while this is zero, when only
    // nodeProblems exist, and then the note lists those problems without a count.
    const int refusedRows = int(
        std::count_if(plan.rows.begin(), plan.rows.end(), [](const TreeImportRow& r) { return !r.problem.isEmpty(); }));
    QString note = QStringLiteral("Строк: %1, деревьев событий: %2, сценариев: %3.")
                       .arg(plan.rows.size())
                       .arg(plan.trees.size())
                       .arg(plan.scenarios.size());
    if (plan.refused()) {
        if (refusedRows > 0)
            note += QStringLiteral(" Не могут быть сохранены (отмечены красным): %1.").arg(refusedRows);
        for (const QString& p : plan.nodeProblems)
            note += u'\n' + p;
        note += QStringLiteral("\nИсправьте таблицу и повторите импорт: сохраняются все деревья или ни одного.");
    } else if (!replaced.isEmpty()) {
        note += QStringLiteral(" Деревья, которые уже есть у объекта, будут заменены (отмечены синим): «%1».")
                    .arg(replaced.join(QStringLiteral("», «")));
    }
    Label2->setText(note);
    // Saving is offered only when nothing is refused, since the import is stored whole or not at
    // all.
    Command1->setEnabled(!plan.refused());
}

void frmImportTrees::Command1_Click()
{
    TreeImportOutcome stored;
    try {
        // One connection serves the renewed check and the store, so the plan is judged against the
        // object as it stands when saved.
        Connection c;
        // The object may have changed since the preview was made.
        CheckTreesAgainstObject(c, CurrentObjectId, m_plan);
        // CheckTreesAgainstObject updates m_plan; a refusal found now is shown and the window
        // stays open.
        if (m_plan.refused()) {
            MsgBox(m_plan.problems().join(u'\n'), kTitle, MsgIcon::Exclamation);
            return;
        }
        stored = StoreTreeImport(c, CurrentObjectId, m_plan);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // Problems reported by the store itself are shown the same way, and nothing more happens.
    if (!stored.problems.isEmpty()) {
        MsgBox(stored.problems.join(u'\n'), kTitle, MsgIcon::Exclamation);
        return;
    }
    QString text = QStringLiteral("Добавлено деревьев событий: %1.").arg(stored.treesAdded);
    if (stored.treesReplaced > 0)
        text += QStringLiteral(" Заменено: %1.").arg(stored.treesReplaced);
    text += QStringLiteral(" Сценариев добавлено: %1, обновлено: %2.")
                .arg(stored.scenarios.added)
                .arg(stored.scenarios.replaced);
    MsgBox(text, kTitle, MsgIcon::Information);
    // onStored runs only after a successful store, before the window unloads.
    if (onStored)
        onStored();
    Unload();
}

void frmImportTrees::Command2_Click()
{
    Unload();
}

} // namespace zarnel
