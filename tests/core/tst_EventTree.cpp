// Event trees as plain data: path frequencies, the checks with the node each message names, and the edits of the
// tree window, which refuse with the tree unchanged.

#include "TreeFixture.h"
#include "core/EventTree.h"
#include "core/Formats.h"

#include <QTest>

#include <functional>

using namespace zarnel;
using namespace testing;

// Registers the edit function type, so the edits can serve as a QTest data column.
Q_DECLARE_METATYPE(std::function<std::optional<QString>(zarnel::EventTree&)>)

namespace {

using Edit = std::function<std::optional<QString>(EventTree&)>;

// The frequency of each outcome, in the order TreeOutcomes returns them.
QVector<double> frequencies(const EventTree& t)
{
    QVector<double> out;
    for (const TreeOutcome& o : TreeOutcomes(t))
        out << o.frequency;
    return out;
}

// The example with every branch of one level split once more: a tree of the given depth.
EventTree deepTree(int depth)
{
    EventTree t;
    t.name = QStringLiteral("Глубокое");
    t.frequency = 1;
    BranchPath path;
    // The root is split first, then each level's first branch. For example, depth 3 splits at the
    // paths {}, {0} and {0,0}.
    SplitBranch(t, path);
    for (int level = 1; level < depth; ++level) {
        path.append(0);
        // A refusal, returned as a message, ends the loop, leaving the tree as deep as the splits
        // allowed.
        if (SplitBranch(t, path))
            break;
    }
    return t;
}

} // namespace

class tst_EventTree : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected messages use the decimal comma, as in "1,2" and "0,900".
    void initTestCase() { SetRussianLocale(); }

    void exampleOutcomes()
    {
        const EventTree t = exampleTree(1, 2, 3);
        QVERIFY2(CheckEventTree(t).isEmpty(), qPrintable(CheckEventTree(t).join(u'\n')));
        const QVector<TreeOutcome> outcomes = TreeOutcomes(t);
        QCOMPARE(outcomes.size(), 4);
        // Exactly the decimal values, not a binary hair beside them.
        QCOMPARE(outcomes[0].frequency, 2e-5);
        QCOMPARE(outcomes[1].frequency, 1.6e-5);
        QCOMPARE(outcomes[2].frequency, 2.4e-5);
        QCOMPARE(outcomes[3].frequency, 4e-5);
        QCOMPARE(outcomes[0].path, kImmediate);
        QCOMPARE(outcomes[3].path, kNoIgnition);
        QCOMPARE(outcomes[3].scenarioId, qint16(0));
        QCOMPARE(outcomes[1].scenario, QStringLiteral("С2"));
        QCOMPARE(TreeDepth(t), 3);
        QVERIFY(!CheckOutcomeSum(t));
        QCOMPARE(PathText(t, kExplosion),
                 QStringLiteral("Полное разрушение резервуара → нет немедленного воспламенения → отложенное "
                                "воспламенение → взрыв"));
    }

    void twoBranchesTakeTheComplement()
    {
        EventTree t = exampleTree(1, 2, 3);
        // In a node of two branches, setting one to 0.1 makes the other 0.9. The immediate outcome
        // becomes 1e-4·0.1 = 1e-5, and the rest scale by 0.9/0.8, so 1.6e-5 becomes 1.8e-5.
        QVERIFY(!SetBranchProbability(t, kImmediate, 0.1));
        QCOMPARE(BranchAt(t, kNotImmediate)->probability, 0.9);
        QCOMPARE(frequencies(t), (QVector<double>{1e-5, 1.8e-5, 2.7e-5, 4.5e-5}));
        // 1 - 0,7 is 0,30000000000000004 in binary: the complement is the decimal one.
        QVERIFY(!SetBranchProbability(t, kExplosion, 0.7));
        QCOMPARE(BranchAt(t, kFlashFire)->probability, 0.3);
    }

    // Each row is an edit of the example tree and the message it must be refused with.
    // refusedEdits also checks that the tree is left as it was.
    void refusedEdits_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message");
        // 0.4 + 0.8 = 1.2, and the message names the root node.
        QTest::newRow("sum 1,2") << Edit([](EventTree& t) {
            return SetNodeProbabilities(t, {}, {0.4, 0.8});
        })
                                 << QStringLiteral("Узел «Полное разрушение резервуара»: сумма вероятностей ветвей "
                                                   "равна 1,2, а должна быть равна 1.");
        QTest::newRow("probability 1,5") << Edit([](EventTree& t) { return SetBranchProbability(t, kExplosion, 1.5); })
                                         << QStringLiteral("Вероятность должна быть числом от 0 до 1 (введено 1,5).");
        // The copied third branch at 0 keeps the node at 0.2 + 0.8 = 1, while setting it to 0.1
        // would make 1.1. The lambda puts the example back only if the refused call left the tree
        // untouched, so the compare in refusedEdits catches any partial change.
        QTest::newRow("three branches off 1")
            << Edit([](EventTree& t) {
                   // A node of three: the new branch takes 0,1 from nobody.
                   std::vector<TreeBranch>& root = t.branches;
                   root.push_back(root[0]);
                   root[2].name = QStringLiteral("третья");
                   root[2].probability = 0;
                   root[2].scenarioId = 0;
                   const EventTree three = t;
                   const auto refusal = SetBranchProbability(t, {2}, 0.1);
                   if (t == three)
                       t = exampleTree(1, 2, 3); // unchanged: back to what the test compares with
                   return refusal;
               })
            << QStringLiteral("Узел «Полное разрушение резервуара»: сумма вероятностей ветвей равна 1,1, а должна быть "
                              "равна 1.");
        // The node under kNoIgnition already has the delayed-ignition branch in lower case, so the
        // name counts as taken whatever its letter case.
        QTest::newRow("name taken")
            << Edit([](EventTree& t) {
                   return RenameBranch(t, kNoIgnition, QStringLiteral("Отложенное Воспламенение"));
               })
            << QStringLiteral("Ветвь «Отложенное Воспламенение» уже есть в узле «Полное разрушение резервуара → нет "
                              "немедленного воспламенения»: выберите другое наименование.");
        // A name made of a single blank counts as no name at all.
        QTest::newRow("empty name") << Edit([](EventTree& t) {
            return RenameBranch(t, kExplosion, QStringLiteral(" "));
        })
                                    << QStringLiteral("Узел «Полное разрушение резервуара → нет немедленного "
                                                      "воспламенения → отложенное воспламенение»: у ветви 1 не "
                                                      "введено наименование.");
        // 0 is below the lower bound of 1,000E-50 given in the message.
        QTest::newRow("frequency 0") << Edit([](EventTree& t) { return SetInitiatingFrequency(t, 0); })
                                     << QStringLiteral("Частота исходного события «Полное разрушение резервуара» "
                                                       "должна быть от 1,000E-50 до 1000000 событий в год.");
        // Without the branch at 0.2 the node would sum to 0.8. Removal is allowed only after its
        // probability has gone to other branches.
        QTest::newRow("remove a branch of probability 0,2")
            << Edit([](EventTree& t) { return RemoveBranch(t, kImmediate); })
            << QStringLiteral("Вероятность ветви «немедленное воспламенение» равна 0,2: без нее сумма вероятностей "
                              "ветвей узла не будет равна 1. Сначала передайте ее вероятность другим ветвям узла "
                              "(задайте ей вероятность 0) или удалите разветвление целиком.");
        QTest::newRow("split an inner branch")
            << Edit([](EventTree& t) { return SplitBranch(t, kDelayed); })
            << QStringLiteral("Ветвь «Полное разрушение резервуара → нет немедленного "
                              "воспламенения → отложенное воспламенение» уже "
                              "разветвлена.");
        // The tree is replaced by one already 8 levels deep. Splitting the end branch on the path
        // of eight zeros would make a ninth level.
        QTest::newRow("ninth level") << Edit([](EventTree& t) {
            t = deepTree(8);
            return SplitBranch(t, BranchPath(8, 0));
        }) << QStringLiteral("Дерево не может иметь больше 8 уровней.");
        QTest::newRow("link an inner branch")
            << Edit([](EventTree& t) { return LinkOutcome(t, kDelayed, 4, "С4"); })
            << QStringLiteral("Со сценарием связывается только конечная ветвь (исход).");
    }

    void refusedEdits()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        EventTree t = exampleTree(1, 2, 3);
        EventTree before = t;
        const std::optional<QString> refusal = edit(t);
        QCOMPARE(refusal.value_or(QString()), message);
        // Only the deep-tree row ends with a different depth. For every other row the refused edit
        // must leave the tree equal to the example.
        if (TreeDepth(t) == 3) // the deep tree case replaces the example first
            QCOMPARE(t, before);
    }

    void checksNameTheNode()
    {
        EventTree t = exampleTree();
        t.branches[1].branches[0].branches[0].probability = 1.5;
        // A default-constructed child turns the flash-fire branch into a node whose only branch
        // has no name.
        t.branches[1].branches[0].branches[1].branches = {TreeBranch{}};
        t.branches[0].scenario = QStringLiteral("С1");
        // branches[1] has branches below it, so giving it a scenario is one of the reported
        // faults, while branches[0] keeps its link without complaint.
        t.branches[1].scenario = QStringLiteral("С9");
        const QStringList problems = CheckEventTree(t);
        QVERIFY(problems.contains(QStringLiteral("Ветвь «Полное разрушение резервуара → нет немедленного "
                                                 "воспламенения → отложенное воспламенение → взрыв»: вероятность 1,5 "
                                                 "вне пределов от 0 до 1.")));
        QVERIFY(problems.contains(QStringLiteral("Ветвь «Полное разрушение резервуара → нет немедленного "
                                                 "воспламенения» имеет продолжение и не может быть связана со "
                                                 "сценарием.")));
        QVERIFY(problems.contains(QStringLiteral("Узел «Полное разрушение резервуара → нет немедленного "
                                                 "воспламенения → отложенное воспламенение → пожар-вспышка»: у ветви 1 "
                                                 "не введено наименование.")));
        // The sum of the outcomes is checked only for a tree whose nodes are sound.
        QVERIFY(!problems.join(u'\n').contains(QStringLiteral("Сумма частот исходов")));
        EventTree nine = deepTree(8);
        // The eight nested first branches reach the deepest end branch. Giving it a branch adds a
        // ninth level, the only fault reported.
        nine.branches[0].branches[0].branches[0].branches[0].branches[0].branches[0].branches[0].branches[0].branches =
            {TreeBranch{QStringLiteral("a"), 1, 0, {}, {}}};
        QCOMPARE(CheckEventTree(nine),
                 QStringList{QStringLiteral("Дерево «Глубокое» имеет 9 уровней, а может иметь не больше 8.")});
    }

    void outcomeSumWithinTheTolerancePerLevel()
    {
        // Eight levels each summing to 1 + 5E-10: within the tolerance at every node, and so in the total.
        EventTree t = deepTree(8);
        // Adds 5e-10 to the first branch of every node, so each node sums to 1 + 5e-10.
        std::function<void(std::vector<TreeBranch>&)> skew = [&](std::vector<TreeBranch>& branches) {
            if (branches.empty())
                return;
            branches[0].probability += 5e-10;
            for (TreeBranch& b : branches)
                skew(b.branches);
        };
        skew(t.branches);
        // Along the split chain the excess adds up to about 8·5e-10 = 4e-9 in the outcome sum,
        // which still passes.
        QVERIFY2(CheckEventTree(t).isEmpty(), qPrintable(CheckEventTree(t).join(u'\n')));
        // A node off by 0,1 (a tree no edit would store) shows in the sum.
        t.branches[1].probability = 0.4;
        QCOMPARE(CheckOutcomeSum(t).value_or(QString()),
                 QStringLiteral("Сумма частот исходов дерева «Глубокое» (0,900) не равна частоте исходного события "
                                "(1,000)."));
    }

    void structureEdits()
    {
        EventTree t = exampleTree(1, 2, 3);
        // Splitting a linked outcome drops its link: only an end branch gives a frequency.
        QVERIFY(!SplitBranch(t, kImmediate));
        QCOMPARE(BranchAt(t, kImmediate)->scenarioId, qint16(0));
        QCOMPARE(BranchAt(t, {0, 0})->name, QStringLiteral("да"));
        QCOMPARE(frequencies(t), (QVector<double>{1e-5, 1e-5, 1.6e-5, 2.4e-5, 4e-5}));
        // The added branch is named by its position, "Ветвь 3", and is removed again at once.
        QVERIFY(!AddBranch(t, kImmediate));
        QCOMPARE(BranchAt(t, {0, 2})->name, QStringLiteral("Ветвь 3"));
        QVERIFY(!RemoveBranch(t, {0, 2}));
        // Removing the fork makes kImmediate an end branch again.
        QVERIFY(!RemoveFork(t, kImmediate));
        QVERIFY(BranchAt(t, kImmediate)->isEnd());
        // Removing the last level drops the depth from 3 to 2 and leaves 2 questions. Removing the
        // root fork after that leaves no outcomes and no questions.
        QVERIFY(!RemoveLastLevel(t));
        QCOMPARE(TreeDepth(t), 2);
        QCOMPARE(t.questions.size(), 2);
        // No link is left: the split dropped kImmediate's, and the linked outcomes of the third
        // level went with that level.
        QCOMPARE(LinkedScenarios(t), QVector<qint16>{});
        QVERIFY(!RemoveFork(t, {}));
        QCOMPARE(TreeOutcomes(t).size(), 0);
        QVERIFY(t.questions.isEmpty());
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Either decimal sign is accepted, the exponent in either case, and blanks as digit-group
        // separators. Text that is not a number gives no value, marked by NaN in the table.
        QTest::newRow("comma") << "0,25" << 0.25;
        QTest::newRow("dot") << "0.25" << 0.25;
        QTest::newRow("exponent") << "1,5E-05" << 1.5e-5;
        QTest::newRow("small e") << "1.5e-5" << 1.5e-5;
        QTest::newRow("group blanks") << "1 000" << 1000.0;
        QTest::newRow("text") << "ноль" << qQNaN();
    }

    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> parsed = ParseTreeNumber(text);
        // NaN marks the refused case because a NaN never compares equal, so QCOMPARE could not
        // check it.
        if (std::isnan(value))
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed.value_or(-1), value);
    }
};

QTEST_GUILESS_MAIN(tst_EventTree)
#include "tst_EventTree.moc"
