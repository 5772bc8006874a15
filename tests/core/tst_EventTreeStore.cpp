// The event tree store: linked scenarios' frequencies written with every change of a tree in one transaction,
// refusals that write nothing, and the trees going with their object and with its copy.

#include "TestHome.h"
#include "TreeFixture.h"
#include "core/EventTreeStore.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ScenarioStore.h"
#include "risk/Build.h"
#include "risk/Kinds.h"

#include <QTest>

#include <functional>
#include <stdexcept>

using namespace zarnel;
using namespace testing;

// QTest data columns need a registered metatype, here for the std::function that spoils a tree.
Q_DECLARE_METATYPE(std::function<void(zarnel::EventTree&)>)

namespace {

// Each table name precedes its dump, so a failed comparison shows which table changed.
QStringList everything()
{
    QStringList rows;
    for (const char* t : {"tabObjekt", "tabScen", "tabRisk", "tabDerevo", "tabVetv", "tabVopros"})
        rows << QString::fromLatin1(t) << dumpTable(QString::fromLatin1(t));
    return rows;
}

// Opens its own connection; value() throws if the object has no scenario with that number.
double riskOf(qint16 obj, const QString& number)
{
    Connection c;
    return FindScenarioByName(c, obj, number).value().risk;
}

// Statement prefix that makes the hook throw; null means no statement fails.
const char* g_failOn = nullptr;
// Run by the exec hook before statements; a matching statement throws DbError, so the test sees a
// write fail partway through a save.
void failOnStatement(const QString& sql)
{
    if (g_failOn && sql.startsWith(QLatin1String(g_failOn)))
        throw DbError(QStringLiteral("сбой записи"), sql);
}

} // namespace

// init builds two objects, each with scenarios by hand, so every test starts with no trees and
// hand-typed frequencies.
class tst_EventTreeStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetRussianLocale(); }

    // Tank scenarios get keys 1 to 3 at frequency 1e-3; the other object's С4, key 4, exists only
    // there.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        // Frequencies typed by hand before the tree existed; the tree replaces them.
        ObjectBuilder tank = object(QStringLiteral("Резервуарный парк"), 50);
        tank.scenario(QStringLiteral("С1"), 1e-3).kills(2);
        tank.scenario(QStringLiteral("С2"), 1e-3).kills(5);
        tank.scenario(QStringLiteral("С3"), 1e-3).kills(1);
        m_obj = tank.id();
        ObjectBuilder other = object(QStringLiteral("Склад"), 10);
        other.scenario(QStringLiteral("С1"), 1e-4).scenario(QStringLiteral("С2"), 1e-4).scenario("С3", 1e-4);
        other.scenario(QStringLiteral("С4"), 1e-4).kills(7);
        m_other = other.id();
    }

    void cleanup()
    {
        // The hook and prefix are cleared even if a test fails, so no later test meets an injected
        // failure.
        SetExecHook(nullptr);
        g_failOn = nullptr;
        m_home.reset();
    }

    // The tree tables are added on demand beside the five existing tables, and making them leaves
    // those five unchanged.
    void tablesBesideTheFive()
    {
        QStringList before;
        for (const char* t : {"tabObjekt", "tabScen", "tabRisk", "tabNumber", "tabOtchet"})
            before << dumpTable(QString::fromLatin1(t));
        Connection c;
        QVERIFY(!EventTreeTablesExist(c));
        QVERIFY(ReadEventTrees(c, m_obj).isEmpty()); // reading needs no tables
        EnsureEventTreeTables(c);
        // Called twice to show a second call on existing tables does nothing and does not throw.
        EnsureEventTreeTables(c);
        QVERIFY(EventTreeTablesExist(c));
        QStringList after;
        for (const char* t : {"tabObjekt", "tabScen", "tabRisk", "tabNumber", "tabOtchet"})
            after << dumpTable(QString::fromLatin1(t));
        QCOMPARE(after, before);
    }

    void linkedScenariosTakeThePathFrequencies()
    {
        Connection c;
        const TreeSaveOutcome saved = SaveEventTree(c, m_obj, exampleTree(1, 2, 3));
        QVERIFY2(saved.saved(), qPrintable(saved.problems.join(u'\n')));
        // The first tree of an object gets key 1.
        QCOMPARE(saved.treeId, qint16(1));
        // Each linked scenario's frequency is its path frequency: 2e-5, 1.6e-5 and 2.4e-5 replace
        // the 1e-3 typed in init.
        QCOMPARE(riskOf(m_obj, "С1"), 2e-5);
        QCOMPARE(riskOf(m_obj, "С2"), 1.6e-5);
        QCOMPARE(riskOf(m_obj, "С3"), 2.4e-5);
        EventTree expected = exampleTree(1, 2, 3);
        expected.id = 1;
        QCOMPARE(ReadEventTree(c, m_obj, 1).value(), expected);
        // Key 2 is linked in the tank's tree; the other object's key 2 is linked to no tree.
        QCOMPARE(TreeOfScenario(c, m_obj, 2).value_or(QString()), QStringLiteral("Полное разрушение резервуара"));
        QVERIFY(!TreeOfScenario(c, m_other, 2));
        QCOMPARE(dumpTable("tabScen").filter(QStringLiteral("Склад")).size(), 0); // the other object is untouched
        QCOMPARE(riskOf(m_other, "С2"), 1e-4);
    }

    void changeWritesFrequenciesInOneTransaction()
    {
        Connection c;
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        const EventTree read = ReadEventTree(c, m_obj, 1).value();
        EventTree changed = read;
        // The edit helpers return a false value on success, so the ! marks an accepted edit; the
        // sibling becomes 1 − 0.1 = 0.9.
        QVERIFY(!SetBranchProbability(changed, kImmediate, 0.1));
        QCOMPARE(BranchAt(changed, kNotImmediate)->probability, 0.9);

        // A failure at the scenarios' frequencies leaves the tree as it was too.
        const QStringList before = everything();
        // Failing the first scenario update comes after the tree's own rows are written, so the
        // equal dump proves they are rolled back too.
        g_failOn = "UPDATE tabScen";
        SetExecHook(failOnStatement);
        // read is the version the edit started from, used to detect a change by someone else.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveEventTree(c, m_obj, changed, read));
        SetExecHook(nullptr);
        QCOMPARE(everything(), before);

        // Fatalities before: 2e-5·2 + 1.6e-5·5 + 2.4e-5·1 = 1.44e-4.
        const double fatalitiesBefore = BuildKind(c, m_obj, KindFatalities, 50).riskSum;
        QVERIFY(fuzzyEqual(fatalitiesBefore, 2e-5 * 2 + 1.6e-5 * 5 + 2.4e-5 * 1));
        QVERIFY(SaveEventTree(c, m_obj, changed, read).saved());
        // С1 halves with its branch 0.2 → 0.1; С2 and С3 scale by 0.9 / 0.8, as 1.6e-5 → 1.8e-5
        // and 2.4e-5 → 2.7e-5.
        QCOMPARE(riskOf(m_obj, "С1"), 1e-5);
        QCOMPARE(riskOf(m_obj, "С2"), 1.8e-5);
        QCOMPARE(riskOf(m_obj, "С3"), 2.7e-5);
        // The build reads the new frequencies.
        QVERIFY(fuzzyEqual(BuildKind(c, m_obj, KindFatalities, 50).riskSum, 1e-5 * 2 + 1.8e-5 * 5 + 2.7e-5 * 1));
    }

    void refusedWritesNothing_data()
    {
        QTest::addColumn<std::function<void(EventTree&)>>("spoil");
        QTest::addColumn<QString>("problem");
        using Spoil = std::function<void(EventTree&)>;
        // Each case spoils one valid tree in one way and names the message that must appear.
        QTest::newRow("sum 1,2") << Spoil([](EventTree& t) { t.branches[0].probability = 0.4; })
                                 << QStringLiteral("Узел «Полное разрушение резервуара»: сумма вероятностей ветвей "
                                                   "равна 1,2, а должна быть равна 1.");
        QTest::newRow("probability 1,5")
            << Spoil([](EventTree& t) {
                   // The sibling is set to −0.5 so the node still sums to 1 and only the range is
                   // refused.
                   t.branches[1].branches[0].branches[0].probability = 1.5;
                   t.branches[1].branches[0].branches[1].probability = -0.5;
               })
            << QStringLiteral("Ветвь «Полное разрушение резервуара → нет немедленного воспламенения → отложенное "
                              "воспламенение → взрыв»: вероятность 1,5 вне пределов от 0 до 1.");
        // Key 4 is a scenario of the other object only.
        QTest::newRow("scenario of another object")
            << Spoil([](EventTree& t) {
                   // The other object has a key 4, but the tank does not.
                   t.branches[1].branches[1].scenarioId = 4;
                   t.branches[1].branches[1].scenario = QStringLiteral("С4");
               })
            << QStringLiteral("Исход «Полное разрушение резервуара → нет немедленного воспламенения → нет "
                              "воспламенения»: у объекта нет сценария «С4».");
        // Key 1 is already on the immediate-ignition outcome.
        QTest::newRow("one scenario, two outcomes")
            << Spoil([](EventTree& t) { t.branches[1].branches[1].scenarioId = 1; })
            << QStringLiteral("Сценарий «С1» уже связан с исходом «Полное разрушение резервуара → немедленное "
                              "воспламенение»: сценарий получает частоту только от одного исхода.");
        QTest::newRow("linked outcome of frequency 0")
            << Spoil([](EventTree& t) {
                   // The sum stays 1, but С1's path frequency becomes 0, below the smallest
                   // scenario frequency.
                   t.branches[0].probability = 0;
                   t.branches[1].probability = 1;
               })
            << QStringLiteral("Частота исхода «Полное разрушение резервуара → немедленное воспламенение» (сценарий "
                              "«С1») была бы 0, а частота сценария должна быть не меньше 1,000E-50: отвяжите сценарий "
                              "или задайте вероятность больше 0.");
        // The name differs from "Горение пролива" only in letter case; clearing links and the
        // delayed-ignition sub-branches leaves the name as the only problem.
        QTest::newRow("initiating event taken") << Spoil([](EventTree& t) {
            t.id = 0;
            t.name = QStringLiteral("ГОРЕНИЕ ПРОЛИВА");
            for (TreeBranch& b : t.branches)
                b.scenarioId = 0;
            t.branches[1].branches[0].branches.clear();
        }) << QStringLiteral("Исходное событие «ГОРЕНИЕ ПРОЛИВА» уже есть у объекта: выберите другое наименование.");
    }

    void refusedWritesNothing()
    {
        QFETCH(std::function<void(EventTree&)>, spoil);
        QFETCH(QString, problem);
        Connection c;
        EventTree fire;
        fire.name = QStringLiteral("Горение пролива");
        fire.frequency = 1e-3;
        QVERIFY(SaveEventTree(c, m_obj, fire).saved());
        // Saved second, so this tree has key 2 and "Горение пролива" has key 1.
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        const EventTree read = ReadEventTree(c, m_obj, 2).value();
        EventTree spoilt = read;
        spoil(spoilt);
        const QStringList before = everything();
        const TreeSaveOutcome outcome =
            SaveEventTree(c, m_obj, spoilt, spoilt.id ? std::optional<EventTree>(read) : std::nullopt);
        QVERIFY(!outcome.saved());
        QVERIFY2(outcome.problems.contains(problem), qPrintable(outcome.problems.join(u'\n')));
        QCOMPARE(everything(), before);
    }

    // Two edits start from the same read; the first saves, and the second, still based on read,
    // must be refused whole.
    void someoneElseChangedTheTree()
    {
        Connection c;
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        const EventTree read = ReadEventTree(c, m_obj, 1).value();
        EventTree theirs = read;
        QVERIFY(!SetBranchProbability(theirs, kExplosion, 0.3));
        QVERIFY(SaveEventTree(c, m_obj, theirs, read).saved());
        const QStringList before = everything();
        EventTree mine = read;
        QVERIFY(!RenameBranch(mine, kExplosion, QStringLiteral("взрыв ТВС")));
        const TreeSaveOutcome outcome = SaveEventTree(c, m_obj, mine, read);
        // A conflict rather than problems: the stored tree is no longer the one the edit started
        // from.
        QVERIFY(outcome.conflict);
        QCOMPARE(everything(), before);
        // Deleting from the stale version is refused the same way.
        QVERIFY(!DeleteEventTree(c, m_obj, 1, read));
        QCOMPARE(everything(), before);
    }

    void outcomeLinkedToANewOrAnExistingScenario()
    {
        Connection c;
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        EventTree read = ReadEventTree(c, m_obj, 1).value();
        // A number the object lacks creates that scenario with the given title and links it.
        TreeSaveOutcome linked = LinkOutcomeToScenario(c, m_obj, read, kNoIgnition, QStringLiteral("С5"),
                                                       QStringLiteral("Рассеяние облака"), read);
        QVERIFY2(linked.saved(), qPrintable(linked.problems.join(u'\n')));
        const ScenarioRecord created = FindScenarioByName(c, m_obj, QStringLiteral("С5")).value();
        // 4e-5 is what the initiating frequency leaves after the other outcomes: 2e-5 + 1.6e-5 +
        // 2.4e-5 + 4e-5 = 1e-4.
        QCOMPARE(created.risk, 4e-5);
        QCOMPARE(created.title, QStringLiteral("Рассеяние облака"));
        // The new scenario gets no fatalities value.
        QCOMPARE(ReadIndicator(c, m_obj, created.id, 0), std::optional<double>());
        read = ReadEventTree(c, m_obj, 1).value();
        QCOMPARE(BranchAt(read, kNoIgnition)->scenario, QStringLiteral("С5"));

        // An existing number links that scenario, whatever its letter case; one linked elsewhere is refused.
        EventTree unlinked = read;
        QVERIFY(!UnlinkOutcome(unlinked, kNoIgnition));
        QVERIFY(SaveEventTree(c, m_obj, unlinked, read).saved());
        QCOMPARE(riskOf(m_obj, "С5"), 4e-5); // an ordinary scenario again, with its last frequency
        read = ReadEventTree(c, m_obj, 1).value();
        // "с5" in lower case finds С5, and the outcome gets its existing key instead of a new
        // scenario.
        QVERIFY(LinkOutcomeToScenario(c, m_obj, read, kNoIgnition, QStringLiteral("с5"), QString(), read).saved());
        read = ReadEventTree(c, m_obj, 1).value();
        QCOMPARE(BranchAt(read, kNoIgnition)->scenarioId, created.id);
        const QStringList before = everything();
        // С1 is already linked to another outcome, so this link is refused and nothing is written.
        const TreeSaveOutcome twice =
            LinkOutcomeToScenario(c, m_obj, read, kNoIgnition, QStringLiteral("С1"), {}, read);
        QVERIFY(!twice.saved());
        QCOMPARE(everything(), before);
    }

    void scenarioChangesKeepTheTreeFrequency()
    {
        Connection c;
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        // The editor and a scenario import may send another frequency: the tree's stays.
        ScenarioEntry entry{QStringLiteral("С2"), QStringLiteral("Взрыв ТВС"), 5e-3, {3.0, {}, {}, {}}};
        QCOMPARE(SaveScenario(c, m_obj, 2, entry), qint16(2));
        QCOMPARE(riskOf(m_obj, "С2"), 1.6e-5);
        QCOMPARE(ReadIndicator(c, m_obj, 2, 0), std::optional<double>(3.0));
        entry.risk = 7e-3;
        // A batch save keeps the tree's frequency just as a single save does.
        SaveScenarios(c, m_obj, {entry}, true);
        QCOMPARE(riskOf(m_obj, "С2"), 1.6e-5);

        // A deleted scenario leaves its outcome without one.
        DeleteScenario(c, m_obj, 2);
        const EventTree read = ReadEventTree(c, m_obj, 1).value();
        QCOMPARE(BranchAt(read, kExplosion)->scenarioId, qint16(0));
        QCOMPARE(BranchAt(read, kFlashFire)->scenarioId, qint16(3));
        // A new scenario that reuses the key is not linked by an old row.
        QVERIFY(SaveScenario(c, m_obj, 0, ScenarioEntry{QStringLiteral("С9"), {}, 1e-2, {}}) == 2);
        QCOMPARE(riskOf(m_obj, "С9"), 1e-2);
    }

    void deletedTreeLeavesOrdinaryScenarios()
    {
        Connection c;
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        // Deleting the tree removes its branch rows; its scenarios keep the last path frequency.
        QVERIFY(DeleteEventTree(c, m_obj, 1));
        QVERIFY(ReadEventTrees(c, m_obj).isEmpty());
        QCOMPARE(dumpTable("tabVetv"), QStringList());
        QCOMPARE(riskOf(m_obj, "С2"), 1.6e-5);
        QVERIFY(!TreeOfScenario(c, m_obj, 2));
    }

    void treesGoWithTheirObjectAndItsCopy()
    {
        Connection c;
        QVERIFY(SaveEventTree(c, m_obj, exampleTree(1, 2, 3)).saved());
        QVERIFY(SaveEventTree(c, m_other, exampleTree(1, 2, 3)).saved());
        const NewObject made = CopyObject(c, m_obj, QStringLiteral("Резервуарный парк (вариант)"), 50);
        QVERIFY(made);
        const std::optional<qint16> copy = made.id;
        EventTree original = ReadEventTree(c, m_obj, 1).value();
        // The copy's tree keeps key 1, tree keys being per object, and reads equal to the
        // original.
        QCOMPARE(ReadEventTree(c, *copy, 1).value(), original);
        QCOMPARE(riskOf(*copy, "С3"), 2.4e-5);

        // Changing the copy's tree leaves the original's scenarios alone.
        EventTree copied = ReadEventTree(c, *copy, 1).value();
        QVERIFY(!SetBranchProbability(copied, kImmediate, 0.5));
        // The copy's tree is edited against its own read, and only the copy's scenarios change: С1
        // = 1e-4 · 0.5 = 5e-5.
        QVERIFY(SaveEventTree(c, *copy, copied, ReadEventTree(c, *copy, 1)).saved());
        QCOMPARE(riskOf(*copy, "С1"), 5e-5);
        QCOMPARE(riskOf(m_obj, "С1"), 2e-5);

        // Deleting an object removes its rows from all three tree tables and leaves the other
        // object and the copy intact.
        DeleteObject(c, m_obj);
        QVERIFY(ReadEventTrees(c, m_obj).isEmpty());
        for (const char* table : {"tabDerevo", "tabVetv", "tabVopros"})
            QCOMPARE(countRows(QStringLiteral("select * from %1 where Id_obj=%2").arg(QLatin1String(table)).arg(m_obj)),
                     0);
        QCOMPARE(ReadEventTrees(c, m_other).size(), 1);
        QCOMPARE(ReadEventTrees(c, *copy).size(), 1);
    }

private:
    std::unique_ptr<TestHome> m_home;
    qint16 m_obj = 0;
    qint16 m_other = 0;
};

QTEST_GUILESS_MAIN(tst_EventTreeStore)
#include "tst_EventTreeStore.moc"
