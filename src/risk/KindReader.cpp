/*
 * Reads a kind's indicator rows from tabRisk and the scenario each row names from tabScen, in two
 * ways behind the KindReader interface. StatementReader runs one statement per request and one
 * more per indicator row to fetch its scenario. BatchedReader looks scenarios up in a
 * ScenarioCache read once for the object, and answers the at-least and exactly requests from one
 * ascending read that it repeats only for a smaller threshold. MakeKindReader picks one reader by
 * ReadMode, and the Statement functions build the SQL texts both readers use.
 */
#include "risk/KindReader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>

namespace zarnel {

namespace {

QString Obj(qint16 id)
{
    return QString::number(id);
}

// Runs a SELECT forward only and hands each row to f; throws DbError.
template <typename F> void ForEachRow(Connection& c, const QString& sql, F&& f)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    // A failed statement throws with its text attached; rows are handed over one at a time and
    // never stored.
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError(), sql);
    while (q.next())
        f(q);
}

int Column(const QSqlQuery& q, const char* name)
{
    return q.record().indexOf(QString::fromLatin1(name)); // case-insensitive, like the statements' own names
}

qint16 ScenarioKey(const QVariant& v)
{
    // The id is truncated to qint16, the key type of the cache and of the statements.
    return qint16(v.toInt());
}

// The number a database reads from an SQL number text (digits, a dot, perhaps a sign and an exponent).
double ParseSqlNumber(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    double value = 0;
    // Text that from_chars cannot parse leaves value at 0.
    std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    return value;
}

void AppendName(QString& list, const QString& name)
{
    if (!list.isEmpty())
        list += QStringLiteral(", ");
    list += name;
}

class BatchedReader final : public KindReader {
public:
    BatchedReader(Connection& c, qint16 objectId, int kind, std::shared_ptr<const ScenarioCache> cache)
        : m_c(c), m_obj(objectId), m_kind(kind), m_cache(std::move(cache))
    {
        // Without a shared cache, the reader reads the object's scenarios itself.
        if (!m_cache)
            m_cache = std::make_shared<ScenarioCache>(c, objectId);
    }

    QVector<IndicatorRow> descending() override
    {
        QVector<IndicatorRow> rows;
        int scen = -1, number = -1;
        ForEachRow(m_c, DescendingStatement(m_obj, m_kind), [&](QSqlQuery& q) {
            // Column indices are looked up on the first row only and reused for the rest.
            if (scen < 0) {
                scen = Column(q, "id_scen");
                number = Column(q, "Number");
            }
            // Rows with a null Number, and rows whose scenario is not in the cache, are left out,
            // as StatementReader does.
            if (q.isNull(number))
                return;
            const ScenarioRow* s = m_cache->find(ScenarioKey(q.value(scen)));
            if (s)
                rows.append({q.value(number).toDouble(), *s});
        });
        // Kept to size the buffers of a later load.
        m_expected = rows.size();
        return rows;
    }

    // The first call reads every row at or above the smallest threshold in ascending order; the lists of the
    // larger thresholds that follow are tails of it, as their own statements would return them.
    NameList atLeast(const QString& queryText) override
    {
        const double t = ParseSqlNumber(queryText);
        load(queryText, t);
        // Example: numbers 1, 3, 3, 7 loaded with names "A, B, C, D": threshold 3 finds index 1
        // and returns the list from B on; a threshold above 7 finds the end, and the extra last
        // offset gives an empty tail.
        const auto first = std::lower_bound(m_numbers.cbegin(), m_numbers.cend(), t);
        return {m_names, m_offsets[first - m_numbers.cbegin()]};
    }

    std::span<const ScenarioRow> exactly(const QString& queryText) override
    {
        const double t = ParseSqlNumber(queryText);
        load(queryText, t);
        const auto [from, to] = std::equal_range(m_numbers.cbegin(), m_numbers.cend(), t);
        // The span points into m_scenarios, so it holds only until a smaller threshold makes
        // load() read again.
        return std::span<const ScenarioRow>(m_scenarios.constData() + (from - m_numbers.cbegin()), to - from);
    }

private:
    void load(const QString& queryText, double threshold)
    {
        // Rows read for a threshold at or below this one already hold every row this one needs, so
        // ascending calls cost a single statement.
        if (m_loaded && threshold >= m_threshold)
            return;
        m_loaded = true;
        m_threshold = threshold;
        m_numbers.clear();
        m_scenarios.clear();
        m_offsets.clear();
        m_names.clear();
        // As many rows as the descending statement gave, when it ran first; names of about six characters.
        m_numbers.reserve(m_expected);
        m_scenarios.reserve(m_expected);
        m_offsets.reserve(m_expected + 1);
        m_names.reserve(m_expected * 8);
        int scen = -1, number = -1;
        ForEachRow(m_c, AtLeastStatement(m_obj, m_kind, queryText), [&](QSqlQuery& q) {
            if (scen < 0) {
                scen = Column(q, "id_scen");
                number = Column(q, "Number");
            }
            const ScenarioRow* s = m_cache->find(ScenarioKey(q.value(scen)));
            if (!s)
                return;
            // The separator goes in before the offset is taken, so each offset points at a name
            // itself.
            if (!m_names.isEmpty())
                m_names += QStringLiteral(", ");
            m_offsets.append(m_names.size());
            m_names += s->name;
            m_numbers.append(q.value(number).toDouble());
            m_scenarios.append(*s);
        });
        // The closing offset is the full length, for a lower_bound that lands past the last
        // number.
        m_offsets.append(m_names.size());
    }

    Connection& m_c;
    qint16 m_obj;
    int m_kind;
    std::shared_ptr<const ScenarioCache> m_cache;
    bool m_loaded = false;
    double m_threshold = 0;
    qsizetype m_expected = 0;  // rows of the kind, once descending() ran
    QVector<double> m_numbers; // ascending, as the statement returned them
    QVector<ScenarioRow> m_scenarios;
    QVector<qsizetype> m_offsets; // where each name starts in m_names; one more at the end
    QString m_names;
};

class StatementReader final : public KindReader {
public:
    StatementReader(Connection& c, qint16 objectId, int kind) : m_c(c), m_obj(objectId), m_kind(kind) {}

    QVector<IndicatorRow> descending() override
    {
        QVector<IndicatorRow> rows;
        for (const QSqlRecord& r : m_c.select(DescendingStatement(m_obj, m_kind))) {
            // Rows with a null Number are skipped; each remaining row costs one more select to
            // fetch its scenario.
            if (r.isNull(QStringLiteral("Number")))
                continue;
            if (const auto s = scenario(r))
                rows.append({r.value(QStringLiteral("Number")).toDouble(), *s});
        }
        return rows;
    }

    NameList atLeast(const QString& queryText) override
    {
        QString list;
        for (const QSqlRecord& r : m_c.select(AtLeastStatement(m_obj, m_kind, queryText)))
            if (const auto s = scenario(r))
                AppendName(list, s->name);
        // The whole list is returned, starting at offset 0.
        return {list, 0};
    }

    std::span<const ScenarioRow> exactly(const QString& queryText) override
    {
        // The span points into m_exact and holds only until the next exactly call.
        m_exact.clear();
        for (const QSqlRecord& r : m_c.select(ExactlyStatement(m_obj, m_kind, queryText)))
            if (const auto s = scenario(r))
                m_exact.append(*s);
        return std::span<const ScenarioRow>(m_exact.constData(), m_exact.size());
    }

private:
    std::optional<ScenarioRow> scenario(const QSqlRecord& indicator) const
    {
        const auto rows = m_c.select(ScenarioStatement(m_obj, ScenarioKey(indicator.value(QStringLiteral("id_scen")))));
        // An id with no scenario row drops the indicator row; when there are several, the first is
        // taken.
        if (rows.isEmpty())
            return std::nullopt;
        // Opis is read as empty when the field is empty.
        return ScenarioRow{FieldText(rows.first(), "Name"), FieldDouble(rows.first(), "Risk"),
                           FieldIsEmpty(rows.first(), "Opis") ? QString() : FieldText(rows.first(), "Opis")};
    }

    Connection& m_c;
    qint16 m_obj;
    int m_kind;
    QVector<ScenarioRow> m_exact;
};

} // namespace

// There is one slot per qint16 key, indexed through quint16 so that negative ids land in the upper
// half; -1 marks a key with no row.
ScenarioCache::ScenarioCache(Connection& c, qint16 objectId) : m_index(0x10000, -1)
{
    int id = -1, name = -1, risk = -1, opis = -1;
    ForEachRow(c, QStringLiteral("select * from tabScen where Id_obj=") + Obj(objectId), [&](QSqlQuery& q) {
        if (id < 0) {
            id = Column(q, "Id");
            name = Column(q, "Name");
            risk = Column(q, "Risk");
            opis = Column(q, "Opis");
        }
        int& at = m_index[quint16(ScenarioKey(q.value(id)))];
        // A duplicate key answers with its first row, as the one-scenario statement reads it.
        if (at >= 0)
            return;
        at = int(m_rows.size());
        // A null Name or Opis becomes an empty string.
        m_rows.append(ScenarioRow{q.isNull(name) ? QString() : q.value(name).toString(), q.value(risk).toDouble(),
                                  q.isNull(opis) ? QString() : q.value(opis).toString()});
    });
}

std::unique_ptr<KindReader> MakeKindReader(ReadMode mode, Connection& c, qint16 objectId, int kind,
                                           std::shared_ptr<const ScenarioCache> cache)
{
    // The cache is handed only to the batched reader.
    if (mode == ReadMode::StatementByStatement)
        return std::make_unique<StatementReader>(c, objectId, kind);
    return std::make_unique<BatchedReader>(c, objectId, kind, std::move(cache));
}

QString DescendingStatement(qint16 objectId, int kind)
{
    // The table is indexed by kind, so kind must lie in 0..KindCount-1; the kind selects the rows'
    // Id_por.
    static const char* const clauses[KindCount] = {
        " and Id_por= 0 order by Number desc", " and Id_por= 1 order by Number desc",
        " and Id_por= 2 order by Number desc", " and Id_por=3 order by Number desc",
        " and Id_por= 4 order by Number desc"};
    return QStringLiteral("select * from  tabRisk where Id_obj=") + Obj(objectId) + QLatin1String(clauses[kind]);
}

QString ScenarioStatement(qint16 objectId, qint16 scenarioId)
{
    return QStringLiteral("select * from tabScen where Id_obj=") + Obj(objectId) + QStringLiteral(" and id=") +
           QString::number(scenarioId);
}

QString AtLeastStatement(qint16 objectId, int kind, const QString& queryText)
{
    static const char* const clauses[KindCount] = {
        " and  Id_por= 0 and Number>=", " and  Id_por=1 and Number>=", " and  Id_por=2 and Number>=",
        " and  Id_por=3 and Number>=", " and  Id_por=4  and Number>="};
    // queryText is inserted as it stands, so it must already be an SQL number text with a dot.
    return QStringLiteral("select * from  tabRisk where Id_obj=") + Obj(objectId) + QLatin1String(clauses[kind]) +
           queryText + QStringLiteral(" order by Number asc");
}

QString ExactlyStatement(qint16 objectId, int kind, const QString& queryText)
{
    static const char* const clauses[KindCount] = {
        " and  Id_por=0 and Number=", " and  Id_por=1 and Number=", " and  Id_por=2 and Number=",
        " and  Id_por=3 and Number=", " and  Id_por=4   and Number="};
    // All rows share the number, so the order among them is left to the database.
    return QStringLiteral("select * from  tabRisk where Id_obj=") + Obj(objectId) + QLatin1String(clauses[kind]) +
           queryText + QStringLiteral(" order by Number asc");
}

} // namespace zarnel
