/*
 * Turns spreadsheet files and pasted text into an ImportPlan of checked scenario entries, and
 * writes an object's scenarios back as .csv or .xlsx in the same columns. PlanImport finds the
 * header row by matching cell texts against each column's accepted names after headerKey, or for
 * pasted text may fall back to the export's column order. readRow then parses each non-blank row,
 * runs ValidateScenarioEntry and the sanitary-sum check, and PlanImport flags repeated
 * classification numbers. CheckAgainstObject marks names already stored and may refuse the plan on
 * the scenario limit before StoreImport or StoreImportIntoObject writes it; ReadObjectEntries and
 * WriteScenarioTable form the export side.
 */
#include "core/ScenarioExchange.h"

#include "core/DelimitedText.h"
#include "core/ErrorFactorStore.h"
#include "core/Formats.h"
#include "core/Limits.h"
#include "core/ObjectStore.h"
#include "core/SafeFile.h"
#include "core/SpreadsheetFile.h"
#include "core/XlsxBook.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <array>
#include <cmath>

namespace zarnel {

namespace {

// The export's columns are Name..ErrorFactor in this order; the error factor came last so that tables made for the
// earlier layout (and pasted without their header row) read as before.
enum Column {
    Name,
    Title,
    Frequency,
    Fatalities,
    Severe,
    Light,
    Sanitary,
    Damage,
    ErrorFactor,
    DamageThousands,
    // DamageThousands lies past ErrorFactor, so the export never writes it and the headerless
    // order never takes it; ColumnCount sizes every per-column array.
    ColumnCount
};

// How many rows from the top may stand above the header row (a title, a blank line).
constexpr int kHeaderSearchRows = 20;

const std::array<QStringList, ColumnCount>& columnNames()
{
    // The first name of each list is the one the export writes and messages show first; the others
    // are only accepted on import.
    static const std::array<QStringList, ColumnCount> names{
        QStringList{QStringLiteral("Классификационный номер"), QStringLiteral("Шифр"), QStringLiteral("Номер")},
        QStringList{QStringLiteral("Наименование"), QStringLiteral("Описание")},
        QStringList{QStringLiteral("Частота, 1/год"), QStringLiteral("Частота")},
        QStringList{QStringLiteral("Погибшие, чел."), QStringLiteral("Погибшие")},
        QStringList{QStringLiteral("Тяжело пораженные, чел."), QStringLiteral("Тяжело пораженные")},
        QStringList{QStringLiteral("Легко пораженные, чел."), QStringLiteral("Легко пораженные")},
        QStringList{QStringLiteral("Санитарные потери, чел.")},
        QStringList{QStringLiteral("Ущерб, млн руб."), QStringLiteral("Ущерб")},
        QStringList{QStringLiteral("Фактор ошибки"), QStringLiteral("EF")},
        QStringList{QStringLiteral("Ущерб, тыс. руб.")},
    };
    return names;
}

// Letter case, ё, inner runs of blanks and trailing blanks or punctuation do not matter in a header.
QString headerKey(const QString& text)
{
    QString s = text.toLower().simplified();
    s.replace(u'ё', u'е');
    // Only the tail is cut: "Частота, 1/год:  " becomes "частота, 1/год", and the inner comma and
    // slash are kept.
    while (!s.isEmpty() && (s.back().isPunct() || s.back().isSpace()))
        s.chop(1);
    return s;
}

std::optional<int> columnOfHeader(const QString& text)
{
    const QString k = headerKey(text);
    // Every accepted name of every column is compared; the first match in column order wins.
    for (int c = 0; c < ColumnCount; ++c)
        for (const QString& name : columnNames()[size_t(c)])
            if (headerKey(name) == k)
                return c;
    return std::nullopt;
}

// The text of a cell, at most limit characters of it: a longer one is refused by its length, and a hostile table
// must not make every row hold a copy of a huge text.
QString cellText(const SheetCell& cell, qsizetype limit)
{
    // A number cell is written out whole by PlainNumber; limit applies to texts only.
    if (cell.kind == SheetCell::Number)
        return PlainNumber(cell.number);
    return QStringView(cell.text).trimmed().left(limit).toString();
}

// A number cell, or a text with a comma or a dot, an exponent and group blanks; NaN for anything else.
double cellNumber(const SheetCell& cell)
{
    if (cell.kind == SheetCell::Number)
        return cell.number;
    const QStringView trimmed = QStringView(cell.text).trimmed();
    // A text longer than the preview keeps is not parsed at all, which also bounds the copy made
    // below.
    if (trimmed.size() > kShownCellLength)
        return qQNaN();
    QString t = trimmed.toString();
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    // "1 234,5" becomes "1234.5" and reads 1234.5, and "1,5e-3" reads 0.0015; "1.234,5" turns into
    // "1.234.5" and gives NaN.
    t.replace(u',', u'.');
    bool ok = false;
    // The C locale makes the result the same whatever the user's locale is.
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : qQNaN();
}

bool blankRow(const QVector<SheetCell>& row)
{
    // A row with no cells at all also counts as blank.
    return std::all_of(row.begin(), row.end(), [](const SheetCell& c) { return c.isBlank(); });
}

// The layout's columns of a row, by position; -1 where it has none.
std::array<int, ColumnCount> columnsOfRow(const QVector<SheetCell>& row)
{
    std::array<int, ColumnCount> at;
    at.fill(-1);
    for (int c = 0; c < row.size(); ++c) {
        if (row[c].kind != SheetCell::Text)
            continue;
        // When two cells name the same column, the leftmost one is kept.
        if (const auto col = columnOfHeader(row[c].text); col && at[size_t(*col)] < 0)
            at[size_t(*col)] = c;
    }
    return at;
}

// The header row: the first row with a classification-number column; its columns by position.
std::optional<std::pair<int, std::array<int, ColumnCount>>> findHeader(const SheetData& data)
{
    // Only the first kHeaderSearchRows rows are tried, and a row qualifies by its
    // classification-number column alone; the frequency column is demanded later, in PlanImport.
    for (int r = 0; r < std::min<int>(int(data.rows.size()), kHeaderSearchRows); ++r) {
        const std::array<int, ColumnCount> at = columnsOfRow(data.rows[r]);
        if (at[Name] >= 0)
            return std::pair{r, at};
    }
    return std::nullopt;
}

QString columnList(int column)
{
    const QStringList& names = columnNames()[size_t(column)];
    // For Frequency this gives «Частота, 1/год» (или «Частота»).
    QString s = QStringLiteral("«") + names.first() + QStringLiteral("»");
    if (names.size() > 1)
        s += QStringLiteral(" (или «") + names.mid(1).join(QStringLiteral("», «")) + QStringLiteral("»)");
    return s;
}

// Why a number cell that holds a text is refused: the text is no number. Nothing for a number.
std::optional<QString> notANumber(const QString& what, const QString& typed, double value)
{
    // Only NaN means the cell held text; a real number out of range returns nothing, so the
    // validator's message stands.
    if (!std::isnan(value))
        return std::nullopt;
    return what + QStringLiteral(" «") + typed + QStringLiteral("» не является числом!");
}

// headerless: the row is read in the export's column order, and its error factor is there only when the row
// reaches its column.
ImportRow readRow(const QVector<SheetCell>& row, int line, const std::array<int, ColumnCount>& at,
                  std::optional<double> risk = std::nullopt, bool headerless = false)
{
    ImportRow out;
    out.line = line;
    const auto cell = [&](int column) -> SheetCell {
        const int i = at[size_t(column)];
        // A column the layout lacks, or one past the row's end, reads as a default SheetCell,
        // which the code treats as blank.
        return i >= 0 && i < row.size() ? row[i] : SheetCell{};
    };
    // A value for each number cell; its text kept where it is no number.
    const auto number = [&](int column, size_t shown) {
        const SheetCell c = cell(column);
        const double v = cellNumber(c);
        if (std::isnan(v))
            out.typed[shown] = cellText(c, kShownCellLength);
        return v;
    };
    ScenarioEntry& e = out.entry;
    e.name = cellText(cell(Name), kMaxNameLength + 1);
    e.title = cellText(cell(Title), kMaxTitleLength + 1);
    // A risk passed in by ScenarioColumns::read replaces the frequency column, which is then not
    // read.
    e.risk = risk ? *risk : number(Frequency, 0);
    // Fatalities + kind steps through Fatalities, Severe and Light, which must stay consecutive in
    // Column; a blank cell leaves the indicator empty.
    for (int kind = 0; kind < 3; ++kind) {
        if (!cell(Fatalities + kind).isBlank())
            e.indicators[size_t(kind)] = number(Fatalities + kind, size_t(kind) + 1);
    }
    // Thousands are taken only when the table has no millions column; DamageMillions gets the flag
    // to convert.
    const bool thousands = at[Damage] < 0 && at[DamageThousands] >= 0;
    const int damage = thousands ? DamageThousands : Damage;
    if (!cell(damage).isBlank())
        e.indicators[3] = DamageMillions(number(damage, 5), thousands);
    // With a header, a blank factor cell means kMinErrorFactor. Without one, a row ending before
    // the factor's column leaves errorFactor empty, as a table without that column does.
    if (at[ErrorFactor] >= 0 && (!headerless || at[ErrorFactor] < row.size()))
        e.errorFactor = cell(ErrorFactor).isBlank() ? kMinErrorFactor : number(ErrorFactor, 6);

    // The entry is filled first so the preview can still show a row refused for merged cells.
    if (std::any_of(row.begin(), row.end(), [](const SheetCell& c) { return c.merged; })) {
        out.problem = QStringLiteral("Строка содержит объединенные ячейки.");
        return out;
    }
    if (const auto problem = ValidateScenarioEntry(e)) {
        // A text where a number belongs is told as such, not by the number's range.
        std::optional<QString> text;
        // The checks below only choose the wording; the validator alone decides that the row is
        // refused.
        if (problem->field == EntryProblem::Frequency)
            text = cell(Frequency).isBlank() ? QStringLiteral("Не указана частота события!")
                                             : notANumber(QStringLiteral("Частота события"), out.typed[0], e.risk);
        else if (problem->field == EntryProblem::Indicator && problem->kind < 3)
            text = notANumber(QStringLiteral("Число людей (") + EntryKindLabel(problem->kind) + u')',
                              out.typed[size_t(problem->kind) + 1], *e.indicators[size_t(problem->kind)]);
        else if (problem->field == EntryProblem::Indicator)
            text = notANumber(QStringLiteral("Ущерб"), out.typed[5], *e.indicators[3]);
        else if (problem->field == EntryProblem::ErrorFactor && std::isnan(*e.errorFactor))
            text = ErrorFactorNotANumber(out.typed[6]);
        // Without a text-specific reason, the validator's own message is used.
        out.problem = text.value_or(problem->message);
        return out;
    }
    // Sanitary losses are never stored, only checked against the sum when the cell is filled. With
    // 2 severe and 3 light injuries the cell must hold 5; a text in the cell reads as NaN, which
    // never compares equal, so the row is refused.
    if (const SheetCell c = cell(Sanitary); !c.isBlank()) {
        const double sum = e.indicators[1].value_or(0) + e.indicators[2].value_or(0);
        if (cellNumber(c) != sum) {
            out.typed[4] = cellText(c, kShownCellLength);
            out.problem = QStringLiteral("Санитарные потери (") + out.typed[4] +
                          QStringLiteral(") должны быть равны сумме тяжело и легко пораженных (") + PlainNumber(sum) +
                          QStringLiteral(").");
        }
    }
    return out;
}

} // namespace

QString ExchangeHeaderKey(const QString& text)
{
    return headerKey(text);
}

QString ExchangeCellText(const SheetCell& cell)
{
    // Every caller gets the title's limit plus one character.
    return cellText(cell, kMaxTitleLength + 1);
}

double ExchangeCellNumber(const SheetCell& cell)
{
    return cellNumber(cell);
}

std::optional<ScenarioColumns> ScenarioColumns::find(const QVector<SheetCell>& header)
{
    ScenarioColumns columns;
    const std::array<int, ColumnCount> at = columnsOfRow(header);
    // Without a classification-number column there is no layout.
    if (at[Name] < 0)
        return std::nullopt;
    columns.m_at = QVector<int>(at.begin(), at.end());
    return columns;
}

ImportRow ScenarioColumns::read(const QVector<SheetCell>& row, int line, double risk) const
{
    std::array<int, ColumnCount> at;
    // m_at holds ColumnCount positions, as find filled it from the array.
    std::copy(m_at.begin(), m_at.end(), at.begin());
    return readRow(row, line, at, risk);
}

bool ScenarioColumns::isBlank(const QVector<SheetCell>& row) const
{
    const int i = m_at[Name];
    // A row too short to reach the classification-number column counts as blank.
    return i >= row.size() || row[i].isBlank();
}

QStringList ExchangeHeaders()
{
    QStringList h;
    // Name..ErrorFactor gives nine headers; DamageThousands is read on import but never written.
    for (int c = Name; c <= ErrorFactor; ++c)
        h << columnNames()[size_t(c)].first();
    return h;
}

int ImportPlan::refused() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const ImportRow& r) { return !r.problem.isEmpty(); }));
}

int ImportPlan::existing() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const ImportRow& r) { return r.existing; }));
}

QStringList ImportPlan::problems() const
{
    QStringList lines;
    for (const ImportRow& r : rows)
        if (!r.problem.isEmpty())
            lines << QStringLiteral("Строка %1: %2").arg(r.line).arg(r.problem);
    return lines;
}

ImportPlan PlanImport(const SheetData& data, HeaderRow header)
{
    ImportPlan plan;
    // The reader stopped past every row an import could take.
    if (data.truncated) {
        plan.error = QStringLiteral("В таблице больше %1 строк сценариев, а у объекта может быть не более %1 "
                                    "сценариев.")
                         .arg(kMaxImportRows);
        return plan;
    }
    int first = 0;
    bool headerless = false;
    std::array<int, ColumnCount> at;
    if (const auto found = findHeader(data)) {
        // Data starts below the header; rows keep their table position, so line is r + 1.
        first = found->first + 1;
        at = found->second;
        // A header row without a frequency column refuses the whole table.
        if (at[Frequency] < 0) {
            plan.error = QStringLiteral("В таблице нет столбца ") + columnList(Frequency) + QStringLiteral(".");
            return plan;
        }
    } else if (header == HeaderRow::Optional) {
        headerless = true;
        // Without a header, cell c holds column c up to ErrorFactor.
        for (int c = 0; c < ColumnCount; ++c)
            at[size_t(c)] = c <= ErrorFactor ? c : -1;
    } else {
        plan.error = QStringLiteral("В таблице нет строки заголовков со столбцом ") + columnList(Name) +
                     QStringLiteral(".");
        return plan;
    }

    int dataRows = 0;
    for (int r = first; r < data.rows.size(); ++r)
        dataRows += blankRow(data.rows[r]) ? 0 : 1;
    if (dataRows == 0) {
        plan.error = QStringLiteral("В таблице нет строк сценариев.");
        return plan;
    }
    if (dataRows > kMaxImportRows) {
        plan.error = QStringLiteral("В таблице %1 строк сценариев, а у объекта может быть не более %2 сценариев.")
                         .arg(dataRows)
                         .arg(kMaxImportRows);
        return plan;
    }

    plan.rows.reserve(dataRows);
    QHash<QString, int> lineOfName; // case-folded, as the database compares names
    for (int r = first; r < data.rows.size(); ++r) {
        if (blankRow(data.rows[r]))
            continue;
        ImportRow row = readRow(data.rows[r], r + 1, at, std::nullopt, headerless);
        // Rows without a name are not checked for repeats.
        if (!row.entry.name.isEmpty()) {
            const QString key = row.entry.name.toCaseFolded();
            // A later row with a name already seen points to the first one's line, unless it is
            // already refused for another reason. Every first occurrence registers its name, even
            // a refused one, so its repeats are flagged too.
            if (const auto seen = lineOfName.constFind(key); seen != lineOfName.constEnd()) {
                if (row.problem.isEmpty())
                    row.problem = QStringLiteral("Классификационный номер %1 уже есть в строке %2.")
                                      .arg(row.entry.name)
                                      .arg(*seen);
            } else {
                lineOfName.insert(key, row.line);
            }
        }
        plan.rows.append(row);
    }
    return plan;
}

ImportPlan PlanImportFile(const QString& path)
{
    const SheetRead read = ReadSpreadsheetFile(path);
    if (!read.data) {
        ImportPlan plan;
        plan.error = read.error;
        return plan;
    }
    return PlanImport(*read.data, HeaderRow::Required);
}

ImportPlan PlanImportText(const QString& pasted)
{
    // Excel and Calc copy cells tab-separated; a title may hold a ; or a comma.
    const QChar delimiter = pasted.contains(u'\t') ? QChar(u'\t') : DetectDelimiter(pasted);
    return PlanImport(ParseDelimited(pasted, delimiter), HeaderRow::Optional);
}

void CheckAgainstObject(Connection& c, qint16 objectId, ImportPlan& plan)
{
    QSet<QString> names;
    // objectId 0 queries nothing, so every row then counts as new.
    if (objectId != 0)
        for (const QSqlRecord& r : c.select("select * from tabScen where Id_obj=" + QString::number(objectId)))
            names.insert(FieldText(r, "Name").toCaseFolded());
    int added = 0;
    for (ImportRow& row : plan.rows) {
        // Names compare case-folded, as the plan's own duplicate check does.
        row.existing = names.contains(row.entry.name.toCaseFolded());
        added += row.existing ? 0 : 1;
    }
    // Rows already stored are not counted twice: an object with 32000 scenarios and a plan of 800
    // rows, 100 of them existing, reaches 32700 and passes.
    if (int(names.size()) + added > kMaxImportRows) {
        plan.error = QStringLiteral("У объекта %1 сценариев; с %2 новыми было бы больше %3.")
                         .arg(names.size())
                         .arg(added)
                         .arg(kMaxImportRows);
        // Clearing the rows keeps the rule that a plan with an error has none.
        plan.rows.clear();
    }
}

namespace {

QVector<ScenarioEntry> entriesOf(const ImportPlan& plan)
{
    QVector<ScenarioEntry> entries;
    entries.reserve(plan.rows.size());
    for (const ImportRow& r : plan.rows)
        entries.append(r.entry);
    return entries;
}

} // namespace

SaveScenariosOutcome StoreImport(Connection& c, qint16 objectId, const ImportPlan& plan, bool replaceExisting)
{
    return SaveScenarios(c, objectId, entriesOf(plan), replaceExisting);
}

NamedImport StoreImportIntoObject(Connection& c, const QString& objectName, qint16 people, ImportPlan& plan,
                                  bool replaceExisting)
{
    // RetryOnKeyTaken may run the whole body again; done is rebuilt and CheckAgainstObject rerun
    // each time.
    return RetryOnKeyTaken([&] {
        NamedImport done;
        Transaction t(c);
        // FindOrAddObject also reports in done.created whether it made the object.
        const std::optional<qint16> id = FindOrAddObject(c, objectName, people, &done.created);
        if (!id) {
            done.outcome = NamedImport::NoKeyLeft;
            return done;
        }
        done.objectId = *id;
        // A new object has no scenarios, so passing 0 skips the query.
        CheckAgainstObject(c, done.created ? 0 : *id, plan);
        if (!plan.error.isEmpty()) {
            // Returned before t.commit(), so the object found or made here is not committed.
            done.outcome = NamedImport::Refused;
            return done;
        }
        done.saved = WriteScenarios(c, *id, entriesOf(plan), replaceExisting);
        t.commit();
        return done;
    });
}

QVector<ScenarioEntry> ReadObjectEntries(Connection& c, qint16 objectId)
{
    const QString obj = QString::number(objectId);
    // Indicators are keyed by scenario Id; a tabRisk row of any kind other than 0 to 3 is skipped.
    QHash<int, std::array<std::optional<double>, 4>> indicators;
    const QHash<qint16, double> factors = ReadScenarioErrorFactors(c, objectId);
    for (const QSqlRecord& r : c.select("select * from tabRisk where Id_obj=" + obj)) {
        const int kind = FieldInt16(r, "Id_por");
        if (kind >= 0 && kind < 4)
            indicators[FieldInt16(r, "Id_scen")][size_t(kind)] = FieldDouble(r, "Number");
    }
    QVector<ScenarioEntry> entries;
    for (const QSqlRecord& r : c.select("select * from tabScen where Id_Obj =" + obj + " order by Name asc")) {
        ScenarioEntry e;
        e.name = FieldText(r, "Name");
        e.title = FieldIsEmpty(r, "Opis") ? QString() : FieldText(r, "Opis");
        e.risk = FieldDouble(r, "Risk");
        // A scenario without tabRisk rows gets four empty indicators, and one without a stored
        // factor gets kMinErrorFactor.
        e.indicators = indicators.value(FieldInt16(r, "Id"));
        e.errorFactor = factors.value(FieldInt16(r, "Id"), kMinErrorFactor);
        entries.append(e);
    }
    return entries;
}

namespace {

// The number cells of one entry in the layout; nothing for an empty cell. The error factor is written even when it
// is 1, so the file says the frequency is exact rather than leaving it to the reader.
std::array<std::optional<double>, 7> numbersOf(const ScenarioEntry& e)
{
    std::optional<double> sanitary;
    // Sanitary losses are written only when severe or light injuries are, a missing one counting
    // as 0: severe 2 with no light gives 2.
    if (e.indicators[1] || e.indicators[2])
        sanitary = e.indicators[1].value_or(0) + e.indicators[2].value_or(0);
    return {e.risk,
            e.indicators[0],
            e.indicators[1],
            e.indicators[2],
            sanitary,
            e.indicators[3],
            e.errorFactor.value_or(kMinErrorFactor)};
}

// Shortest text that reads back as the same Double, with a decimal comma.
QString csvNumber(double v)
{
    // 2.5 is written "2,5"; this decimal comma is why the CSV separates fields with ';'.
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest).replace(u'.', u',');
}

bool writeCsv(const QString& path, const QVector<ScenarioEntry>& entries, QString* error)
{
    const QChar d = u';';
    QString text;
    QStringList header;
    for (const QString& h : ExchangeHeaders())
        header << QuoteField(h, d);
    text += header.join(d) + QStringLiteral("\r\n");
    for (const ScenarioEntry& e : entries) {
        // A spreadsheet opening the file must show a name such as "=1+2" as text, not run it.
        QStringList fields{QuoteField(FormulaSafeText(e.name), d), QuoteField(FormulaSafeText(e.title), d)};
        // An empty value leaves its field empty between the separators, so the columns stay
        // aligned.
        for (const auto& v : numbersOf(e))
            fields << (v ? csvNumber(*v) : QString());
        text += fields.join(d) + QStringLiteral("\r\n");
    }
    // The BOM lets spreadsheet programs read the file as UTF-8; WriteFileWhole leaves any earlier
    // file intact on failure.
    return WriteFileWhole(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), QStringLiteral("файл"), error);
}

bool writeXlsx(const QString& path, const QVector<ScenarioEntry>& entries, QString* error)
{
    XlsxBook book(path);
    const int s = book.addSheet(QStringLiteral("Сценарии"));
    const QStringList headers = ExchangeHeaders();
    // One width per exported column, in ExchangeHeaders order.
    const std::array<double, 9> widths{16, 40, 14, 11, 13, 13, 13, 12, 10};
    for (int c = 0; c < headers.size(); ++c) {
        book.header(s, 0, c, headers[c]);
        book.columnWidth(s, c, widths[size_t(c)]);
    }
    for (int r = 0; r < entries.size(); ++r) {
        const ScenarioEntry& e = entries[r];
        book.text(s, r + 1, 0, e.name);
        book.text(s, r + 1, 1, e.title);
        int c = 2;
        // Number cells start at column 2; an empty value writes nothing but still advances c.
        for (const auto& v : numbersOf(e)) {
            if (v)
                book.number(s, r + 1, c, *v);
            ++c;
        }
    }
    return book.close(error);
}

} // namespace

bool WriteScenarioTable(const QString& path, const QVector<ScenarioEntry>& entries, QString* error)
{
    // Only a .csv ending, in any letter case, selects CSV; every other name is written as .xlsx.
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return writeCsv(path, entries, error);
    return writeXlsx(path, entries, error);
}

} // namespace zarnel
