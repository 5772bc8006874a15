// The window "Деревья событий" as the user works it: opened from the scenario editor and the indicator window,
// the tree edited in place with every refusal told and nothing stored, outcomes linked to new and existing
// scenarios, the exchange through the preview; and the scenario editor showing a tree's frequency read-only.

#include "TestHome.h"
#include "TreeFixture.h"
#include "core/DelimitedText.h"
#include "core/ErrorFactorStore.h"
#include "core/EventTreeExchange.h"
#include "core/EventTreeStore.h"
#include "core/Formats.h"
#include "core/ScenarioExchange.h"
#include "core/Shared.h"
#include "gui/Helpers.h"
#include "gui/Scripted.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/scenarios/frmInput.h"
#include "windows/trees/frmDerevo.h"
#include "windows/trees/frmImportTrees.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace zarnel;
using namespace testing;

// Lets TreeElement be a QTest data column in refusalsAreToldAndStoreNothing_data and be read back
// with QFETCH.
Q_DECLARE_METATYPE(zarnel::TreeElement)

namespace {

// Title expected on every message box that refuses an input.
const QString kTitle = QStringLiteral("Внимание!!!");

// Dumps of the six tables, in this fixed order; comparing two calls shows that a refusal or a "No"
// stored nothing.
QStringList database()
{
    QStringList rows;
    for (const char* t : {"tabObjekt", "tabScen", "tabRisk", "tabDerevo", "tabVetv", "tabVopros"})
        rows << dumpTable(QString::fromLatin1(t));
    return rows;
}

// Reads the scenario by its number from the current object through a fresh connection; the
// scenario must exist.
double riskOf(const QString& number)
{
    Connection c;
    return FindScenarioByName(c, CurrentObjectId, number).value().risk;
}

// Types into the in-place editor of the element, as a double click and Enter do.
void type(frmDerevo* f, const TreeElement& element, const QString& text)
{
    f->picTree_DblClick(element);
    QVERIFY(f->picTree->isEditing());
    f->picTree->editor()->setText(text);
    f->picTree->commitEdit();
}

// Element for a branch's probability cell at the given path; the last field stays 0.
TreeElement probability(const BranchPath& p)
{
    return {TreeElement::BranchProbability, p, 0};
}

} // namespace

class tst_frmDerevo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets a new home and a new message script; cleanup releases them in reverse
        // order after the windows are reset.
        m_home = std::make_unique<TestHome>();
        m_msgs = std::make_unique<ScriptedMessages>();
        ObjectBuilder tank = object(QStringLiteral("Резервуарный парк"), 50);
        tank.scenario(QStringLiteral("С1"), 1, QStringLiteral("Огненный шар")).kills(2);
        tank.scenario(QStringLiteral("С2"), 1, QStringLiteral("Взрыв ТВС")).kills(5);
        tank.scenario(QStringLiteral("С3"), 1, QStringLiteral("Пожар-вспышка")).kills(1);
        tank.scenario(QStringLiteral("С4"), 3e-6, QStringLiteral("Пожар пролива")).kills(1);
        CurrentObjectId = tank.id();
        Connection c;
        // The example tree feeds С1, С2 and С3; the numbers below imply an event frequency of
        // 1e-4, e.g. С2 = 1e-4 × 0.8 × 0.5 × 0.4 = 1.6e-5.
        QVERIFY(SaveEventTree(c, CurrentObjectId, exampleTree(1, 2, 3)).saved());
    }

    void cleanup()
    {
        resetWindows();
        // Any message box the test did not script counts as unexpected and fails the test here.
        QCOMPARE(m_msgs->unexpected, 0);
        m_msgs.reset();
        m_home.reset();
    }

    void showsTheTreeWithinTheScreen()
    {
        // A tree of 8 levels and 256 outcomes, to scroll through.
        EventTree big;
        big.name = QStringLiteral("Большое");
        big.frequency = 1;
        // SplitBranch returns a false value when the split succeeds.
        QVERIFY(!SplitBranch(big, {}));
        // The root split gives 2 outcomes, and each of the 7 further levels doubles them: 2^8 =
        // 256.
        for (int level = 1; level < 8; ++level) {
            // The outcome paths are collected first, because each split changes the outcomes being
            // iterated.
            QVector<BranchPath> ends;
            for (const TreeOutcome& o : TreeOutcomes(big))
                ends << o.path;
            for (const BranchPath& p : ends)
                QVERIFY(!SplitBranch(big, p));
        }
        Connection c;
        const TreeSaveOutcome saved = SaveEventTree(c, CurrentObjectId, big);
        QVERIFY(saved.saved());

        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        QCOMPARE(f->windowTitle(), QStringLiteral("Деревья событий|Программа \"Зарнель\""));
        QCOMPARE(f->Label2->text(), QStringLiteral("Резервуарный парк"));
        QCOMPARE(f->lstSobyt->count(), 2);
        // The list holds the example tree and this one, sorted by name.
        QCOMPARE(f->lstSobyt->currentItem()->text(), QStringLiteral("Большое")); // the first by name
        QVERIFY(f->picTree->hasTree());
        // The large tree scrolls instead of growing the window.
        settle();
        // A vertical range above 1000 shows that the picture is larger than the viewport, while
        // the frame still fits a 1280 × 800 screen.
        QVERIFY(f->scrTree->verticalScrollBar()->maximum() > 1000);
        QVERIFY(f->frameGeometry().width() <= 1280 && f->frameGeometry().height() <= 800);
        f->lstSobyt->setCurrentRow(1);
        QVERIFY(f->Label3->text().contains(QStringLiteral("РВС-5000")));
        QCOMPARE(f->current()->name, QStringLiteral("Полное разрушение резервуара"));
    }

    void probabilityTypedInPlace()
    {
        frmDerevo* f = forms().get<frmDerevo>();
        int changes = 0;
        // Counts change notifications; one committed edit must raise exactly one.
        f->onChanged = [&] { ++changes; };
        f->Show(true);
        f->picTree_DblClick(probability(kImmediate));
        // The editor opens with the current value, written with a decimal comma.
        QCOMPARE(f->picTree->editor()->text(), QStringLiteral("0,2"));
        f->picTree->editor()->setText(QStringLiteral("0,1"));
        f->picTree->commitEdit();
        QCOMPARE(m_msgs->calls.size(), 0);
        QCOMPARE(changes, 1);
        // The other branch of the two-branch node gets the complement, 1 − 0.1 = 0.9, without
        // being typed.
        QCOMPARE(BranchAt(*f->current(), kNotImmediate)->probability, 0.9);
        // With frequency 1e-4: С1 = 1e-4 × 0.1; С2 = 1e-4 × 0.9 × 0.5 × 0.4 = 1.8e-5; С3 = 1e-4 ×
        // 0.9 × 0.5 × 0.6 = 2.7e-5.
        QCOMPARE(riskOf("С1"), 1e-5);
        QCOMPARE(riskOf("С2"), 1.8e-5);
        QCOMPARE(riskOf("С3"), 2.7e-5);
        // What the picture shows is what is stored.
        const QRectF cell = f->picTree->picture()->rectOf(probability(kNotImmediate));
        QVERIFY(!cell.isNull());

        // Several numbers set a whole node.
        f->editNodeProbabilities(kExplosion);
        // The node editor lists all branch probabilities of the node, separated by "; ".
        QCOMPARE(f->picTree->editor()->text(), QStringLiteral("0,4; 0,6"));
        f->picTree->editor()->setText(QStringLiteral("0,25; 0,75"));
        f->picTree->commitEdit();
        // 1e-4 × 0.9 × 0.5 × 0.25 = 1.125e-5; the complement of the immediate branch is still 0.9
        // from the edit above.
        QCOMPARE(riskOf("С2"), 1.125e-5);
    }

    void refusalsAreToldAndStoreNothing_data()
    {
        QTest::addColumn<TreeElement>("element");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("probability 1,5") << probability(kExplosion) << "1,5"
                                         << "Вероятность должна быть числом от 0 до 1 (введено 1,5).";
        QTest::newRow("no number") << probability(kExplosion) << "много"
                                   << "Вероятность должна быть числом от 0 до 1, например 0,2!";
        QTest::newRow("node sum 1,2")
            << probability(kExplosion) << "0,5; 0,7"
            << "Узел «Полное разрушение резервуара → нет немедленного воспламенения → "
               "отложенное воспламенение»: сумма вероятностей ветвей равна 1,2, а должна быть "
               "равна 1.";
        QTest::newRow("name taken") << TreeElement{TreeElement::BranchName, kFlashFire, 0} << "Взрыв"
                                    << "Ветвь «Взрыв» уже есть в узле «Полное разрушение резервуара → нет немедленного "
                                       "воспламенения → отложенное воспламенение»: выберите другое наименование.";
        QTest::newRow("frequency") << TreeElement{TreeElement::EventFrequency, {}, 0} << "1E+7"
                                   << "Частота исходного события «Полное разрушение резервуара» должна быть от "
                                      "1,000E-50 до 1000000 событий в год.";
        // The lowercase "с1" is matched to С1, which is already linked to the immediate-ignition
        // outcome.
        QTest::newRow("scenario linked twice") << TreeElement{TreeElement::Outcome, kNoIgnition, 0} << "с1"
                                               << "Сценарий «С1» уже связан с исходом «Полное разрушение резервуара → "
                                                  "немедленное воспламенение»: сценарий получает частоту только от "
                                                  "одного исхода.";
    }

    void refusalsAreToldAndStoreNothing()
    {
        QFETCH(TreeElement, element);
        QFETCH(QString, text);
        QFETCH(QString, message);
        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        const QStringList before = database();
        const EventTree shown = *f->current();
        // One OK answer is queued, so exactly one message box is expected.
        m_msgs->queue(MsgAnswer::OK);
        type(f, element, text);
        QCOMPARE(m_msgs->texts(), QStringList{message});
        QCOMPARE(m_msgs->calls.first().title, kTitle);
        // A refused edit leaves the tables and the tree shown in the window exactly as before.
        QCOMPARE(database(), before);
        QCOMPARE(*f->current(), shown);
    }

    void outcomeLinkedToANewScenario()
    {
        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        f->editScenarioNumber(kNoIgnition);
        // An unlinked outcome opens with an empty scenario number.
        QCOMPARE(f->picTree->editor()->text(), QString());
        f->picTree->editor()->setText(QStringLiteral("С5"));
        f->picTree->commitEdit();
        QCOMPARE(m_msgs->calls.size(), 0);
        // The new scenario gets the no-ignition outcome's frequency, 1e-4 × 0.8 × 0.5 = 4e-5, and
        // takes its title from the branch name.
        QCOMPARE(riskOf("С5"), 4e-5);
        Connection c;
        QCOMPARE(FindScenarioByName(c, CurrentObjectId, QStringLiteral("С5"))->title,
                 QStringLiteral("нет воспламенения"));

        // An existing scenario from the menu's list; the one an outcome had goes back to an ordinary one.
        m_msgs->yes();
        // Linking С4 to the outcome asks before unlinking С5; "Yes" gives С4 the frequency, and С5
        // keeps its last one.
        f->linkScenario(kNoIgnition, 4);
        QCOMPARE(m_msgs->texts().last(), QStringLiteral("Сценарий «С5» перестанет получать частоту от дерева событий и "
                                                        "станет обычным сценарием с последней частотой. Продолжить?"));
        QCOMPARE(riskOf("С4"), 4e-5);
        QCOMPARE(riskOf("С5"), 4e-5);
        // С5, id 5, no longer belongs to any tree.
        QVERIFY(!TreeOfScenario(c, CurrentObjectId, 5));
    }

    void structureCommands()
    {
        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        // Splitting a linked outcome asks first; No keeps everything.
        const QStringList before = database();
        m_msgs->no();
        // Splitting a linked outcome asks first; "No" leaves every table unchanged.
        f->splitBranch(kImmediate);
        QCOMPARE(database(), before);
        m_msgs->yes();
        f->splitBranch(kImmediate);
        // The 4 outcomes (immediate, explosion, flash fire, no ignition) become 5, and С1 loses
        // its link.
        QCOMPARE(TreeOutcomes(*f->current()).size(), 5);
        QVERIFY(!TreeOfScenario(Connection(), CurrentObjectId, 1));
        f->addBranch({0, 0});
        QCOMPARE(BranchesAt(*f->current(), kImmediate)->size(), size_t(3));
        // Removing the branch just added needs no confirmation, so no answer is queued.
        f->removeBranch({0, 2});
        m_msgs->yes();
        f->removeLastLevel(); // takes explosion and flash fire with their scenarios
        QCOMPARE(TreeDepth(*f->current()), 2);
        QCOMPARE(m_msgs->texts().last(), QStringLiteral("Сценарии «С2», «С3» перестанут получать частоту от дерева "
                                                        "событий и станут обычными сценариями с последней частотой. "
                                                        "Продолжить?"));
        // A branch with a probability cannot go alone.
        m_msgs->queue(MsgAnswer::OK);
        // The queued OK answers the refusal: the branch's probability of 0,5 cannot be dropped on
        // its own.
        f->removeBranch(kNoIgnition);
        QVERIFY(m_msgs->texts().last().startsWith(QStringLiteral("Вероятность ветви «нет воспламенения» равна 0,5")));
        QVERIFY(f->elementMenu(TreeElement{TreeElement::Question, {}, 2})->actions().size() == 2);
    }

    void newAndDeletedTrees()
    {
        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        // A new tree joins the list and opens its name straight in the in-place editor.
        f->Command1->click();
        QCOMPARE(f->lstSobyt->count(), 2);
        QVERIFY(f->picTree->isEditing());
        QCOMPARE(f->picTree->editing().kind, TreeElement::EventName);
        f->picTree->editor()->setText(QStringLiteral("Разгерметизация трубопровода"));
        f->picTree->commitEdit();
        QCOMPARE(f->current()->name, QStringLiteral("Разгерметизация трубопровода"));
        QCOMPARE(f->lstSobyt->currentItem()->text(), QStringLiteral("Разгерметизация трубопровода"));
        f->splitBranch({});
        QCOMPARE(TreeOutcomes(*f->current()).size(), 2);

        f->showTree(1);
        m_msgs->no();
        // Deleting asks first; "No" keeps both trees.
        f->Command2->click();
        QCOMPARE(f->lstSobyt->count(), 2);
        m_msgs->yes();
        f->Command2->click();
        QCOMPARE(m_msgs->texts().last(), QStringLiteral("Дерево событий «Полное разрушение резервуара» будет удалено! "
                                                        "Сценарии «С1», «С2», «С3» останутся с последними частотами. "
                                                        "Продолжить?"));
        QCOMPARE(f->lstSobyt->count(), 1);
        // After deletion, С2 keeps the last frequency it had from the tree, 1e-4 × 0.8 × 0.5 ×
        // 0.4.
        QCOMPARE(riskOf("С2"), 1.6e-5);
    }

    void openedFromTheEditorAndTheIndicatorWindow()
    {
        frmBD_Scen* editor = forms().get<frmBD_Scen>();
        editor->Show(true);
        // The scenario editor's menu opens the tree window, and Command4 closes and unloads it.
        editor->mnuTrees->trigger();
        frmDerevo* f = forms().find<frmDerevo>();
        QVERIFY(f && f->isVisible());
        f->Command4->click();
        settle();
        QVERIFY(!forms().isLoaded<frmDerevo>());
        editor->Unload();
        settle();

        // The indicator window shows the new frequencies when the tree window closes.
        frmInput* input = forms().get<frmInput>();
        input->Show(true);
        const int row = rowOf(input->tabPokaz, QStringLiteral("С1"), 0);
        // 2,000E-05 is 1e-4 × 0.2; after 0,5 is typed, the row must show 5e-5.
        QCOMPARE(input->tabPokaz->TextMatrix(row, 1), QStringLiteral("2,000E-05"));
        input->mnuDerevo->trigger();
        f = forms().find<frmDerevo>();
        QVERIFY(f && f->isVisible());
        type(f, probability(kImmediate), QStringLiteral("0,5"));
        f->Command4->click();
        settle();
        // When the tree window closes, focus returns to the indicator window, which shows the
        // refreshed frequency.
        QCOMPARE(forms().active(), input);
        QCOMPARE(input->tabPokaz->TextMatrix(rowOf(input->tabPokaz, QStringLiteral("С1"), 0), 1),
                 FormatRiskValue(5e-5));
    }

    void editorShowsATreeFrequencyReadOnly()
    {
        frmBD_Scen* editor = forms().get<frmBD_Scen>();
        editor->Show(true);
        const auto load = [&](const QString& number) {
            editor->Tabl_Name->setRow(rowOf(editor->Tabl_Name, number));
            editor->Command5_Click();
        };
        load(QStringLiteral("С2"));
        // A tree-linked scenario's frequency controls are disabled, and the label names its tree.
        QVERIFY(!editor->koef->isEnabled() && !editor->Step->isEnabled() && !editor->UpDown1->isEnabled());
        QVERIFY(editor->Label_Tree->isVisible());
        QCOMPARE(editor->Label_Tree->text(), QStringLiteral("из дерева событий «Полное разрушение резервуара»"));
        editor->Name_scen->setText(QStringLiteral("Взрыв облака ТВС"));
        // How well the tree's probabilities are known is the engineer's to say.
        QVERIFY(editor->Faktor->isEnabled());
        editor->Faktor->setText(QStringLiteral("5"));
        // Saving keeps the tree's frequency of 1.6e-5 and stores only the error factor 5 without
        // any message.
        editor->Command1->click();
        QCOMPARE(m_msgs->calls.size(), 0);
        QCOMPARE(riskOf("С2"), 1.6e-5);
        QCOMPARE(ReadErrorFactors(Connection(), CurrentObjectId).value(QStringLiteral("С2")), 5.0);

        load(QStringLiteral("С4")); // an ordinary scenario
        QVERIFY(editor->koef->isEnabled() && editor->Step->isEnabled());
        QVERIFY(!editor->Label_Tree->isVisible());
        editor->Command4->click();

        // Unlinked, the scenario is an ordinary one again.
        Connection c;
        EventTree t = ReadEventTree(c, CurrentObjectId, 1).value();
        EventTree unlinked = t;
        // UnlinkOutcome returns a false value when it succeeds; the stored tree t is passed as the
        // previous state to the save.
        QVERIFY(!UnlinkOutcome(unlinked, kExplosion));
        QVERIFY(SaveEventTree(c, CurrentObjectId, unlinked, t).saved());
        load(QStringLiteral("С2"));
        QVERIFY(editor->koef->isEnabled());
        // The last frequency, 1.6e-5, is shown as the value 1,600 and the step 5.
        QCOMPARE(editor->koef->text(), QStringLiteral("1,600"));
        QCOMPARE(editor->Step->text(), QStringLiteral("5"));
    }

    void exchangeThroughThePreview()
    {
        ScriptedFileDialogs dialogs;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("деревья.xlsx"));
        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        // The answer has no extension; the message shows that the file was written with .xlsx.
        dialogs.answers << dir.filePath(QStringLiteral("деревья"));
        m_msgs->queue(MsgAnswer::OK);
        f->mnuExport->trigger();
        QCOMPARE(m_msgs->texts().last(), QStringLiteral("Деревья событий объекта записаны в файл ") + file);

        // The same file read back: the tree is replaced, not doubled.
        dialogs.answers << file;
        f->mnuImport->trigger();
        frmImportTrees* w = forms().find<frmImportTrees>();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->Tabl_Import->Rows(), 5);
        QCOMPARE(w->Tabl_Import->TextMatrix(2, 2), QStringLiteral("нет немедленного воспламенения → отложенное "
                                                                  "воспламенение → взрыв"));
        // Row 2 is the explosion outcome; because a tree of that name exists, the preview says it
        // will replace that tree.
        QCOMPARE(w->Tabl_Import->TextMatrix(2, 6), QStringLiteral("заменит дерево объекта"));
        QVERIFY(w->Command1->isEnabled());
        m_msgs->queue(MsgAnswer::OK);
        w->Command1->click();
        // Replacing the tree updates its three linked scenarios and adds none.
        QCOMPARE(m_msgs->texts().last(), QStringLiteral("Добавлено деревьев событий: 0. Заменено: 1. Сценариев "
                                                        "добавлено: 0, обновлено: 3."));
        settle();
        QCOMPARE(f->lstSobyt->count(), 1);
        // 1e-4 × 0.8 × 0.5 × 0.6 = 2.4e-5, so the tree read back equals the tree exported.
        QCOMPARE(riskOf("С3"), 2.4e-5);

        // A refused table can only be cancelled.
        const QString bad = dir.filePath(QStringLiteral("плохое.csv"));
        // Both rows belong to one node, with probabilities 0,4 + 0,8 = 1,2; this makes the preview
        // refuse the table.
        QVERIFY(WriteCsvFile(bad,
                             {{"Исходное событие", "Частота, 1/год", "Ветвь 1", "Вероятность 1"},
                              {"Выброс", "1E-4", "да", "0,4"},
                              {"Выброс", "1E-4", "нет", "0,8"}},
                             nullptr));
        dialogs.answers << bad;
        f->mnuImport->trigger();
        w = forms().find<frmImportTrees>();
        QVERIFY(!w->Command1->isEnabled());
        QVERIFY(w->Label2->text().contains(QStringLiteral("Узел «Выброс»: сумма вероятностей ветвей равна 1,2")));
        // With import disabled, Command2 cancels and closes the preview.
        w->Command2->click();
    }

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedMessages> m_msgs;
};

QTEST_MAIN(tst_frmDerevo)
#include "tst_frmDerevo.moc"
