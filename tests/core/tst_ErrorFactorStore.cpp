// Error factors of the scenarios: a table beside the five made when a factor first needs it, written in the
// scenario's own transaction, going with the scenario and the object, copied with the object, and read by
// classification number for the uncertainty bands.

#include "TestHome.h"
#include "core/ErrorFactorStore.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ScenarioStore.h"
#include "risk/Build.h"
#include "risk/Uncertainty.h"

#include <QTest>

#include <cmath>

using namespace zarnel;
using testing::dumpTable;

namespace {

// "object/scenario=factor" per row, sorted; nothing while the table does not exist.
QStringList factorRows()
{
    // Uses a Connection of its own, so it reads what other connections have committed.
    Connection c;
    // The existence check comes first because the table is missing until a factor above 1 has been
    // saved.
    if (!ErrorFactorTableExists(c))
        return {};
    QStringList rows;
    for (const QSqlRecord& r : c.select(QStringLiteral("SELECT Id_obj, Id_scen, Faktor FROM tabFaktor")))
        rows << QStringLiteral("%1/%2=%3")
                    .arg(FieldInt16(r, "Id_obj"))
                    .arg(FieldInt16(r, "Id_scen"))
                    .arg(PlainNumber(FieldDouble(r, "Faktor")));
    // Sorting makes the comparisons independent of the order in which SELECT returns the rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList scenarioRows()
{
    // Both tables are dumped together so that a failed save can be compared with the state before
    // it.
    return dumpTable(QStringLiteral("tabScen")) + dumpTable(QStringLiteral("tabRisk"));
}

// A scenario entry with the first indicator set to 5 and the given factor. For example,
// entry("С3", 3.0) saves risk 1e-4 with factor 3.
ScenarioEntry entry(const QString& name, std::optional<double> errorFactor, double risk = 1e-4)
{
    ScenarioEntry e;
    e.name = name;
    e.risk = risk;
    // bandsTakeTheStoredFactors raises this value to 50 on one entry, so its scenarios have 5 and
    // 50 in the first indicator.
    e.indicators[0] = 5;
    e.errorFactor = errorFactor;
    return e;
}

// -1 in a table of cases: no factor given.
std::optional<double> given(double v)
{
    // For example, given(-1.0) is nullopt and given(3.0) is 3.
    return v < 0 ? std::nullopt : std::optional<double>(v);
}

// The statement prefix that the hook refuses. A null pointer lets every statement through.
const char* g_failOn = nullptr;
// Exec hook that throws DbError for each statement starting with g_failOn. It imitates a write
// failing in the middle of a save's transaction.
void failOnStatement(const QString& sql)
{
    if (g_failOn && sql.startsWith(QLatin1String(g_failOn)))
        throw DbError(QStringLiteral("сбой записи"), sql);
}

} // namespace

class tst_ErrorFactorStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    void cleanup()
    {
        // The hook and the prefix are cleared before the home goes, so a test that failed midway
        // leaves no hook behind for the next one.
        SetExecHook(nullptr);
        g_failOn = nullptr;
        m_home.reset();
    }

    void tableIsMadeWhenAFactorFirstNeedsIt()
    {
        const qint16 obj = testing::object("Склад").scenario("С1", 1e-4).kills(1).id();
        Connection c;
        QVERIFY(!ErrorFactorTableExists(c));
        // Without the table a factor reads as 1 and the set of factors is empty.
        QCOMPARE(ReadErrorFactor(c, obj, 1), 1.0);
        QVERIFY(ReadErrorFactors(c, obj).isEmpty());
        // Exact frequencies need no table.
        QCOMPARE(SaveScenario(c, obj, 0, entry("С2", 1.0)), qint16(2));
        QCOMPARE(SaveScenario(c, obj, 1, entry("С1", std::nullopt)), qint16(1));
        QVERIFY(!ErrorFactorTableExists(c));

        // The first factor above 1 makes the table, holding the single row obj/3=3.
        QCOMPARE(SaveScenario(c, obj, 0, entry("С3", 3.0)), qint16(3));
        QVERIFY(ErrorFactorTableExists(c));
        QCOMPARE(factorRows(), QStringList{QStringLiteral("%1/3=3").arg(obj)});
        // The remaining checks need the server's foreign keys. On SQLite the test ends here.
        if (!testing::onServer())
            return;
        // The server's keys: a factor goes with its scenario whoever deletes it, and none lives without one.
        c.exec(QStringLiteral("DELETE FROM tabScen WHERE Id_obj=? AND Id=3"), {int(obj)});
        QCOMPARE(factorRows(), QStringList());
        // A factor for scenario 9, which does not exist, must be refused by the server.
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(QStringLiteral("INSERT INTO tabFaktor (Id_obj, Id_scen, Faktor) "
                                                                "VALUES (?, 9, 2)"),
                                                 {int(obj)}));
    }

    // Each row gives the factor on create, the factor on the later change, and the factor stored
    // after the change.
    void savedFactorReadsBack_data()
    {
        QTest::addColumn<double>("first");  // the new scenario's factor, -1: none given
        QTest::addColumn<double>("second"); // the change's factor, -1: none given
        QTest::addColumn<double>("stored"); // after the change
        QTest::newRow("exact, no row") << 1.0 << -1.0 << 1.0;
        QTest::newRow("none given on a change keeps 3") << 3.0 << -1.0 << 3.0;
        // An explicit 1 deletes the row that 3 made. No factor on a change, as in the row above,
        // keeps the stored value.
        QTest::newRow("1 removes 3") << 3.0 << 1.0 << 1.0;
        QTest::newRow("1000 to 1,5") << 1000.0 << 1.5 << 1.5;
        QTest::newRow("none given for a new one is 1, then 10") << -1.0 << 10.0 << 10.0;
    }
    void savedFactorReadsBack()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, stored);
        const qint16 obj = testing::object("Склад").id();
        Connection c;
        // The stored value is read three ways: as ReadErrorFactor, as the snapshot field, and
        // through ReadErrorFactors.
        const qint16 id = SaveScenario(c, obj, 0, entry("С-1", given(first)));
        const std::optional<ScenarioSnapshot> read = ReadScenarioSnapshot(c, obj, id);
        QCOMPARE(read->errorFactor, given(first).value_or(1.0));
        QCOMPARE(ReadErrorFactor(c, obj, id), read->errorFactor);

        // Passing the snapshot read after the create tells the store nothing has changed since.
        // The save keeps the id and writes the change at risk 2e-4.
        QCOMPARE(SaveScenario(c, obj, id, entry("С-1", given(second), 2e-4), read), id);
        QCOMPARE(ReadErrorFactor(c, obj, id), stored);
        QCOMPARE(ReadScenarioSnapshot(c, obj, id)->errorFactor, stored);
        QHash<QString, double> expected;
        // ReadErrorFactors lists only factors above 1, keyed by scenario name. For example, the
        // row "1000 to 1,5" expects {С-1: 1.5}.
        if (stored > 1)
            expected.insert(QStringLiteral("С-1"), stored);
        QCOMPARE(ReadErrorFactors(c, obj), expected);
        QCOMPARE(factorRows().size(), stored > 1 ? 1 : 0);
    }

    // A stale snapshot: read while the factor is 3, then another save sets 5. The save carrying
    // the stale snapshot must throw ScenarioChanged and leave 5 in place.
    void factorChangedElsewhereIsAConflict()
    {
        const qint16 obj = testing::object("Склад").id();
        Connection c;
        const qint16 id = SaveScenario(c, obj, 0, entry("С1", 3.0));
        const std::optional<ScenarioSnapshot> read = ReadScenarioSnapshot(c, obj, id);
        // Saved without a snapshot, this stands for another user's change.
        SaveScenario(c, obj, id, entry("С1", 5.0));
        try {
            SaveScenario(c, obj, id, entry("С1", 2.0), read);
            QFAIL("the save over another user's factor went through");
        } catch (const DbError& e) {
            QCOMPARE(e.cause, DbFailure::ScenarioChanged);
        }
        QCOMPARE(ReadErrorFactor(c, obj, id), 5.0);
    }

    void failedSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("tableThere");
        QTest::addColumn<bool>("many"); // SaveScenarios, as an import stores
        QTest::newRow("editor, table to be made") << false << false;
        QTest::newRow("editor, table there") << true << false;
        QTest::newRow("import, table to be made") << false << true;
        QTest::newRow("import, table there") << true << true;
    }
    // The hook fails every insert into tabFaktor. The scenario rows, whether the table exists and
    // the factor rows must then all equal their state before, so the scenario writes and any table
    // creation are undone together.
    void failedSaveWritesNothing()
    {
        QFETCH(bool, tableThere);
        QFETCH(bool, many);
        const qint16 obj = testing::object("Склад").scenario("С1", 1e-4).kills(1).id();
        Connection c;
        // Saving С0 with 2.0 makes the table in advance for the "table there" rows.
        if (tableThere)
            SaveScenario(c, obj, 0, entry("С0", 2.0));
        const QStringList before = scenarioRows();
        const QStringList factorsBefore = factorRows();
        g_failOn = "INSERT INTO tabFaktor";
        SetExecHook(failOnStatement);
        if (many)
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     SaveScenarios(c, obj, {entry("С1", 4.0), entry("С2", std::nullopt)}, true));
        else
            QVERIFY_THROWS_EXCEPTION(DbError, SaveScenario(c, obj, 1, entry("С1", 4.0, 3e-4)));
        SetExecHook(nullptr);
        QCOMPARE(scenarioRows(), before);
        QCOMPARE(ErrorFactorTableExists(c), tableThere);
        QCOMPARE(factorRows(), factorsBefore);
    }

    // An import without the column keeps the stored factors; with it, an empty cell (1) removes one.
    void importSetsOrKeepsFactors()
    {
        const qint16 obj = testing::object("Склад").scenario("С1", 1e-4).scenario("С2", 1e-4).id();
        Connection c;
        SaveScenarios(c, obj, {entry("С1", 4.0), entry("С2", 4.0)}, true);
        // The expected rows below hold nothing for scenario 4 after С4 is imported with no factor,
        // so this stray 7 must not survive the import.
        if (!testing::onServer()) // a factor left behind by a scenario deleted outside the program
            c.exec(QStringLiteral("INSERT INTO tabFaktor (Id_obj, Id_scen, Faktor) VALUES (?, 4, 7)"), {int(obj)});
        // С1 without a factor keeps its 4, С2 with 1 loses its 4, С3 is added with 2, and С4 is
        // added exact.
        const SaveScenariosOutcome saved = SaveScenarios(
            c, obj, {entry("С1", std::nullopt), entry("С2", 1.0), entry("С3", 2.0), entry("С4", std::nullopt)}, true);
        // Replaced counts the names already stored (С1, С2); added counts the new ones (С3, С4).
        QCOMPARE(saved.replaced, 2);
        QCOMPARE(saved.added, 2);
        QCOMPARE(ReadErrorFactors(c, obj), (QHash<QString, double>{{QStringLiteral("С1"), 4.0}, {"С3", 2.0}}));
        QCOMPARE(factorRows(), (QStringList{QStringLiteral("%1/1=4").arg(obj), QStringLiteral("%1/3=2").arg(obj)}));
    }

    void factorsGoWithScenarioAndObjectAndAreCopied()
    {
        const qint16 a = testing::object("Склад").id();
        const qint16 b = testing::object("Цех").id();
        Connection c;
        SaveScenarios(c, a, {entry("С1", 3.0), entry("С2", 10.0), entry("С3", std::nullopt)}, true);
        SaveScenarios(c, b, {entry("С1", 2.0)}, true);
        // The copy must take only the factors above 1. С3 was saved exact, so two entries are
        // expected.
        const NewObject copy = CopyObject(c, a, QStringLiteral("Склад (вариант)"), 0);
        QVERIFY(copy);
        const QHash<QString, double> copied{{QStringLiteral("С1"), 3.0}, {QStringLiteral("С2"), 10.0}};
        QCOMPARE(ReadErrorFactors(c, copy.id), copied);

        DeleteScenario(c, a, FindScenarioByName(c, a, QStringLiteral("С1"))->id);
        QCOMPARE(ReadErrorFactors(c, a), (QHash<QString, double>{{QStringLiteral("С2"), 10.0}}));
        // A new scenario under the freed key starts exact.
        QCOMPARE(SaveScenario(c, a, 0, entry("С9", std::nullopt)), qint16(1));
        QCOMPARE(ReadErrorFactor(c, a, 1), 1.0);

        // Deleting object a removes its factor rows, while the copy and object b keep theirs.
        DeleteObject(c, a);
        QCOMPARE(factorRows().filter(QRegularExpression(QStringLiteral("^%1/").arg(a))), QStringList());
        QCOMPARE(ReadErrorFactors(c, copy.id), copied);
        QCOMPARE(ReadErrorFactors(c, b), (QHash<QString, double>{{QStringLiteral("С1"), 2.0}}));
    }

    // The factors as the bands take them: the exact mean of F(N >= 5) of the two scenarios of the example.
    void bandsTakeTheStoredFactors()
    {
        const qint16 obj = testing::object("Склад", 100).id();
        Connection c;
        ScenarioEntry small = entry("С-малый", 3.0, 1e-4);
        ScenarioEntry large = entry("С-крупный", 10.0, 1e-6);
        large.indicators[0] = 50;
        SaveScenarios(c, obj, {small, large}, true);
        const BuildResult build = BuildAll(c, obj, {true, false, false, false}, 100);
        QVERIFY(build.ok);
        const std::optional<UncertaintyResult> bands =
            ComputeUncertainty(build, ReadErrorFactors(c, obj), {kMinUncertaintySamples, kDefaultUncertaintySeed});
        QVERIFY(bands && bands->uncertain);
        const KindBand& fatalities = bands->kinds[0];
        QCOMPARE(fatalities.points.size(), 2);
        // Both scenarios have at least 5 in the first indicator, so the exact F(N >= 5) is 1e-4 +
        // 1e-6 = 1.01e-4. The band's mean is expected at 1.27652e-4, within 1e-5.
        QCOMPARE(fatalities.points[0].value, 5.0);
        QVERIFY(testing::fuzzyEqual(fatalities.points[0].mean, 1.27652e-4, 1e-5));
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
};

QTEST_GUILESS_MAIN(tst_ErrorFactorStore)
#include "tst_ErrorFactorStore.moc"
