/*
 * Stores an object's scenarios in tabScen and their consequence indicators in tabRisk, keyed by
 * object, scenario and kind, and keeps each scenario's kind-4 row equal to severe plus light. Each
 * public change opens a Transaction and first re-reads what the window showed (requireShown,
 * requireSnapshot, kindAsShown). If that differs, it throws DbError before writing anything, and
 * it commits only after every check and write. Saving runs ValidateScenarioEntry, then writeEntry
 * for the row and indicators, then the error factors and ApplyTreeFrequencies. WriteScenarios
 * reads the object's used keys and names once and hands out new keys from that set.
 */
#include "core/ScenarioStore.h"

#include "core/ErrorFactorStore.h"
#include "core/EventTreeStore.h"
#include "core/Formats.h"
#include "core/Limits.h"
#include "core/ObjectStore.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zarnel {

namespace {

// Indicator kind codes (tabRisk.Id_por) from which the kind-4 sum is built and to which it is
// written.
constexpr int kSevere = 1;
constexpr int kLight = 2;
constexpr int kSanitary = 4;

// Kinds 0..3 are the ones a user enters. Kind 4 is only ever derived, so the entry points below
// that take a kind refuse 4 and negative kinds here with std::invalid_argument.
void requireEnteredKind(int kind)
{
    if (kind < 0 || kind > 3)
        throw std::invalid_argument("indicator kind must be 0..3");
}

// A frequency typed at a bound (1,000 E-50) may land an ulp beside it after the division by the power of ten.
constexpr double kRoundingSlack = 1e-12;

// Decimal text of an id for the queries built by concatenation; a qint16 gives at most six
// characters, such as -32768.
QString key(qint16 v)
{
    return QString::number(v);
}

// The error for a scenario whose stored data no longer matches what the window read.
DbError changed(qint16 scen)
{
    return DbError(DbFailure::ScenarioChanged, QStringLiteral("сценарий %1 изменен").arg(scen));
}

// The error for a scenario row that no longer exists.
DbError gone(qint16 scen)
{
    return DbError(DbFailure::ScenarioGone, QStringLiteral("сценарий %1 удален").arg(scen));
}

// The object and the scenario must both still exist for anything to be stored under their keys.
void requireScenario(Connection& c, qint16 obj, qint16 scen)
{
    // The object is checked first, so a vanished object is reported as such rather than as a
    // missing scenario.
    RequireObject(c, obj);
    if (!FindScenario(c, obj, scen))
        throw gone(scen);
}

// Refuses a change of an indicator that is no longer the one the window showed.
void requireShown(Connection& c, qint16 obj, qint16 scen, int kind, const std::optional<ShownIndicator>& shown)
{
    requireScenario(c, obj, scen);
    // Without shown, only existence is checked. With it, the stored Number is compared exactly, so
    // a shown "none" against a stored row, or the reverse, also counts as changed.
    if (shown && ReadIndicator(c, obj, scen, kind) != shown->value)
        throw changed(scen);
}

// Refuses a change of a scenario that is gone or no longer the one the window read.
void requireSnapshot(Connection& c, qint16 obj, qint16 scen, const std::optional<ScenarioSnapshot>& asRead)
{
    // The comparison covers the row, kinds 0..3 and the error factor; the derived kind 4 is not
    // part of a snapshot.
    const std::optional<ScenarioSnapshot> now = ReadScenarioSnapshot(c, obj, scen);
    if (!now)
        throw gone(scen);
    if (asRead && *now != *asRead)
        throw changed(scen);
}

} // namespace

// Null and empty Opis both become an empty title, so snapshots taken of either compare equal.
ScenarioRecord ScenarioRecordOf(const QSqlRecord& r)
{
    ScenarioRecord s;
    s.id = FieldInt16(r, "Id");
    s.name = FieldText(r, "Name");
    s.title = FieldIsEmpty(r, "Opis") ? QString() : FieldText(r, "Opis");
    s.risk = FieldDouble(r, "Risk");
    return s;
}

namespace {

// Delete-then-insert keeps at most one row per scenario and kind even where older data had more.
void insertIndicator(Connection& c, qint16 obj, qint16 scen, int kind, double value)
{
    // + 0.0 stores a typed "-0" as 0.
    c.exec(QStringLiteral("INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (?, ?, ?, ?)"),
           {int(obj), int(scen), kind, value + 0.0});
}

// With no value this only deletes, which is how an unticked kind loses its row.
void writeIndicator(Connection& c, qint16 obj, qint16 scen, int kind, std::optional<double> value)
{
    c.exec(QStringLiteral("DELETE FROM tabRisk WHERE Id_obj=? AND Id_scen=? AND Id_por=?"),
           {int(obj), int(scen), kind});
    if (value)
        insertIndicator(c, obj, scen, kind, *value);
}

// Kind 4 of an entry: severe + light while either is ticked.
std::optional<double> sanitaryOf(const ScenarioEntry& e)
{
    const auto& severe = e.indicators[size_t(kSevere)];
    const auto& light = e.indicators[size_t(kLight)];
    if (!severe && !light)
        return std::nullopt;
    // Severe 3 with light unticked gives 3; severe 0 ticked alone still gives a row holding 0;
    // both unticked gives no row at all.
    return severe.value_or(0) + light.value_or(0);
}

// The rows of a validated entry, scenario row included; kind 4 follows kinds 1 and 2. cleanKey: the caller
// made sure no indicator row of the object has this scenario key, so nothing needs deleting first.
void writeEntry(Connection& c, qint16 obj, qint16 id, bool isNew, const ScenarioEntry& entry, bool cleanKey = false)
{
    // Within the slack of the check: the bound itself is stored.
    const double risk = std::clamp(entry.risk, kMinFrequency, kMaxFrequency);
    // A missing title is stored as null: not every database accepts an empty text.
    const QVariant opis = entry.title.isEmpty() ? QVariant() : QVariant(entry.title);
    if (isNew) {
        c.exec(QStringLiteral("INSERT INTO tabScen (Id_obj, Id, Name, Opis, Risk) VALUES (?, ?, ?, ?, ?)"),
               {int(obj), int(id), entry.name, opis, risk});
    } else {
        // A zero count means the row vanished after the checks; throwing keeps indicator rows from
        // being written under a missing scenario.
        const int changed = c.exec(QStringLiteral("UPDATE tabScen SET Name=?, Opis=?, Risk=? WHERE Id_obj=? AND Id=?"),
                                   {entry.name, opis, risk, int(obj), int(id)});
        if (changed == 0)
            throw DbError(QStringLiteral("сценарий не найден"));
    }
    // Kinds 0..3 are copied from the entry and kind 4 is computed, so all five kinds go through
    // the one loop below.
    std::array<std::optional<double>, 5> values;
    std::copy(entry.indicators.begin(), entry.indicators.end(), values.begin());
    values[kSanitary] = sanitaryOf(entry);
    for (int kind = 0; kind < 5; ++kind) {
        // On a clean key, unticked kinds write nothing and ticked ones take one insert each,
        // skipping five deletes per scenario.
        if (!cleanKey)
            writeIndicator(c, obj, id, kind, values[size_t(kind)]);
        else if (const auto& v = values[size_t(kind)])
            insertIndicator(c, obj, id, kind, *v);
    }
}

void syncSanitary(Connection& c, qint16 obj, qint16 scen)
{
    // The stored values are read, not the entered ones, so after SetIndicator on kind 1 the light
    // count already stored still counts: light 5 stored, severe set to 2, kind 4 becomes 7.
    const auto severe = ReadIndicator(c, obj, scen, kSevere);
    const auto light = ReadIndicator(c, obj, scen, kLight);
    std::optional<double> sum;
    if (severe || light)
        sum = severe.value_or(0) + light.value_or(0);
    writeIndicator(c, obj, scen, kSanitary, sum);
}

} // namespace

QString EntryKindLabel(int kind)
{
    requireEnteredKind(kind);
    // Indexed by kind; requireEnteredKind keeps the index within 0..3.
    static const char* const labels[4] = {"гибель, чел.", "тяжелые поражения, чел.", "легкие поражения, чел.",
                                          "ущерб"};
    return QString::fromUtf8(labels[kind]);
}

std::optional<QString> CheckIndicatorValue(int kind, double value)
{
    requireEnteredKind(kind);
    // The negated comparisons refuse NaN as well.
    if (kind == 3) {
        // Damage may be fractional (2.5 passes), while people counts must be whole (2.5 is refused
        // below).
        if (!(value >= 0 && value <= kMaxDamage))
            return QStringLiteral("Ущерб должен быть числом от 0 до ") + QString::number(qint64(kMaxDamage)) +
                   QStringLiteral(" млн. руб.!");
        return std::nullopt;
    }
    if (!(value >= 0 && value <= kMaxPeople && value == std::floor(value)))
        return QStringLiteral("Число людей (") + EntryKindLabel(kind) +
               QStringLiteral(") должно быть целым числом от 0 до ") + QString::number(qint64(kMaxPeople)) +
               QStringLiteral("!");
    return std::nullopt;
}

std::optional<EntryProblem> ValidateScenarioEntry(const ScenarioEntry& entry)
{
    // Trimmed only for this test: a name of spaces alone is refused, but a stored name keeps its
    // spaces as typed.
    if (entry.name.trimmed().isEmpty())
        return EntryProblem{EntryProblem::Name, -1, QStringLiteral("Не введен классификационный номер сценария!")};
    if (entry.name.size() > kMaxNameLength)
        return EntryProblem{
            EntryProblem::Name, -1,
            QStringLiteral("Классификационный номер сценария длиннее %1 символов! Сократите его.").arg(kMaxNameLength)};
    if (entry.title.size() > kMaxTitleLength)
        return EntryProblem{
            EntryProblem::Title, -1,
            QStringLiteral("Название сценария длиннее %1 символов! Сократите его.").arg(kMaxTitleLength)};
    // Only the lower bound is relaxed by the relative slack. writeEntry then clamps, so a value a
    // hair below kMinFrequency is stored as kMinFrequency itself.
    if (!(entry.risk >= kMinFrequency * (1 - kRoundingSlack) && entry.risk <= kMaxFrequency))
        return EntryProblem{EntryProblem::Frequency, -1,
                            QStringLiteral("Частота события должна быть от ") + FormatRiskValue(kMinFrequency) +
                                QStringLiteral(" до ") + QString::number(qint64(kMaxFrequency)) +
                                QStringLiteral(" событий в год!")};
    if (entry.errorFactor)
        if (auto message = CheckErrorFactor(*entry.errorFactor))
            return EntryProblem{EntryProblem::ErrorFactor, -1, *message};
    // Only ticked kinds are checked; the first failing kind is returned with its index for the
    // window to point at.
    for (int kind = 0; kind < 4; ++kind) {
        if (const auto& v = entry.indicators[size_t(kind)]) {
            if (auto message = CheckIndicatorValue(kind, *v))
                return EntryProblem{EntryProblem::Indicator, kind, *message};
        }
    }
    return std::nullopt;
}

std::optional<double> ReadIndicator(Connection& c, qint16 objectId, qint16 scenarioId, int kind)
{
    const auto rows = c.select(QStringLiteral("select * from tabRisk where Id_obj=? and id_scen=? and id_por=?"),
                               {int(objectId), int(scenarioId), kind});
    // Where older data holds several rows of one key, only the first row the select returns is
    // used.
    if (rows.isEmpty())
        return std::nullopt;
    return FieldDouble(rows.first(), "Number");
}

QVector<ScenarioRecord> ListScenarios(const Connection& c, qint16 objectId)
{
    QVector<ScenarioRecord> out;
    // The order follows the database's comparison of names.
    for (const QSqlRecord& r : c.select(QStringLiteral("select * from tabScen where Id_obj=? order by Name asc"),
                                        {int(objectId)}))
        out.append(ScenarioRecordOf(r));
    return out;
}

QStringList ListPeopleCounts(const Connection& c)
{
    QStringList out;
    for (const QSqlRecord& r : c.select(QStringLiteral("select * from tabNumber order by name asc")))
        out.append(FieldText(r, "Name"));
    return out;
}

std::optional<ScenarioRecord> FindScenario(Connection& c, qint16 objectId, qint16 scenarioId)
{
    const auto rows = c.select("select * from tabScen where Id_Obj =" + key(objectId) + " and Id=" + key(scenarioId));
    if (rows.isEmpty())
        return std::nullopt;
    return ScenarioRecordOf(rows.first());
}

std::optional<ScenarioSnapshot> ReadScenarioSnapshot(Connection& c, qint16 objectId, qint16 scenarioId)
{
    const std::optional<ScenarioRecord> row = FindScenario(c, objectId, scenarioId);
    if (!row)
        return std::nullopt;
    ScenarioSnapshot s{*row, {}};
    for (int kind = 0; kind < 4; ++kind)
        s.indicators[size_t(kind)] = ReadIndicator(c, objectId, scenarioId, kind);
    s.errorFactor = ReadErrorFactor(c, objectId, scenarioId);
    return s;
}

std::optional<ScenarioRecord> FindScenarioByName(Connection& c, qint16 objectId, const QString& name)
{
    const auto rows =
        c.select("select * from tabScen where Id_obj=" + key(objectId) + " and Name='" + SqlQuote(name) + "'");
    if (rows.isEmpty())
        return std::nullopt;
    return ScenarioRecordOf(rows.first());
}

// An exceptScenarioId of 0 excludes nothing, since keys start at 1. Renaming scenario 5 to its own
// name finds only row 5 and returns false.
bool ScenarioNameTaken(Connection& c, qint16 objectId, const QString& name, qint16 exceptScenarioId)
{
    const auto rows =
        c.select("select * from tabScen where Id_obj=" + key(objectId) + " and Name='" + SqlQuote(name) + "'");
    for (const QSqlRecord& r : rows) {
        if (FieldInt16(r, "Id") != exceptScenarioId)
            return true;
    }
    return false;
}

qint16 FreeScenarioId(Connection& c, qint16 objectId)
{
    QSet<int> used;
    for (const QSqlRecord& r : c.select("select * from tabScen where Id_obj=" + key(objectId)))
        used.insert(FieldInt16(r, "Id"));
    // A linear search over 1..32767: with keys {1, 2, 4} used, 3 is returned.
    for (int n = 1; n <= 32767; ++n) {
        if (!used.contains(n))
            return qint16(n);
    }
    // 0 means the object has no free key; both callers throw on it.
    return 0;
}

namespace {

qint16 saveScenarioOnce(Connection& c, qint16 objectId, qint16 scenarioId, const ScenarioEntry& entry,
                        const std::optional<ScenarioSnapshot>& asRead)
{
    Transaction t(c);
    RequireObject(c, objectId);
    // A scenarioId of 0 means a new scenario, with no snapshot to compare.
    if (scenarioId != 0)
        requireSnapshot(c, objectId, scenarioId, asRead);
    if (ScenarioNameTaken(c, objectId, entry.name, scenarioId))
        return 0;
    qint16 id = scenarioId;
    if (id == 0) {
        // The key is chosen inside the transaction, after the checks, so it reflects rows
        // committed by other instances up to this point.
        id = FreeScenarioId(c, objectId);
        if (id == 0)
            throw DbError(QStringLiteral("у объекта нет свободного номера сценария"));
        RunKeyHook();
    }
    writeEntry(c, objectId, id, scenarioId == 0, entry);
    // A new scenario's key may have held a factor left by a change outside the program.
    if (entry.errorFactor || scenarioId == 0)
        WriteErrorFactors(c, objectId, {{id, entry.errorFactor.value_or(kMinErrorFactor)}});
    // Runs after the rows are written, so a scenario that an event tree feeds gets the tree's
    // frequency back over the typed one.
    ApplyTreeFrequencies(c, objectId);
    t.commit();
    return id;
}

} // namespace

qint16 SaveScenario(Connection& c, qint16 objectId, qint16 scenarioId, const ScenarioEntry& entry,
                    const std::optional<ScenarioSnapshot>& asRead)
{
    // The entry is validated once, outside any transaction, so a refused entry never opens one.
    if (const auto problem = ValidateScenarioEntry(entry))
        throw std::invalid_argument(problem->message.toStdString());
    // Each attempt calls saveScenarioOnce afresh, so the checks and the key choice are redone
    // inside a new transaction.
    return RetryOnKeyTaken([&] { return saveScenarioOnce(c, objectId, scenarioId, entry, asRead); });
}

double DamageMillions(double typed, bool thousandRoubles)
{
    // For thousand roubles, 2500.5 rounds half to even to 2500 and gives 2.5 million; 3.5 rounds
    // to 4 and gives 0.004.
    return thousandRoubles ? RoundHalfEven(typed) / 1000 : RoundHalfEven(typed * 1000) / 1000;
}

SaveScenariosOutcome SaveScenarios(Connection& c, qint16 objectId, const QVector<ScenarioEntry>& entries,
                                   bool replaceExisting)
{
    Transaction t(c);
    // All entries go through one commit: a throw anywhere in WriteScenarios means nothing is
    // committed.
    const SaveScenariosOutcome outcome = WriteScenarios(c, objectId, entries, replaceExisting);
    t.commit();
    return outcome;
}

SaveScenariosOutcome WriteScenarios(Connection& c, qint16 objectId, const QVector<ScenarioEntry>& entries,
                                    bool replaceExisting)
{
    QHash<QString, qint16> byName; // case-folded, as the database compares names
    // Every entry is validated, and duplicates are looked for, before the first write, so a bad
    // entry anywhere throws with nothing written.
    for (const ScenarioEntry& e : entries) {
        if (const auto problem = ValidateScenarioEntry(e))
            throw std::invalid_argument(problem->message.toStdString());
        if (byName.contains(e.name.toCaseFolded()))
            throw std::invalid_argument("two entries share a classification number");
        byName.insert(e.name.toCaseFolded(), 0);
    }
    RequireObject(c, objectId);
    // Indicator rows left without their scenario would join a new scenario that gets their key; with them gone
    // the new scenarios need no delete per row, which on a table without index is a scan each.
    c.exec(QStringLiteral("DELETE FROM tabRisk WHERE Id_obj=? AND Id_scen NOT IN (SELECT Id FROM tabScen WHERE Id_obj=?)"),
           {int(objectId), int(objectId)});
    DeleteOrphanErrorFactors(c, objectId);
    QHash<qint16, double> factors;
    QHash<QString, qint16> stored;
    QSet<int> used;
    // The object's keys and names are read once; new keys are then recorded in used as they are
    // taken.
    for (const QSqlRecord& r : c.select("select * from tabScen where Id_obj=" + key(objectId))) {
        used.insert(FieldInt16(r, "Id"));
        stored.insert(FieldText(r, "Name").toCaseFolded(), FieldInt16(r, "Id"));
    }
    SaveScenariosOutcome outcome;
    // next persists across entries, so keys are handed out in ascending order without rescanning:
    // with {1, 3} used, two new entries get 2 and then 4.
    int next = 1;
    for (const ScenarioEntry& e : entries) {
        if (const auto existing = stored.constFind(e.name.toCaseFolded()); existing != stored.constEnd()) {
            if (!replaceExisting) {
                ++outcome.skipped;
                continue;
            }
            // A replaced scenario keeps its key and goes through the full delete-then-insert path,
            // since its old rows exist.
            writeEntry(c, objectId, *existing, false, e);
            // A replaced entry without a factor leaves the stored factor untouched.
            if (e.errorFactor)
                factors.insert(*existing, *e.errorFactor);
            ++outcome.replaced;
            continue;
        }
        while (next <= 32767 && used.contains(next))
            ++next;
        if (next > 32767)
            throw DbError(QStringLiteral("у объекта нет свободного номера сценария"));
        used.insert(next);
        // cleanKey holds because orphan indicator rows of the object were deleted above and this
        // key was free of scenarios.
        writeEntry(c, objectId, qint16(next), true, e, true);
        // The key holds no factor since the orphans went: only a factor above 1 needs writing.
        if (e.errorFactor && *e.errorFactor != kMinErrorFactor)
            factors.insert(qint16(next), *e.errorFactor);
        ++outcome.added;
    }
    // All collected factors are written in one call, after every entry.
    WriteErrorFactors(c, objectId, factors);
    // A replaced scenario that an event tree gives its frequency keeps that frequency.
    ApplyTreeFrequencies(c, objectId);
    return outcome;
}

void SetIndicator(Connection& c, qint16 objectId, qint16 scenarioId, int kind, double value,
                  const std::optional<ShownIndicator>& shown)
{
    // The value is checked before the transaction, which also refuses kind 4.
    if (const auto problem = CheckIndicatorValue(kind, value))
        throw std::invalid_argument(problem->toStdString());
    Transaction t(c);
    requireShown(c, objectId, scenarioId, kind, shown);
    writeIndicator(c, objectId, scenarioId, kind, value);
    // Kind 4 is recomputed from the stored rows after the write, inside the same transaction.
    if (kind == kSevere || kind == kLight)
        syncSanitary(c, objectId, scenarioId);
    t.commit();
}

void ClearIndicator(Connection& c, qint16 objectId, qint16 scenarioId, int kind,
                    const std::optional<ShownIndicator>& shown)
{
    requireEnteredKind(kind);
    Transaction t(c);
    requireShown(c, objectId, scenarioId, kind, shown);
    writeIndicator(c, objectId, scenarioId, kind, std::nullopt);
    if (kind == kSevere || kind == kLight) {
        // The other injury kind alone now makes up the sanitary losses; 0 people means no row.
        const auto other = ReadIndicator(c, objectId, scenarioId, kind == kSevere ? kLight : kSevere);
        // Unlike syncSanitary, the remaining count is rounded: clearing severe with light 2.4
        // stored leaves kind 4 at 2; with light absent, or rounding to 0, the kind-4 row is
        // deleted.
        const double s = other ? RoundHalfEven(*other) : 0;
        writeIndicator(c, objectId, scenarioId, kSanitary, s != 0 ? std::optional<double>(s) : std::nullopt);
    }
    t.commit();
}

namespace {

// The rows of the kind whose scenario exists are the shown ones: the same scenarios, each shown number still
// stored. Extra rows of a shown scenario (older data may hold several) do not count as a change.
bool kindAsShown(Connection& c, qint16 obj, int kind, const QVector<ShownKindRow>& shown)
{
    QSet<int> scenarios;
    // Only rows whose scenario still exists are compared, so orphan rows neither match nor break
    // the check.
    for (const QSqlRecord& r : c.select("select Id from tabScen where Id_obj=" + key(obj)))
        scenarios.insert(FieldInt16(r, "Id"));
    QSet<int> storedIds;
    QSet<QPair<int, double>> stored;
    for (const QSqlRecord& r :
         c.select("select * from tabRisk where Id_obj=" + key(obj) + " and Id_por=" + QString::number(kind))) {
        const int scen = FieldInt16(r, "Id_scen");
        if (!scenarios.contains(scen))
            continue;
        storedIds.insert(scen);
        stored.insert({scen, FieldDouble(r, "Number")});
    }
    QSet<int> shownIds;
    for (const ShownKindRow& row : shown) {
        shownIds.insert(row.scenarioId);
        // Exact comparison: any shown number no longer stored for its scenario counts as a change.
        if (!stored.contains({row.scenarioId, row.number}))
            return false;
    }
    // A scenario that has gained a row of this kind since the window listed them is in storedIds
    // but not in shownIds, and fails here.
    return shownIds == storedIds;
}

} // namespace

void ClearKind(Connection& c, qint16 objectId, int kind, const std::optional<QVector<ShownKindRow>>& shown)
{
    requireEnteredKind(kind);
    Transaction t(c);
    RequireObject(c, objectId);
    if (shown && !kindAsShown(c, objectId, kind, *shown))
        throw DbError(DbFailure::ScenarioChanged, QStringLiteral("показатели вида %1 изменены").arg(kind));
    // Orphan rows of the kind are removed too; kind 4 is untouched because requireEnteredKind
    // refuses it.
    c.exec(QStringLiteral("DELETE FROM tabRisk WHERE Id_obj=? AND Id_por=?"), {int(objectId), kind});
    t.commit();
}

void DeleteScenario(Connection& c, qint16 objectId, qint16 scenarioId,
                    const std::optional<ScenarioSnapshot>& asRead)
{
    Transaction t(c);
    // requireSnapshot also throws ScenarioGone when the row no longer exists, so no separate
    // existence check is needed.
    requireSnapshot(c, objectId, scenarioId, asRead);
    c.exec(QStringLiteral("DELETE FROM tabScen WHERE Id_obj=? AND Id=?"), {int(objectId), int(scenarioId)});
    // All indicator rows of the key go, kind 4 included, so a later scenario given this key starts
    // with none.
    c.exec(QStringLiteral("DELETE FROM tabRisk WHERE Id_obj=? AND Id_scen=?"), {int(objectId), int(scenarioId)});
    DeleteScenarioErrorFactor(c, objectId, scenarioId);
    // An event tree's outcome that gave it its frequency stays, without a scenario.
    UnlinkScenario(c, objectId, scenarioId);
    t.commit();
}

} // namespace zarnel
