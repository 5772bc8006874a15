// Event trees in tables, one row per path: a round trip through .xlsx and .csv into an empty program folder, a
// file LibreOffice wrote, and the refusals, each naming its row or node and storing nothing.

#include "TestHome.h"
#include "TreeFixture.h"
#include "core/ErrorFactorStore.h"
#include "core/EventTreeExchange.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ScenarioExchange.h"
#include "core/SpreadsheetFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zarnel;
using namespace testing;

namespace {

// Joins the file name onto the fixture folder given by the string-literal macro
// ZARNEL_EXCHANGE_FIXTURES.
QString fixture(const QString& name)
{
    return QStringLiteral(ZARNEL_EXCHANGE_FIXTURES "/") + name;
}

// A table of text cells; "" is an empty cell.
SheetData table(const QList<QStringList>& rows)
{
    // Every cell is made as text, numbers included, so the planner's own parsing of "1E-4" or
    // "0,4" is what these tables exercise.
    SheetData d;
    for (const QStringList& r : rows) {
        QVector<SheetCell> cells;
        for (const QString& t : r)
            cells.append(SheetCell::ofText(t));
        d.rows.append(cells);
    }
    return d;
}

// Two branch levels; refusedRows puts this header above its rows, which is why the first data row
// is called "Строка 2" in the expected messages.
const QStringList kHeader{"Исходное событие", "Частота, 1/год",          "Ветвь 1",       "Вероятность 1", "Ветвь 2",
                          "Вероятность 2",    "Классификационный номер", "Погибшие, чел."};

// The trees without their keys and links by key: what two program folders can share.
QVector<EventTree> portable(QVector<EventTree> trees)
{
    // Zeroes the tree key and every branch's scenario key at any depth, and keeps the scenario
    // numbers, so trees read from two folders compare equal though each folder gives its own keys.
    for (EventTree& t : trees) {
        t.id = 0;
        // A std::function rather than a plain lambda, because the lambda calls itself through
        // strip for each level of sub-branches.
        std::function<void(std::vector<TreeBranch>&)> strip = [&](std::vector<TreeBranch>& branches) {
            for (TreeBranch& b : branches) {
                b.scenarioId = 0;
                strip(b.branches);
            }
        };
        strip(t.branches);
    }
    return trees;
}

} // namespace

// init gives every test a fresh program folder and cleanup drops it; roundTrip replaces it once
// more partway through.
class tst_EventTreeExchange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With the Russian locale numbers use a comma separator, as in "1,2" in the expected messages.
    void initTestCase() { SetRussianLocale(); }
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup() { m_home.reset(); }

    // The same round trip runs once per file format, and the suffix alone picks the format.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("csv") << "csv";
    }

    void roundTrip()
    {
        QFETCH(QString, suffix);
        // С2's title holds a semicolon and quote marks, and С3 has no title, so the title
        // comparison below checks both survive each format.
        ObjectBuilder tank = object(QStringLiteral("Резервуарный парк"), 50);
        tank.scenario(QStringLiteral("С1"), 1, QStringLiteral("Огненный шар")).kills(2).severe(3).light(4);
        tank.scenario(QStringLiteral("С2"), 1, QStringLiteral("Взрыв ТВС; «облако»")).kills(5).damage(1.25);
        tank.scenario(QStringLiteral("С3"), 1).kills(1);
        QVector<EventTree> trees;
        QVector<ScenarioEntry> scenarios;
        {
            Connection c;
            // exampleTree(1, 2, 3) links three outcomes to scenario keys 1, 2 and 3, which set the
            // frequencies of С1, С2 and С3.
            QVERIFY(SaveEventTree(c, tank.id(), exampleTree(1, 2, 3)).saved());
            // A tree with a name and frequency but no branches, exported as a row with empty
            // branch cells.
            EventTree bare;
            bare.name = QStringLiteral("Разгерметизация трубопровода");
            bare.frequency = 3.3e-7;
            QVERIFY(SaveEventTree(c, tank.id(), bare).saved());
            Transaction t(c);
            // Error factor 10 for scenario key 2 (С2), checked later as imported[1].errorFactor.
            WriteErrorFactors(c, tank.id(), {{2, 10.0}});
            t.commit();
            trees = ReadEventTrees(c, tank.id());
            scenarios = ReadObjectEntries(c, tank.id());
        }
        // The file sits outside both program folders, so it outlives the folder swap; the
        // temporary directory is removed when the test returns.
        const QTemporaryDir outside;
        const QString file = QDir(outside.path()).filePath(QStringLiteral("деревья.") + suffix);
        QString error;
        QVERIFY2(WriteTreeTable(file, trees, scenarios, &error), qPrintable(error));

        // Assigning destroys the first folder after the empty one is made; only the exported file
        // carries the data across.
        m_home = std::make_unique<TestHome>(); // an empty program folder
        TreeImportPlan plan = PlanTreeImportFile(file);
        QVERIFY2(!plan.refused(), qPrintable(plan.error + plan.problems().join(u'\n')));
        // Five rows: one per path of the example tree and one for the tree without branches.
        QCOMPARE(plan.rows.size(), 5);
        Connection c;
        // The new object has no scenarios; the three read back below come from the file.
        const qint16 obj = CreateObject(c, QStringLiteral("Резервуарный парк"), 50).id;
        // Records its problems in the plan, which StoreTreeImport then meets; here there are none.
        CheckTreesAgainstObject(c, obj, plan);
        const TreeImportOutcome stored = StoreTreeImport(c, obj, plan);
        QVERIFY2(stored.problems.isEmpty(), qPrintable(stored.problems.join(u'\n')));
        QCOMPARE(stored.treesAdded, 2);
        // Compared without keys, because the new folder assigns its own tree and scenario keys.
        QCOMPARE(portable(ReadEventTrees(c, obj)), portable(trees));
        // The scenarios come back with their consequences and the outcomes' frequencies.
        QVector<ScenarioEntry> expected = scenarios;
        // The expected frequencies are set to the path frequencies explicitly, not taken from the
        // exported entries.
        expected[0].risk = 2e-5;
        expected[1].risk = 1.6e-5;
        expected[2].risk = 2.4e-5;
        const QVector<ScenarioEntry> imported = ReadObjectEntries(c, obj);
        QCOMPARE(imported.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(imported[i].name, expected[i].name);
            QCOMPARE(imported[i].title, expected[i].title);
            QCOMPARE(imported[i].risk, expected[i].risk);
            QCOMPARE(imported[i].indicators, expected[i].indicators);
            QCOMPARE(imported[i].errorFactor, expected[i].errorFactor);
        }
        QCOMPARE(imported[1].errorFactor, std::optional<double>(10));

        // Importing the same file again replaces the trees instead of adding them.
        const TreeImportOutcome again = StoreTreeImport(c, obj, plan);
        QCOMPARE(again.treesReplaced, 2);
        QCOMPARE(ReadEventTrees(c, obj).size(), 2);
    }

    void fileWrittenByLibreOffice()
    {
        // A workbook written by another spreadsheet program, to check the reader does not depend
        // on this program's own layout.
        TreeImportPlan plan = PlanTreeImportFile(fixture(QStringLiteral("trees-libreoffice.xlsx")));
        QVERIFY2(!plan.refused(), qPrintable(plan.error + plan.problems().join(u'\n')));
        QCOMPARE(plan.trees.size(), 1);
        EventTree expected = exampleTree();
        // The table has no columns for description or questions, so those fields come back empty.
        expected.description.clear();
        expected.questions.clear();
        // The file links outcomes by scenario number, so the plan holds names rather than keys.
        BranchAt(expected, kImmediate)->scenario = QStringLiteral("С1");
        BranchAt(expected, kExplosion)->scenario = QStringLiteral("С2");
        BranchAt(expected, kFlashFire)->scenario = QStringLiteral("С3");
        QCOMPARE(plan.trees.first(), expected);
        QCOMPARE(plan.scenarios.size(), 3);
        QCOMPARE(plan.scenarios[1].name, QStringLiteral("С2"));
        QCOMPARE(plan.scenarios[1].title, QStringLiteral("Взрыв ТВС"));
        // С2's frequency is the product along its path, the same 1.6e-5 that the store computes.
        QCOMPARE(plan.scenarios[1].risk, 1.6e-5);
        QCOMPARE(plan.scenarios[1].indicators[0], std::optional<double>(5));
    }

    void refusedRows_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("problem");
        const QString t = QStringLiteral("Выброс");
        // 0,4 + 0,8 = 1,2 at the node under "Выброс"; the message names the node, not a row.
        QTest::newRow("sum 1,2") << QList<QStringList>{{t, "1E-4", "да", "0,4", "", "", "С1", "1"},
                                                       {t, "1E-4", "нет", "0,8", "", "", "", ""}}
                                 << QStringLiteral("Узел «Выброс»: сумма вероятностей ветвей равна 1,2, а должна быть "
                                                   "равна 1.");
        QTest::newRow("probability 1,5") << QList<QStringList>{{t, "1E-4", "да", "1,5", "", "", "", ""}}
                                         << QStringLiteral("Строка 2: вероятность ветви «да» должна быть числом от 0 "
                                                           "до 1.");
        // "да" and "Да" are one node, matched regardless of letter case, so its probability must
        // agree across rows 2 and 3.
        QTest::newRow("shared node, other probability")
            << QList<QStringList>{{t, "1E-4", "да", "0,3", "взрыв", "1", "", ""},
                                  {t, "1E-4", "Да", "0,2", "пожар", "0", "", ""},
                                  {t, "1E-4", "нет", "0,7", "", "", "", ""}}
            << QStringLiteral("Строка 3: вероятность ветви «Выброс → Да» (0,2) отличается от строки 2 (0,3).");
        // Row 2 ends the path at "да" with a scenario, so row 3 may not extend it.
        QTest::newRow("path through an outcome") << QList<QStringList>{{t, "1E-4", "да", "0,3", "", "", "С1", "1"},
                                                                       {t, "1E-4", "да", "0,3", "взрыв", "1", "", ""}}
                                                 << QStringLiteral("Строка 3: путь проходит через исход «Выброс → да» "
                                                                   "строки 2, а исход не может иметь продолжения.");
        QTest::newRow("same path twice") << QList<QStringList>{{t, "1E-4", "да", "0,3", "", "", "", ""},
                                                               {t, "1E-4", "да", "0,3", "", "", "", ""}}
                                         << QStringLiteral("Строка 3: тот же путь «Выброс → да», что в строке 2.");
        QTest::newRow("gap in the path") << QList<QStringList>{{t, "1E-4", "", "", "взрыв", "1", "", ""}}
                                         << QStringLiteral("Строка 2: ветвь 2 заполнена, а ветвь 1 перед ней пуста.");
        QTest::newRow("other initiating frequency")
            << QList<QStringList>{{t, "1E-4", "да", "0,3", "", "", "", ""}, {t, "2E-4", "нет", "0,7", "", "", "", ""}}
            << QStringLiteral("Строка 3: частота исходного события «Выброс» (0,0002) отличается от строки 2 (0,0001).");
        // Scenario numbers are matched regardless of letter case, so "с1" is the same scenario as
        // "С1".
        QTest::newRow("one scenario, two outcomes")
            << QList<QStringList>{{t, "1E-4", "да", "0,3", "", "", "С1", "1"},
                                  {t, "1E-4", "нет", "0,7", "", "", "с1", ""}}
            << QStringLiteral("Строка 3: сценарий «с1» уже указан в строке 2: сценарий получает частоту только от "
                              "одного исхода.");
        QTest::newRow("scenario without a branch") << QList<QStringList>{{t, "1E-4", "", "", "", "", "С1", "1"}}
                                                   << QStringLiteral("Строка 2: строка без ветвей не может указывать "
                                                                     "сценарий: со сценарием связывается конечная "
                                                                     "ветвь.");
        // The fatalities column must hold a whole number; 1,5 is refused with the scenario's own
        // message.
        QTest::newRow("bad consequence") << QList<QStringList>{{t, "1E-4", "да", "1", "", "", "С1", "1,5"}}
                                         << QStringLiteral("Строка 2: сценарий «С1»: Число людей (гибель, чел.) должно "
                                                           "быть целым числом от 0 до 1000000!");
        QTest::newRow("no initiating event") << QList<QStringList>{{"", "1E-4", "да", "1", "", "", "", ""}}
                                             << QStringLiteral("Строка 2: не указано исходное событие.");
    }

    void refusedRows()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, problem);
        // The header is prepended, so data row i of the case is table row i + 2.
        QList<QStringList> all{kHeader};
        all += rows;
        const TreeImportPlan plan = PlanTreeImport(table(all));
        // Row-level refusals go to problems(); error stays empty, being kept for faults of the
        // table as a whole.
        QVERIFY(plan.error.isEmpty());
        QVERIFY(plan.refused());
        QVERIFY2(plan.problems().contains(problem), qPrintable(plan.problems().join(u'\n')));
    }

    void ninthLevelAndTables_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("error");
        // Without an "Исходное событие" column no header row is found at all.
        QTest::newRow("no header") << QList<QStringList>{{"Классификационный номер", "Частота"}, {"С1", "1"}}
                                   << QStringLiteral("В таблице нет строки заголовков со столбцом «Исходное событие».");
        QTest::newRow("no frequency") << QList<QStringList>{{"Исходное событие", "Ветвь 1"}, {"Выброс", "да"}}
                                      << QStringLiteral("В таблице нет столбца «Частота, 1/год».");
        // A row of empty cells does not count as a tree row.
        QTest::newRow("no rows") << QList<QStringList>{kHeader, {"", ""}}
                                 << QStringLiteral("В таблице нет строк деревьев событий.");
    }

    void ninthLevelAndTables()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, error);
        QCOMPARE(PlanTreeImport(table(rows)).error, error);

        QStringList header{"Исходное событие", "Частота, 1/год"};
        QStringList path{"Выброс", "1E-4"};
        // Nine branch/probability pairs, one level past the limit, on a single path.
        for (int level = 1; level <= 9; ++level) {
            header << QStringLiteral("Ветвь %1").arg(level) << QStringLiteral("Вероятность %1").arg(level);
            path << QStringLiteral("да") << QStringLiteral("1");
        }
        QCOMPARE(PlanTreeImport(table({header, path})).problems(),
                 QStringList{QStringLiteral("Строка 2: путь длиннее 8 уровней.")});
    }

    void linkedByAnotherTreeOfTheObject()
    {
        // Scenarios С1, С2 and С3 with keys 1 to 3, which exampleTree(1, 2, 3) then links.
        ObjectBuilder tank = object(QStringLiteral("Резервуарный парк"));
        tank.scenario(QStringLiteral("С1"), 1).scenario(QStringLiteral("С2"), 1).scenario(QStringLiteral("С3"), 1);
        Connection c;
        QVERIFY(SaveEventTree(c, tank.id(), exampleTree(1, 2, 3)).saved());
        // A tree under another initiating event, so the stored tree is not replaced and keeps its
        // links.
        TreeImportPlan plan = PlanTreeImport(table({kHeader,
                                                    {"Выброс", "1E-4", "да", "0,3", "", "", "С2", "1"},
                                                    {"Выброс", "1E-4", "нет", "0,7", "", "", "С9", "1"}}));
        QVERIFY(!plan.refused());
        CheckTreesAgainstObject(c, tank.id(), plan);
        // Only С2 is reported: the unknown number С9 is not a problem, and planning alone could
        // not see the link held by the stored tree.
        QCOMPARE(plan.problems(),
                 QStringList{
                     QStringLiteral("Строка 2: сценарий «С2» уже связан с исходом «Полное разрушение резервуара → нет "
                                    "немедленного воспламенения → отложенное воспламенение → взрыв» дерева, которого "
                                    "нет в таблице.")});
        // Stored anyway, the store refuses the same and writes nothing.
        const QStringList before = dumpTable("tabScen") + dumpTable("tabVetv");
        // The plan carries problems but is stored anyway; the store checks again and both tables
        // must stay as they were.
        const TreeImportOutcome outcome = StoreTreeImport(c, tank.id(), plan);
        QVERIFY(!outcome.problems.isEmpty());
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabVetv"), before);
    }

private:
    std::unique_ptr<TestHome> m_home;
};

QTEST_GUILESS_MAIN(tst_EventTreeExchange)
#include "tst_EventTreeExchange.moc"
