/*
 * Keeps scenario error factors in an optional tabFaktor table. Readers treat a missing table or a
 * missing row as kMinErrorFactor, and the minimum value itself is never stored as a row.
 * ParseErrorFactor and CheckErrorFactor turn typed text into a checked value; WriteErrorFactors
 * checks again and throws. It creates the table only when a factor above the minimum must be
 * stored. Every function that touches the table first asks ErrorFactorTableExists and uses the
 * caller's Connection, and the writing ones run inside the caller's transaction.
 */
#include "core/ErrorFactorStore.h"

#include "core/Formats.h"
#include "core/Limits.h"

#include <algorithm>
#include <stdexcept>

namespace zarnel {

namespace {

// The minimum factor marks a frequency known exactly; it is also the predicate WriteErrorFactors
// applies to all values.
bool exact(double errorFactor)
{
    return errorFactor == kMinErrorFactor;
}

// Run inside a writing transaction: its lock keeps a second program from creating the table at the same moment,
// and a rollback takes the table back with the rows that needed it.
void createTable(Connection& c)
{
    // The column type for Faktor comes from ColumnTypesOf, so it follows the connected database's
    // dialect.
    const ColumnTypes type = ColumnTypesOf(c);
    // The server keeps a factor with its scenario on its own as well.
    const QString keys = c.isPostgres() ? QStringLiteral(", PRIMARY KEY (Id_obj, Id_scen), FOREIGN KEY (Id_obj, "
                                                         "Id_scen) REFERENCES tabScen (Id_obj, Id) ON DELETE CASCADE")
                                        : QString();
    // On Postgres the key allows one row per scenario and the cascade removes it with its
    // scenario. Elsewhere there is only a non-unique index, and the delete functions below do that
    // work.
    c.exec("CREATE TABLE tabFaktor (Id_obj SMALLINT, Id_scen SMALLINT, Faktor " + type.real + keys + ")");
    if (!c.isPostgres())
        c.exec(QStringLiteral("CREATE INDEX ixFaktor ON tabFaktor (Id_obj, Id_scen)"));
}

} // namespace

bool ErrorFactorTableExists(const Connection& c)
{
    // Compared without case because Postgres folds the unquoted name tabFaktor to lower case.
    const QStringList tables = c.database().tables();
    return std::any_of(tables.begin(), tables.end(), [](const QString& t) {
        return t.compare(QLatin1String("tabFaktor"), Qt::CaseInsensitive) == 0;
    });
}

double ReadErrorFactor(const Connection& c, qint16 objectId, qint16 scenarioId)
{
    if (!ErrorFactorTableExists(c))
        return kMinErrorFactor;
    // Only the first row is read; on Postgres the key allows at most one.
    const auto rows = c.select(QStringLiteral("SELECT Faktor FROM tabFaktor WHERE Id_obj=? AND Id_scen=?"),
                               {int(objectId), int(scenarioId)});
    return rows.isEmpty() ? kMinErrorFactor : FieldDouble(rows.first(), "Faktor");
}

QHash<qint16, double> ReadScenarioErrorFactors(const Connection& c, qint16 objectId)
{
    QHash<qint16, double> factors;
    if (!ErrorFactorTableExists(c))
        return factors;
    // Should two rows share a scenario key, QHash::insert keeps the later one.
    for (const QSqlRecord& r :
         c.select(QStringLiteral("SELECT Id_scen, Faktor FROM tabFaktor WHERE Id_obj=?"), {int(objectId)}))
        factors.insert(FieldInt16(r, "Id_scen"), FieldDouble(r, "Faktor"));
    return factors;
}

QHash<QString, double> ReadErrorFactors(const Connection& c, qint16 objectId)
{
    QHash<QString, double> factors;
    if (!ErrorFactorTableExists(c))
        return factors;
    // The join leaves out rows whose scenario no longer exists. Two scenarios with the same Name
    // collapse into one entry, the later kept.
    for (const QSqlRecord& r : c.select(QStringLiteral("SELECT s.Name, f.Faktor FROM tabFaktor f JOIN tabScen s ON "
                                                       "s.Id_obj=f.Id_obj AND s.Id=f.Id_scen WHERE f.Id_obj=?"),
                                        {int(objectId)}))
        factors.insert(FieldText(r, "Name"), FieldDouble(r, "Faktor"));
    return factors;
}

std::optional<double> ParseErrorFactor(const QString& typed)
{
    // Blank or whitespace-only input means the exact factor rather than a refusal.
    if (typed.trimmed().isEmpty())
        return kMinErrorFactor;
    return ToDouble(typed);
}

QString ErrorFactorNotANumber(const QString& typed)
{
    // The message shows the text trimmed, as ParseErrorFactor judged it.
    return QStringLiteral("Фактор ошибки «%1» не является числом!").arg(typed.trimmed());
}

std::optional<QString> CheckErrorFactor(double errorFactor)
{
    // The negated comparison refuses NaN as well.
    if (!(errorFactor >= kMinErrorFactor && errorFactor <= kMaxErrorFactor))
        return QStringLiteral("Фактор ошибки должен быть числом от %1 до %2!")
            .arg(PlainNumber(kMinErrorFactor), PlainNumber(kMaxErrorFactor));
    return std::nullopt;
}

void WriteErrorFactors(Connection& c, qint16 objectId, const QHash<qint16, double>& factors)
{
    // Every value is checked before anything is written, so a refused map leaves the table
    // untouched.
    for (const double f : factors)
        if (CheckErrorFactor(f))
            throw std::invalid_argument("error factor out of range");
    if (!ErrorFactorTableExists(c)) {
        // With only exact factors there is nothing to store and no row to delete, so no table is
        // made.
        if (std::all_of(factors.begin(), factors.end(), exact))
            return;
        createTable(c);
    }
    for (auto it = factors.begin(); it != factors.end(); ++it) {
        // Delete then insert, so existing and missing rows are handled alike, and an exact factor
        // just removes its row.
        c.exec(QStringLiteral("DELETE FROM tabFaktor WHERE Id_obj=? AND Id_scen=?"), {int(objectId), int(it.key())});
        if (!exact(it.value()))
            c.exec(QStringLiteral("INSERT INTO tabFaktor (Id_obj, Id_scen, Faktor) VALUES (?, ?, ?)"),
                   {int(objectId), int(it.key()), it.value()});
    }
}

void DeleteOrphanErrorFactors(Connection& c, qint16 objectId)
{
    if (!ErrorFactorTableExists(c))
        return;
    // Removes rows whose scenario key is not among the object's scenarios; both placeholders take
    // the same object id.
    c.exec(QStringLiteral("DELETE FROM tabFaktor WHERE Id_obj=? AND Id_scen NOT IN (SELECT Id FROM tabScen WHERE "
                          "Id_obj=?)"),
           {int(objectId), int(objectId)});
}

void DeleteScenarioErrorFactor(Connection& c, qint16 objectId, qint16 scenarioId)
{
    if (ErrorFactorTableExists(c))
        c.exec(QStringLiteral("DELETE FROM tabFaktor WHERE Id_obj=? AND Id_scen=?"), {int(objectId), int(scenarioId)});
}

void DeleteObjectErrorFactors(Connection& c, qint16 objectId)
{
    if (ErrorFactorTableExists(c))
        c.exec(QStringLiteral("DELETE FROM tabFaktor WHERE Id_obj=?"), {int(objectId)});
}

void CopyObjectErrorFactors(Connection& c, qint16 fromObjectId, qint16 toObjectId)
{
    // The first placeholder is the target object written into each copied row; the second selects
    // the source object's rows.
    if (ErrorFactorTableExists(c))
        c.exec(QStringLiteral("INSERT INTO tabFaktor (Id_obj, Id_scen, Faktor) SELECT ?, Id_scen, Faktor FROM "
                              "tabFaktor WHERE Id_obj=?"),
               {int(toObjectId), int(fromObjectId)});
}

} // namespace zarnel
