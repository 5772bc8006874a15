#pragma once
// Scenarios in and out of tables: the column layout, reading rows into entries (every row through the editor's
// ValidateScenarioEntry, never a second set of rules), storing them all in one transaction, and writing an
// object's scenarios as .xlsx or .csv in the layout an import reads back unchanged.

#include "core/Database.h"
#include "core/ScenarioStore.h"
#include "core/SheetData.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

namespace zarnel {

// The columns an export writes, in this order.
QStringList ExchangeHeaders();

// More data rows than an object can hold scenarios (16-bit keys): such a table is refused as a whole.
inline constexpr int kMaxImportRows = 32767;
// The longest text of a number cell kept for the preview.
inline constexpr int kShownCellLength = 64;

struct ImportRow {
    int line = 0;        // row number in the table, 1 = its first row
    ScenarioEntry entry; // as it will be stored
    // What the number cells (frequency, fatalities, severe, light injuries, sanitary losses, damage, error factor)
    // hold where it is no number, as typed (cut to kShownCellLength): the preview shows it instead of an empty cell.
    std::array<QString, 7> typed;
    QString problem;     // why the row cannot be stored; empty when it can
    bool existing = false; // the object already has this classification number
};

struct ImportPlan {
    QString error; // the table as a whole cannot be imported; rows is then empty
    QVector<ImportRow> rows;
    int refused() const;
    int existing() const;
    // One line per refused row: "Строка 5: <reason>".
    QStringList problems() const;
};

enum class HeaderRow { Required, Optional };

// Header texts compare without letter case, ё, inner runs of blanks and trailing blanks or punctuation.
QString ExchangeHeaderKey(const QString& text);
// A cell as text (a number in the locale's form; cut one character beyond the longest text any column takes, so a
// longer one is still refused by its length), and as a number (a number cell, or a text with a comma or a dot, an
// exponent and group blanks; NaN for anything else).
QString ExchangeCellText(const SheetCell& cell);
double ExchangeCellNumber(const SheetCell& cell);

// The scenario columns of the layout in a header row of another table (the event trees' one), read as the
// scenario import reads them.
class ScenarioColumns {
public:
    // Nothing when the row has no classification-number column.
    static std::optional<ScenarioColumns> find(const QVector<SheetCell>& header);
    // The row's scenario with the frequency given, and the problem when it cannot be stored.
    ImportRow read(const QVector<SheetCell>& row, int line, double risk) const;
    // The row has no classification number.
    bool isBlank(const QVector<SheetCell>& row) const;

private:
    QVector<int> m_at;
};

// Reads the rows below the header row (found among the first rows by its classification-number column). With
// HeaderRow::Optional a table without one is read in the export's column order from its first row; a row that ends
// before the error-factor column keeps the stored factors, as a table without that column does.
ImportPlan PlanImport(const SheetData& data, HeaderRow header = HeaderRow::Required);

// A file (.xlsx, .ods, .csv) or pasted text (tab-separated, header row optional) read into a plan.
ImportPlan PlanImportFile(const QString& path);
ImportPlan PlanImportText(const QString& pasted);

// Marks the rows whose classification number the object already has; refuses the table when the object could
// not hold the new ones. objectId 0: an object still to be created.
void CheckAgainstObject(Connection& c, qint16 objectId, ImportPlan& plan);

// Stores every row in one transaction (see SaveScenarios). The plan must have no refused row.
SaveScenariosOutcome StoreImport(Connection& c, qint16 objectId, const ImportPlan& plan, bool replaceExisting);

// An import into the object named objectName, made with people at risk when no object has the name. Finding the
// name, making the object, CheckAgainstObject and storing every row are one transaction under the writer lock:
// a failure or a kill half-way leaves no empty object, and imports of one new name at the same moment make one
// object. The plan must have no refused row; when CheckAgainstObject refuses it, plan.error says why and nothing
// is written.
struct NamedImport {
    enum Outcome { Stored, Refused, NoKeyLeft } outcome = Stored;
    qint16 objectId = 0;
    bool created = false;
    SaveScenariosOutcome saved;
};
NamedImport StoreImportIntoObject(Connection& c, const QString& objectName, qint16 people, ImportPlan& plan,
                                  bool replaceExisting);

// The object's scenarios as an import of the exported file gives them back: ascending classification number.
QVector<ScenarioEntry> ReadObjectEntries(Connection& c, qint16 objectId);

// Writes entries in the layout: .csv (UTF-8 with BOM, ';', decimal comma) when the name ends in .csv, else .xlsx.
bool WriteScenarioTable(const QString& path, const QVector<ScenarioEntry>& entries, QString* error);

} // namespace zarnel
