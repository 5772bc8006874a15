/*
 * Shows a planned scenario import as a table before anything is stored, then stores it on request.
 * Preview keeps the plan, writes one table row per planned scenario, colours each refused row red
 * and each row whose classification number the object already has blue, and sets the buttons from
 * those counts. store checks the kept plan against the current object on a fresh connection and
 * saves it, with or without replacing. Preview must run before store, since store works only on
 * the kept plan.
 */
#include "windows/scenarios/frmImport.h"

#include "components/PreviewPage.h"
#include "components/Services.h"
#include "core/Formats.h"
#include "core/Shared.h"

#include <cmath>

namespace zarnel {

namespace {

const QString kTitle = QStringLiteral("Внимание!!!");
const QColor kRefused(192, 0, 0);
const QColor kExisting(0, 0, 192);

// A number as stored, or what the cell held where it is no number.
QString numberCell(const std::optional<double>& v, const QString& typed)
{
    // An absent or non-finite value means the cell held no usable number, so the text as typed is
    // shown instead.
    return v && std::isfinite(*v) ? PlainNumber(*v) : typed;
}

// The frequency as the editor shows it; a 0 (which the editor shows as nothing) or a text as typed.
QString frequencyCell(double risk, const QString& typed)
{
    // A non-finite risk marks a frequency that could not be read, so it is shown as typed.
    if (!std::isfinite(risk))
        return typed;
    // A zero is written plainly because the editor's own format would leave the cell empty.
    return risk == 0 ? PlainNumber(risk) : FormatRiskValue(risk);
}

} // namespace

frmImport::frmImport()
{
    setWindowTitle(QStringLiteral("Импорт сценариев|Программа \"Зарнель\""));
    Command1 = new QPushButton(QStringLiteral("Сохранить"));
    Command3 = new QPushButton(QStringLiteral("пропустить"));
    Command2 = new QPushButton(QStringLiteral("Отмена"));
    // The shared preview layout takes the three buttons and returns the source label, row table
    // and outcome label kept below.
    const PreviewPage page = BuildPreviewPage(*this, {Command1, Command3, Command2});
    Label1 = page.source;
    Tabl_Import = page.rows;
    Label2 = page.outcome;
    connect(Command1, &QPushButton::clicked, this, &frmImport::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmImport::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmImport::Command3_Click);
    setWidthTwips(18000);
    setHeightTwips(7200);
}

void frmImport::Preview(const ImportPlan& plan, const QString& source)
{
    // Kept for store, which saves from the plan and not from the table's text.
    m_plan = plan;
    Label1->setText(source);

    QStringList headers{QStringLiteral("Строка")};
    headers << ExchangeHeaders() << QStringLiteral("Замечание");
    Tabl_Import->Clear();
    Tabl_Import->setCols(int(headers.size()));
    // The extra row is the header, so plan row r lands on table row r + 1.
    Tabl_Import->setRows(int(plan.rows.size()) + 1);
    // One width per column, indexed by column, so Строка, the exchange headers and Замечание
    // together must not exceed eleven columns.
    const std::array<int, 11> widths{600, 1400, 2600, 1100, 800, 900, 900, 900, 900, 800, 5800};
    for (int c = 0; c < headers.size(); ++c) {
        Tabl_Import->setTextMatrix(0, c, headers[c]);
        Tabl_Import->setColWidth(c, widths[size_t(c)]);
    }
    for (int r = 0; r < plan.rows.size(); ++r) {
        const ImportRow& row = plan.rows[r];
        const ScenarioEntry& e = row.entry;
        std::optional<double> sanitary;
        // The summed column is filled only when at least one of the two parts exists; a missing
        // part counts as 0, so 3 and nothing gives 3.
        if (e.indicators[1] || e.indicators[2])
            sanitary = e.indicators[1].value_or(0) + e.indicators[2].value_or(0);
        // Cell order follows the headers. typed[0..6] hold the text as typed for each number
        // column. The sum's typed text wins when non-empty. The remark shows the problem first,
        // else the existing-number note.
        const QStringList cells{QString::number(row.line),
                                e.name,
                                e.title,
                                frequencyCell(e.risk, row.typed[0]),
                                numberCell(e.indicators[0], row.typed[1]),
                                numberCell(e.indicators[1], row.typed[2]),
                                numberCell(e.indicators[2], row.typed[3]),
                                row.typed[4].isEmpty() ? numberCell(sanitary, QString()) : row.typed[4],
                                numberCell(e.indicators[3], row.typed[5]),
                                numberCell(e.errorFactor, row.typed[6]),
                                !row.problem.isEmpty() ? row.problem
                                : row.existing         ? QStringLiteral("уже есть у объекта")
                                                       : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            Tabl_Import->setTextMatrix(r + 1, c, cells[c]);
            // Every cell of a marked row is coloured: red for a problem, blue for an existing
            // number alone.
            if (!row.problem.isEmpty() || row.existing) {
                Tabl_Import->setRow(r + 1);
                Tabl_Import->setCol(c);
                Tabl_Import->setCellForeColor(row.problem.isEmpty() ? kExisting : kRefused);
            }
        }
    }

    Tabl_Import->fitColumnsToTexts();

    const int refused = plan.refused();
    const int existing = plan.existing();
    QString note = QStringLiteral("Строк сценариев: %1.").arg(plan.rows.size());
    // Refused rows take precedence, so with any refused row the existing count is not reported.
    if (refused > 0) {
        note += QStringLiteral(" Не могут быть сохранены (отмечены красным): %1. Исправьте их в таблице и повторите "
                               "импорт: сохраняются все строки или ни одной.")
                    .arg(refused);
    } else if (existing > 0) {
        note += QStringLiteral(" Классификационные номера, которые уже есть у объекта (отмечены синим): %1. "
                               "Эти сценарии заменить, пропустить или отменить импорт?")
                    .arg(existing);
    }
    Label2->setText(note);
    // Replace, skip and cancel are offered only for existing numbers with nothing refused; any
    // refused row disables saving, since all rows are saved or none.
    Command1->setText(existing > 0 && refused == 0 ? QStringLiteral("заменить") : QStringLiteral("Сохранить"));
    Command1->setEnabled(refused == 0);
    Command3->setVisible(existing > 0 && refused == 0);
    Command2->setText(existing > 0 && refused == 0 ? QStringLiteral("отменить") : QStringLiteral("Отмена"));
}

void frmImport::store(bool replaceExisting)
{
    SaveScenariosOutcome saved;
    try {
        Connection c;
        // The object may have changed since the preview was made.
        CheckAgainstObject(c, CurrentObjectId, m_plan);
        // A check failure arrives through m_plan.error; nothing is stored and the window stays
        // open.
        if (!m_plan.error.isEmpty()) {
            MsgBox(m_plan.error, kTitle, MsgIcon::Exclamation);
            return;
        }
        // replaceExisting is true from Command1 and false from Command3's skip.
        saved = StoreImport(c, CurrentObjectId, m_plan, replaceExisting);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // Replaced and skipped counts are mentioned only when non-zero.
    QString text = QStringLiteral("Добавлено сценариев: %1.").arg(saved.added);
    if (saved.replaced > 0)
        text += QStringLiteral(" Заменено: %1.").arg(saved.replaced);
    if (saved.skipped > 0)
        text += QStringLiteral(" Пропущено: %1.").arg(saved.skipped);
    MsgBox(text, kTitle, MsgIcon::Information);
    // The window closes only after a successful store.
    Unload();
}

void frmImport::Command1_Click()
{
    store(true);
}

void frmImport::Command3_Click()
{
    store(false);
}

void frmImport::Command2_Click()
{
    Unload();
}

} // namespace zarnel
