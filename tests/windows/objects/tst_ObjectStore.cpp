/*
 * Tests the object store functions directly, with a new TestHome for each test: key allocation for
 * new objects, copying and deleting an object together with its tabScen and tabRisk rows, rollback
 * when a statement fails partway, name lookup, and parsing of the people count. init and cleanup
 * both clear the exec hook, so an injected failure never leaks into the next test. Faults come
 * from failingHook installed through SetExecHook, which throws DbError at a chosen matching
 * statement. allRows snapshots all three tables so that the states before and after can be
 * compared as a whole.
 */
#include "core/ObjectStore.h"
#include "core/TestHome.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace zarnel;
using testing::dumpTable;
using testing::object;

namespace {

// Fault injection: the n-th statement (from 1) whose text starts with g_failPrefix throws.
QString g_failPrefix;
// Decremented once for each matching statement, and the throw fires when it reaches zero, so the
// stored value is the 1-based position of the failing match; it stays at zero afterwards.
int g_failCountdown = 0;

void failingHook(const QString& sql)
{
    // The empty-prefix check keeps the hook inert when no prefix is set, since every statement
    // starts with the empty string and would otherwise count down.
    if (!g_failPrefix.isEmpty() && sql.startsWith(g_failPrefix) && --g_failCountdown == 0)
        throw DbError(QStringLiteral("injected failure"), sql);
}

QStringList allRows()
{
    // The "--" separators keep rows from different tables apart, so a row that moved between
    // tables cannot compare equal.
    return dumpTable("tabObjekt") + QStringList{"--"} + dumpTable("tabScen") + QStringList{"--"} + dumpTable("tabRisk");
}

// Two objects with scenarios; the source's scenario keys have a gap (1, 3) and titles null, empty and set.
qint16 sourceFixture()
{
    // The source is created first and Цех second, so a copy made afterwards receives key 3, as the
    // copy test expects.
    const qint16 src = object("Склад", 150).id();
    Connection c;
    const QString ins = "INSERT INTO tabScen (Id_obj, Id, Name, Opis, Risk) VALUES (?, ?, ?, ?, ?)";
    c.exec(ins, {src, 1, "С1", QVariant(), 1e-4});
    c.exec(ins, {src, 3, "С3", "", 2.5e-6});
    // 0.1 + 0.2 is not exactly 0.3 in binary, so an exact comparison after copying detects any
    // rounding of the stored double.
    c.exec(ins, {src, 4, "С4", "Пожар пролива", 0.1 + 0.2});
    const QString risk = "INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (?, ?, ?, ?)";
    c.exec(risk, {src, 1, 0, 3.0});
    // Fifteen significant digits show that the indicator value survives the copy without being
    // shortened.
    c.exec(risk, {src, 1, 3, 0.123456789012345});
    c.exec(risk, {src, 3, 1, 7.0});
    c.exec(risk, {src, 4, 4, 12.0});
    object("Цех", 20).scenario("Ц1", 1e-3).kills(1).damage(2);
    return src;
}

} // namespace

class tst_ObjectStore : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestHome> home;

private Q_SLOTS:
    void init()
    {
        home = std::make_unique<testing::TestHome>();
        g_failPrefix.clear();
        SetExecHook(nullptr);
    }
    void cleanup()
    {
        SetExecHook(nullptr);
        home.reset();
    }

    // Each row creates objects 1 to objects, deletes some and expects the lowest unused key; for
    // example 5 objects with 4 and 2 deleted leaves keys 1, 3 and 5, so the new key is 2.
    void newKeyIsSmallestFree_data()
    {
        QTest::addColumn<int>("objects");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty database") << 0 << QList<int>{} << 1;
        QTest::newRow("no gap") << 3 << QList<int>{} << 4;
        QTest::newRow("object 2 of 1..3 deleted") << 3 << QList<int>{2} << 2;
        QTest::newRow("object 1 deleted") << 3 << QList<int>{1} << 1;
        QTest::newRow("two gaps, smallest first") << 5 << QList<int>{4, 2} << 2;
    }
    void newKeyIsSmallestFree()
    {
        QFETCH(int, objects);
        QFETCH(QList<int>, deleted);
        QFETCH(int, expected);
        // Objects are numbered from 1 in creation order, which is what the expected keys in the
        // data rows assume.
        for (int i = 1; i <= objects; ++i)
            object(QStringLiteral("Объект %1").arg(i), i);
        Connection c;
        for (int id : deleted)
            DeleteObject(c, qint16(id));
        const NewObject made = CreateObject(c, "Новый", 5);
        QVERIFY(made);
        QCOMPARE(int(made.id), expected);
        QCOMPARE(testing::countRows(
                     QStringLiteral("select * from tabObjekt where Id=%1 and Name='Новый' and People=5").arg(expected)),
                 1);
    }

    void noKeyLeftIsRefusedAndWritesNothing()
    {
        {
            Connection c;
            // Fills every key from 1 to 32767 in one recursive statement; 32767 is the largest
            // qint16, the type of object keys here.
            c.exec("INSERT INTO tabObjekt (Id, Name, People) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                   "SELECT i + 1 FROM n WHERE i < 32767) SELECT i, 'О' || i, 1 FROM n");
        }
        Connection c;
        // With no free key, creating and copying both report NoKeyLeft, and the row count shows
        // that neither wrote a row.
        QVERIFY(!FreeObjectId(c));
        QCOMPARE(CreateObject(c, "Лишний", 1).outcome, NewObject::NoKeyLeft);
        QCOMPARE(CopyObject(c, 1, "Лишний", 1).outcome, NewObject::NoKeyLeft);
        QCOMPARE(testing::countRows("select * from tabObjekt"), 32767);
        QCOMPARE(testing::countRows("select * from tabObjekt where Name='Лишний'"), 0);
    }

    void copyKeepsScenarioKeysAndIndicators()
    {
        const qint16 src = sourceFixture();
        const QStringList before = allRows();
        Connection c;
        const NewObject copy = CopyObject(c, src, "Склад (копия)", 80);
        QVERIFY(copy);
        QCOMPARE(int(copy.id), 3);

        // Every source row reappears under the new key, nothing else changes.
        QStringList expected = before;
        expected << "3|Склад (копия)|80";
        // Source scenario rows are rekeyed to 3; an empty Opis dumps as two adjacent separators,
        // while the copy stores NULL, so the expectation rewrites "||" to the null marker.
        for (QString r : dumpTable("tabScen"))
            if (r.startsWith(QStringLiteral("%1|").arg(src)))
                expected << "3" + r.mid(r.indexOf('|')).replace("||", "|<null>|"); // empty title left unset
        for (const QString& r : dumpTable("tabRisk"))
            if (r.startsWith(QStringLiteral("%1|").arg(src)))
                expected << "3" + r.mid(r.indexOf('|'));
        const QStringList after = allRows();
        // The sizes match and every expected row is present, so no other row appeared or vanished.
        QCOMPARE(after.size(), expected.size());
        for (const QString& r : expected)
            QVERIFY2(after.contains(r), qPrintable(r));

        // Empty and missing titles both stay unset; values are copied bit for bit.
        const auto scen = c.select("select * from tabScen where Id_obj=3 order by Id");
        QCOMPARE(scen.size(), 3);
        QVERIFY(scen[0].isNull("Opis"));
        QVERIFY(scen[1].isNull("Opis"));
        QCOMPARE(FieldText(scen[2], "Opis"), QString("Пожар пролива"));
        // An exact compare against 0.1 + 0.2 proves the double was copied bit for bit.
        QCOMPARE(FieldDouble(scen[2], "Risk"), 0.1 + 0.2);
        const auto dmg = c.select("select * from tabRisk where Id_obj=3 and Id_por=3");
        QCOMPARE(dmg.size(), 1);
        QCOMPARE(FieldDouble(dmg[0], "Number"), 0.123456789012345);
    }

    void deleteRemovesOnlyTheObjectsRows()
    {
        const qint16 src = sourceFixture();
        Connection c;
        // Object 2's rows are captured before the delete so the comparison proves they survive
        // untouched.
        const QStringList otherScen = dumpTable("tabScen").filter(QRegularExpression("^2\\|"));
        const QStringList otherRisk = dumpTable("tabRisk").filter(QRegularExpression("^2\\|"));
        DeleteObject(c, src);
        QCOMPARE(dumpTable("tabObjekt"), QStringList{"2|Цех|20"});
        QCOMPARE(dumpTable("tabScen"), otherScen);
        QCOMPARE(dumpTable("tabRisk"), otherRisk);
    }

    // Each row chooses the operation, the statement prefix and which occurrence throws; for
    // example "INSERT INTO tabRisk" with 4 fails at the last of the source's four indicator rows.
    void failureHalfWayChangesNothing_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("failPrefix");
        QTest::addColumn<int>("nth");
        QTest::newRow("delete: at the scenarios") << false << "DELETE FROM tabScen" << 1;
        QTest::newRow("delete: at the indicators") << false << "DELETE FROM tabRisk" << 1;
        QTest::newRow("copy: at the second scenario") << true << "INSERT INTO tabScen" << 2;
        QTest::newRow("copy: at the first indicator") << true << "INSERT INTO tabRisk" << 1;
        QTest::newRow("copy: at the last indicator") << true << "INSERT INTO tabRisk" << 4;
    }
    void failureHalfWayChangesNothing()
    {
        QFETCH(bool, copy);
        QFETCH(QString, failPrefix);
        QFETCH(int, nth);
        const qint16 src = sourceFixture();
        const QStringList before = allRows();
        g_failPrefix = failPrefix;
        g_failCountdown = nth;
        SetExecHook(failingHook);
        {
            Connection c;
            // The void cast gives both branches of the conditional the same type so the macro can
            // run either call.
            QVERIFY_THROWS_EXCEPTION(DbError, copy ? void(CopyObject(c, src, "Копия", 1)) : DeleteObject(c, src));
        }
        // A countdown of zero proves the hook really threw at the chosen statement, not at some
        // earlier one.
        QCOMPARE(g_failCountdown, 0); // the failure did happen half-way
        SetExecHook(nullptr);
        // With the hook removed, the tables must equal the snapshot, so the partly done work was
        // rolled back.
        QCOMPARE(allRows(), before);
    }

    // Matching ignores letter case for Cyrillic, including Ё and ё, treats quotes as ordinary
    // characters and never accepts a prefix; the injection text must find nothing.
    void namesCompareAsTheDatabaseDoes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");
        QTest::newRow("same text") << "Склад ГСМ"
                                   << "Склад ГСМ" << true;
        QTest::newRow("Cyrillic upper case") << "Склад ГСМ"
                                             << "СКЛАД ГСМ" << true;
        QTest::newRow("Cyrillic lower case") << "Склад ГСМ"
                                             << "склад гсм" << true;
        QTest::newRow("Ё and ё") << "Ёмкость"
                                 << "ёМКОСТЬ" << true;
        QTest::newRow("quote") << "Завод 'Восток'"
                               << "завод 'ВОСТОК'" << true;
        QTest::newRow("quote only in the question") << "Завод Восток"
                                                    << "Завод 'Восток'" << false;
        QTest::newRow("injection text") << "Склад"
                                        << "x' or '1'='1" << false;
        QTest::newRow("prefix is another name") << "Склад ГСМ"
                                                << "Склад" << false;
    }
    void namesCompareAsTheDatabaseDoes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        // A second object makes sure a hit returns the asked object's key, not just any row.
        object("Другой", 1);
        const qint16 id = object(stored, 1).id();
        Connection c;
        const std::optional<qint16> hit = FindObjectByName(c, asked);
        QCOMPARE(hit.has_value(), found);
        if (found)
            QCOMPARE(*hit, id);
    }

    // Only ASCII digits from 0 to 32767 with optional surrounding blanks are accepted; signs,
    // decimal separators, exponents, letters, blank text and other scripts' digits are refused.
    void peopleCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected"); // -1: refused
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("blanks around") << " 15 " << 15;
        QTest::newRow("leading zeros") << "0007" << 7;
        QTest::newRow("largest") << "32767" << 32767;
        QTest::newRow("overflow") << "32768" << -1;
        QTest::newRow("far overflow") << "99999999999999999999" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("fraction with comma") << "1,5" << -1;
        QTest::newRow("fraction with dot") << "2.0" << -1;
        QTest::newRow("exponent") << "1E3" << -1;
        QTest::newRow("letters") << "двадцать" << -1;
        QTest::newRow("digits and letters") << "12чел" << -1;
        QTest::newRow("blank") << "   " << -1;
        QTest::newRow("non-Latin digits") << "١٢" << -1;
    }
    void peopleCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        const std::optional<qint16> n = ParsePeopleCount(typed);
        // A refusal is mapped to -1 so it can be compared in the int column.
        QCOMPARE(n ? int(*n) : -1, expected);
    }
};

QTEST_GUILESS_MAIN(tst_ObjectStore)
#include "tst_ObjectStore.moc"
