// The scenario editor: list and entry states, loading, storing, validation, deleting and the ways on.

#include "core/TestHome.h"
#include "gui/Scripted.h"
#include "gui/Helpers.h"

#include "components/Twips.h"
#include "core/Database.h"
#include "core/ErrorFactorStore.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ScenarioStore.h"
#include "core/Shared.h"
#include "windows/objects/frmLoad.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmOutput.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/scenarios/frmInput.h"

#include <QCoreApplication>
#include <QTest>

using namespace zarnel;

// Registers DbFailure with Qt's meta-type system so it can be a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(DbFailure)
using testing::dumpTable;

namespace {

// Title of the editor's warnings and refusals.
const QString kTitle = QStringLiteral("Внимание!!!");
// Title of its yes/no questions: deleting a scenario, and building without people at risk.
const QString kSpacedTitle = QStringLiteral("В н и м а н и е ! ! !");

// The editor shows whichever object CurrentObjectId names, so the global is set before the window
// is fetched and shown.
frmBD_Scen* openEditor(qint16 objectId)
{
    CurrentObjectId = objectId;
    frmBD_Scen* f = forms().get<frmBD_Scen>();
    f->Show(true);
    return f;
}

using testing::settle;

// The build reads the database on a thread of its own; a busy machine may need more than a few event turns.
bool buildFinished()
{
    // Both conditions are needed: the results window exists once the build has shown it, and the
    // running flag clears only when the background work ends.
    return QTest::qWaitFor([] { return forms().find<frmOutput>() && !BuildDiagramsRunning(); }, 30000);
}

bool inEntryState(frmBD_Scen* f)
{
    // Entry state: the entry frame is shown; the list frame, the back and next menus and build are
    // off; and the window is 10200 twips high.
    return !f->Frame1->isHidden() && !f->Frame2->isEnabled() && !f->mnuPred->isEnabled() && !f->mnuNext->isEnabled() &&
           !f->mnuBuild->isEnabled() && f->heightTwips() == 10200;
}

// List state: the entry frame is hidden, the list frame and both menus are on, and the window is
// 6480 twips high.
bool inListState(frmBD_Scen* f)
{
    // The hidden mnuBuild counts as disabled whatever the state; Command7 reaches it.
    return f->Frame1->isHidden() && f->Frame2->isEnabled() && f->mnuPred->isEnabled() && f->mnuNext->isEnabled() &&
           f->heightTwips() == 6480;
}


using testing::rowOf;

} // namespace

class tst_frmBD_Scen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh home and a fresh message script, so queued answers and recorded
        // messages never carry over.
        m_home = std::make_unique<testing::TestHome>();
        m_msgs = std::make_unique<testing::ScriptedMessages>();
    }
    void cleanup()
    {
        // Windows first, then the message script, then the home: the reverse of creation.
        testing::resetWindows();
        m_msgs.reset();
        m_home.reset();
    }

    // The mantissa carries three decimals with a decimal comma, and the exponent is the power of
    // ten below one. Frequencies of 1 or more keep exponent 0 and their whole value, as 12,3
    // shows.
    void splitFrequency_data()
    {
        QTest::addColumn<double>("frequency");
        QTest::addColumn<QString>("mantissa");
        QTest::addColumn<QString>("exponent");
        QTest::newRow("0,0025") << 0.0025 << "2,500"
                                << "3";
        QTest::newRow("0,000123") << 0.000123 << "1,230"
                                  << "4";
        QTest::newRow("5") << 5.0 << "5,000"
                           << "0";
        QTest::newRow("12,3") << 12.3 << "12,300"
                              << "0";
        QTest::newRow("1") << 1.0 << "1,000"
                           << "0";
        QTest::newRow("0,255E-07") << 2.55e-8 << "2,550"
                                   << "8";
        QTest::newRow("1E-11 (product below 1)") << 1e-11 << "1,000"
                                                 << "11";
        // 0,99996 is 9,9996 × 10^-1; its mantissa rounds to 10,000, which is written as 1,000 with
        // exponent 0.
        QTest::newRow("0,99996 rounds up") << 0.99996 << "1,000"
                                           << "0";
        // Zero and negative frequencies both give "0" and "0".
        QTest::newRow("0") << 0.0 << "0"
                           << "0";
        QTest::newRow("negative") << -1e-3 << "0"
                                  << "0";
    }
    void splitFrequency()
    {
        QFETCH(double, frequency);
        QFETCH(QString, mantissa);
        QFETCH(QString, exponent);
        const FrequencyText t = SplitFrequency(frequency);
        QCOMPARE(t.mantissa, mantissa);
        QCOMPARE(t.exponent, exponent);
    }

    // Each row shows one rule of the mantissa arrows. 9,9 is the top and 0 the bottom; a value
    // over 9,9 stepped down lands on 9,8, and a negative value stepped up becomes 0,1. A dot is
    // read as a decimal point, and text that is not a number is left alone.
    void mantissaStepping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2,5 up") << "2,5" << true << "2,6";
        QTest::newRow("0,255 down") << "0,255" << false << "0,2"; // 2,55 -> 2 (half to even) - 1
        QTest::newRow("0,35 up") << "0,35" << true << "0,5";      // 3,5 -> 4 (half to even) + 1
        QTest::newRow("9,9 up stays") << "9,9" << true << "9,9";
        QTest::newRow("0 down stays") << "0" << false << "0";
        QTest::newRow("12 down") << "12" << false << "9,8";
        QTest::newRow("12 up stays") << "12" << true << "12";
        QTest::newRow("9,96 up stays") << "9,96" << true << "9,96"; // 99,6 -> 100, held at 99
        QTest::newRow("9,96 down") << "9,96" << false << "9,8";
        QTest::newRow("negative up") << "-3" << true << "0,1";
        QTest::newRow("dot accepted") << "1.5" << true << "1,6";
        QTest::newRow("not a number") << "abc" << true << "abc";
    }
    void mantissaStepping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        // Command2 starts a new entry, so the mantissa box is in use.
        f->Command2->click();
        f->koef->setText(typed);
        if (up)
            f->UpDown1->clickUp();
        else
            f->UpDown1->clickDown();
        QCOMPARE(f->koef->text(), expected);
    }

    // The exponent stays within 0..50; a typed 60 stepped down lands on 49, one below the top.
    void exponentStepping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7 up") << "7" << true << "8";
        QTest::newRow("7 down") << "7" << false << "6";
        QTest::newRow("50 up stays") << "50" << true << "50";
        QTest::newRow("0 down stays") << "0" << false << "0";
        QTest::newRow("typed 60 down") << "60" << false << "49";
    }
    void exponentStepping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, up);
        QFETCH(QString, expected);
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        f->Step->setText(typed);
        if (up)
            f->UpDown3->clickUp();
        else
            f->UpDown3->clickDown();
        QCOMPARE(f->Step->text(), expected);
    }

    void becomingActiveFillsObjectNameAndNumberLists()
    {
        // An apostrophe in the name must reach the label unchanged.
        auto obj = testing::object("Склад 'Север'").scenario("С1", 1e-4);
        frmBD_Scen* f = openEditor(obj.id());
        QCOMPARE(f->windowTitle(), QStringLiteral("Добавление/изменение базы данных|Программа \"Зарнель\""));
        QCOMPARE(f->Label5->text(), QStringLiteral("Склад 'Север'"));
        QStringList expected;
        {
            // The expected items come straight from tabNumber in name order; all three people
            // boxes must hold exactly this list and start at its first item.
            Connection c;
            for (const QSqlRecord& r : c.select(QStringLiteral("select * from tabNumber order by name asc")))
                expected << FieldText(r, "Name");
        }
        QVERIFY(!expected.isEmpty());
        for (QComboBox* combo : {f->Combo1, f->Combo2, f->Combo3}) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QCOMPARE(items, expected);
            QCOMPARE(combo->currentIndex(), 0);
        }
        QVERIFY(inListState(f));
        // mnuBuild is never shown; Command7 is the way to the build.
        QVERIFY(!f->mnuBuild->isVisible());
    }

    void newAndCancel()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-4).kills(2);
        frmBD_Scen* f = openEditor(obj.id());
        // A scenario is loaded and then cancelled with Option2 ticked, so the checks after "new"
        // show that it resets what the previous entry left.
        f->Tabl_Name->doubleClickCell(1, 1);
        f->Command4->click();
        f->Option2->setChecked(true);
        // Snapshot of both tables; cancelling must leave them equal.
        const QStringList before = dumpTable("tabScen") + dumpTable("tabRisk");

        f->Command2->click();
        QVERIFY(inEntryState(f));
        QCOMPARE(CurrentScenarioId, qint16(0));
        QCOMPARE(f->Name_Object->text(), QString());
        QCOMPARE(f->Name_scen->text(), QString());
        // A new entry starts with Option1, every kind unticked and their value controls hidden;
        // Command1 stays off until a number is given.
        QVERIFY(f->Option1->isChecked());
        for (QCheckBox* c : {f->Check1, f->Check2, f->Check3, f->Check4})
            QVERIFY(!c->isChecked());
        for (QWidget* w : std::initializer_list<QWidget*>{f->Combo1, f->Combo2, f->Combo3, f->Frame4})
            QVERIFY(w->isHidden());
        QVERIFY(!f->Command1->isEnabled());
        QCOMPARE(f->focusWidget(), f->Name_Object);

        f->Name_Object->setText("С2");
        f->Command4->click();
        QVERIFY(inListState(f));
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabRisk"), before);
    }

    void outerHeightFollowsTheState()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-4).kills(2);
        frmBD_Scen* f = openEditor(obj.id());
        // Geometry is final only after events are processed, so each height check follows settle.
        settle();
        // frameGeometry includes the window frame, so the height checked is the outer one that the
        // twips values describe.
        const auto outer = [f] { return f->frameGeometry().height(); };
        QCOMPARE(outer(), TwipsToPixelsY(6480));
        f->Command2->click();
        settle();
        QCOMPARE(outer(), TwipsToPixelsY(10200));
        f->Command4->click(); // ОТМЕНА
        settle();
        QCOMPARE(outer(), TwipsToPixelsY(6480));
        f->Tabl_Name->doubleClickCell(1, 1);
        settle();
        f->Command1->click(); // ВВЕСТИ
        settle();
        QVERIFY(inListState(f));
        QCOMPARE(outer(), TwipsToPixelsY(6480));
    }

    void longObjectNameKeepsTheWindowWidth()
    {
        // A 500-character object name and a 100-character scenario number with a 500-character
        // title push on the layout.
        const QString name = QString(500, QChar(0x0416)); // "ЖЖЖ…"
        auto obj = testing::object(name).scenario(QString(100, QChar(0x0429)), 1e-4, QString(500, QChar(0x0429)));
        frmBD_Scen* f = openEditor(obj.id());
        settle();
        // The width stays at 14400 twips in both states; the label elides with "…" and keeps the
        // full name in its tooltip.
        QCOMPARE(f->frameGeometry().width(), TwipsToPixelsX(14400));
        QCOMPARE(f->Label5->text(), name);
        QCOMPARE(f->Label5->toolTip(), name);
        QVERIFY(f->Label5->shownText().endsWith(QStringLiteral("…")));
        f->Tabl_Name->doubleClickCell(1, 1);
        settle();
        QCOMPARE(f->frameGeometry().width(), TwipsToPixelsX(14400));
    }

    void closedByItsFrameWithNothingElseShownEndsTheProgram()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-4).kills(2);
        // The indicator window is hidden, so the editor is the only window shown; closing it then
        // unloads every form.
        forms().get<frmInput>()->Hide(); // left hidden by "Добавить сценарий"
        frmBD_Scen* f = openEditor(obj.id());
        f->close();
        QVERIFY(forms().loaded().isEmpty());
    }

    void checkBoxesShowTheirValueControls()
    {
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        f->Command2->click();
        // Each kind's checkbox shows its value control when ticked and hides it again when
        // unticked.
        const QList<QPair<QCheckBox*, QWidget*>> pairs{
            {f->Check1, f->Combo1}, {f->Check2, f->Combo2}, {f->Check3, f->Combo3}, {f->Check4, f->Frame4}};
        for (const auto& [check, control] : pairs) {
            check->click();
            QVERIFY(!control->isHidden());
            check->click();
            QVERIFY(control->isHidden());
        }
    }

    void damageNoteFollowsUnit()
    {
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        f->Command2->click();
        f->Check4->click();
        f->Option2->click();
        // With Option2 the note says the value is rounded to a whole number, in red; with Option1
        // it says three decimals, in magenta.
        QCOMPARE(f->Label6->text(), QStringLiteral("округляется до целого числа"));
        QCOMPARE(f->Label6->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        f->Option1->click();
        QCOMPARE(f->Label6->text(), QStringLiteral("округляется до 3-го знака после запятой"));
        QCOMPARE(f->Label6->palette().color(QPalette::WindowText), QColor(192, 0, 192));
    }

    void changeLoadsTheScenario()
    {
        // С1 has fatalities 3, light 4, damage 0,125 and sanitary 4 but no severe injuries. А0 is
        // a second row, so С1 is found by name.
        auto obj = testing::object("Склад")
                       .scenario("А0", 1e-2)
                       .scenario("С1", 0.000123, "Пожар пролива")
                       .kills(3)
                       .light(4)
                       .damage(0.125)
                       .sanitary(4);
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        // Option2 is left ticked in a cancelled entry, so the load below must set the unit back to
        // Option1.
        f->Option2->setChecked(true);
        f->Command4->click();

        const int row = rowOf(f->Tabl_Name, "С1");
        // Clicking the frequency column of a scenario row also enables Command5.
        f->Tabl_Name->clickCell(row, 3);
        QVERIFY(f->Command5->isEnabled());
        f->Command5->click();
        QVERIFY(inEntryState(f));
        QCOMPARE(CurrentScenarioId, obj.lastScenario());
        QCOMPARE(f->Name_Object->text(), QStringLiteral("С1"));
        QCOMPARE(f->Name_scen->text(), QStringLiteral("Пожар пролива"));
        // 0,000123 is split into 1,230 and exponent 4.
        QCOMPARE(f->koef->text(), QStringLiteral("1,230"));
        QCOMPARE(f->Step->text(), QStringLiteral("4"));
        QVERIFY(f->Option1->isChecked());
        QVERIFY(f->Check1->isChecked() && !f->Combo1->isHidden());
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("3"));
        QVERIFY(!f->Check2->isChecked() && f->Combo2->isHidden());
        QVERIFY(f->Check3->isChecked());
        // Combo3 shows the light-injury count.
        QCOMPARE(f->Combo3->currentText(), QStringLiteral("4"));
        QVERIFY(f->Check4->isChecked() && !f->Frame4->isHidden());
        QCOMPARE(f->Usherb->text(), QStringLiteral("0,125"));
        QVERIFY(f->Command1->isEnabled());

        // Cancel stores nothing and keeps the list.
        const QStringList before = dumpTable("tabScen") + dumpTable("tabRisk");
        f->Name_Object->setText("Другой");
        // Command4 discards these changes, and the grid row still shows С1.
        f->Check1->click();
        f->Command4->click();
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabRisk"), before);
        QCOMPARE(f->Tabl_Name->TextMatrix(row, 1), QStringLiteral("С1"));
    }

    void rowCommandsFollowTheClickedCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("enabled");
        // Column 1 and the 'нет' cell of a data row select it; an empty title cell and the header
        // clear the selection.
        QTest::newRow("classification number") << 1 << 1 << true;
        QTest::newRow("'нет' cell") << 1 << 5 << true;
        QTest::newRow("empty title") << 1 << 2 << false;
        QTest::newRow("header") << 0 << 1 << false;
    }
    void rowCommandsFollowTheClickedCell()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, enabled);
        frmBD_Scen* f = openEditor(testing::object("Склад").scenario("С1", 1e-4).kills(1).id());
        // The first click selects row 1, so a disabling click must turn the commands off, not
        // merely leave them off.
        f->Tabl_Name->clickCell(1, 1);
        f->Tabl_Name->clickCell(row, col);
        QCOMPARE(f->Command3->isEnabled(), enabled);
        QCOMPARE(f->Command5->isEnabled(), enabled);
    }

    void doubleClickOnHeaderLoadsNothing()
    {
        frmBD_Scen* f = openEditor(testing::object("Склад").scenario("С1", 1e-4).id());
        // Double-clicking the header must not load a scenario or enable Change.
        f->Tabl_Name->doubleClickCell(0, 1);
        QVERIFY(inListState(f));
        QVERIFY(!f->Command5->isEnabled());
    }

    void storeNewScenarioWithAllKinds()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-3).scenario("С2", 1e-3);
        {
            // Key 1 is deleted while key 2 stays, so the new scenario must take the free key 1
            // rather than the next after the highest.
            Connection c;
            c.exec(QStringLiteral("DELETE FROM tabScen WHERE Id_obj=? AND Id=1"), {int(obj.id())});
        }
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        // keyClicks sends real key events, which is what enables Command1 once a number is typed.
        QTest::keyClicks(f->Name_Object, "K-5");
        QVERIFY(f->Command1->isEnabled());
        f->Name_scen->setText("Выброс аммиака");
        f->koef->setText("2,5");
        f->Step->setText("4");
        for (QCheckBox* c : {f->Check1, f->Check2, f->Check3, f->Check4})
            c->click();
        f->Combo1->setEditText("3");
        f->Combo2->setEditText("2");
        f->Combo3->setEditText("5");
        f->Usherb->setText("0,12345");
        f->Command1->click();

        // No message at all: neither a refusal nor a question.
        QVERIFY(m_msgs->calls.isEmpty());
        QVERIFY(inListState(f));
        Connection c;
        const auto rows =
            c.select(QStringLiteral("select * from tabScen where Id_obj=%1 and Name='K-5'").arg(obj.id()));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(FieldInt16(rows.first(), "Id"), qint16(1)); // the free key
        QCOMPARE(FieldText(rows.first(), "Opis"), QStringLiteral("Выброс аммиака"));
        // 2,5 with exponent 4 gives 2,5 × 10^-4 = 2,5E-04.
        QVERIFY(testing::fuzzyEqual(FieldDouble(rows.first(), "Risk"), 2.5e-4));
        // Damage in the million unit keeps three decimals, so 0,12345 becomes 0.123. Indicator 4
        // is stored though no box holds it, as severe plus light: 2 + 5 = 7.
        QCOMPARE(testing::indicatorsOf(obj.id(), 1), QStringLiteral("0=3 1=2 2=5 3=0.123 4=7"));
        const int row = rowOf(f->Tabl_Name, "K-5");
        QVERIFY(row > 0);
        QCOMPARE(f->Tabl_Name->TextMatrix(row, 3), QStringLiteral("2,500E-04"));
    }

    void storeChangedScenario()
    {
        auto obj = testing::object("Склад")
                       .scenario("С1", 1e-3, "Старое")
                       .kills(1)
                       .severe(2)
                       .light(3)
                       .damage(0.5)
                       .sanitary(5)
                       .scenario("С2", 1e-3)
                       .severe(7)
                       .sanitary(7);
        frmBD_Scen* f = openEditor(obj.id());
        f->Tabl_Name->doubleClickCell(rowOf(f->Tabl_Name, "С1"), 1);
        // Unticking removes those indicators: 1 and 3 are gone below, while 4 becomes 0 + 4 = 4.
        f->Check2->click(); // severe no longer ticked
        f->Check4->click(); // nor damage
        f->Combo3->setEditText("4");
        // An empty title is stored as empty.
        f->Name_scen->clear();
        f->koef->setText("3");
        f->Step->setText("2");
        f->Command1->click();

        QVERIFY(m_msgs->calls.isEmpty());
        // The other scenario's indicators stay untouched.
        QCOMPARE(testing::indicatorsOf(obj.id(), 1), QStringLiteral("0=1 2=4 4=4"));
        QCOMPARE(testing::indicatorsOf(obj.id(), 2), QStringLiteral("1=7 4=7"));
        Connection c;
        const auto row = FindScenario(c, obj.id(), 1);
        QVERIFY(row);
        QCOMPARE(row->name, QStringLiteral("С1"));
        QCOMPARE(row->title, QString());
        // 3 × 10^-2 = 0.03.
        QVERIFY(testing::fuzzyEqual(row->risk, 0.03));
        // Still two rows: the change updates С1 in place rather than adding a scenario.
        QCOMPARE(testing::countRows("select * from tabScen"), 2);
        QCOMPARE(f->Tabl_Name->TextMatrix(rowOf(f->Tabl_Name, "С1"), 5), QStringLiteral("нет"));
    }

    // The bounds 1E-50 and 1000000 for the frequency, 1000000 people and 1000000000 damage are
    // each entered, then entered again as the editor shows them.
    void acceptedEntryStoresAgainUnchanged_data()
    {
        QTest::addColumn<QString>("mantissa");
        QTest::addColumn<QString>("exponent");
        QTest::addColumn<QString>("people");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<double>("frequency");
        // clang-format off
        QTest::newRow("smallest frequency") << "1" << "50" << "0" << "0" << 1e-50;
        // 0,1 × 10^-49 = 1E-50, the smallest frequency reached with a mantissa below 1.
        QTest::newRow("smallest, mantissa below 1") << "0,1" << "49" << "1" << "0,001" << 1e-50;
        QTest::newRow("mantissa 9,999 at exponent 50") << "9,999" << "50" << "2" << "1" << 9.999e-50;
        // Damage 1000000000 in the million unit, the largest allowed.
        QTest::newRow("largest numbers") << "1000000" << "0" << "1000000" << "1000000000" << 1e6;
        // clang-format on
    }
    void acceptedEntryStoresAgainUnchanged()
    {
        QFETCH(QString, mantissa);
        QFETCH(QString, exponent);
        QFETCH(QString, people);
        QFETCH(QString, damage);
        QFETCH(double, frequency);
        auto obj = testing::object("Склад");
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        f->Name_Object->setText("С1");
        f->koef->setText(mantissa);
        f->Step->setText(exponent);
        for (QCheckBox* c : {f->Check1, f->Check2, f->Check3, f->Check4})
            c->click();
        for (QComboBox* c : {f->Combo1, f->Combo2, f->Combo3})
            c->setEditText(people);
        f->Usherb->setText(damage);
        f->Command1->click();
        QCOMPARE(m_msgs->texts(), QStringList());
        // The stored indicators, compared again after the second store.
        const QStringList stored = dumpTable("tabRisk");

        // What the editor shows of the stored scenario is accepted again and stores the same numbers.
        f->Tabl_Name->doubleClickCell(rowOf(f->Tabl_Name, "С1"), 1);
        QVERIFY(inEntryState(f));
        f->Command1->click();
        QCOMPARE(m_msgs->texts(), QStringList());
        QVERIFY(inListState(f));
        QCOMPARE(dumpTable("tabRisk"), stored);
        Connection c;
        const auto row = FindScenario(c, obj.id(), 1);
        QVERIFY(row);
        // Relative tolerance 1e-9 against the expected frequency, and the stored value must lie
        // inside the allowed range.
        QVERIFY2(testing::fuzzyEqual(row->risk, frequency, 1e-9), qPrintable(QString::number(row->risk)));
        QVERIFY(row->risk >= 1e-50 && row->risk <= 1e6);
    }

    // Another program instance changes the scenario, deletes it or deletes the object while it is being edited.
    void saveOfAScenarioChangedElsewhere_data()
    {
        // other is what the other instance does before the save; refusal is the failure the save
        // must report.
        QTest::addColumn<QString>("other");
        QTest::addColumn<DbFailure>("refusal");
        QTest::newRow("frequency changed") << "change" << DbFailure::ScenarioChanged;
        QTest::newRow("scenario deleted") << "delete scenario" << DbFailure::ScenarioGone;
        QTest::newRow("object deleted") << "delete object" << DbFailure::ObjectGone;
    }
    void saveOfAScenarioChangedElsewhere()
    {
        QFETCH(QString, other);
        QFETCH(DbFailure, refusal);
        auto obj = testing::object("Склад").scenario("С1", 2e-4).kills(3).scenario("С2", 1e-3).kills(1);
        frmBD_Scen* f = openEditor(obj.id());
        f->Tabl_Name->doubleClickCell(rowOf(f->Tabl_Name, "С1"), 1);
        QVERIFY(inEntryState(f));
        {
            Connection c;
            if (other == "change") {
                // The change sets frequency 5E-04 and only the fatality indicator, so the refused
                // entry and the stored one differ.
                ScenarioEntry e;
                e.name = "С1";
                e.risk = 5e-4;
                e.indicators[0] = 3;
                SaveScenario(c, obj.id(), 1, e);
            } else if (other == "delete scenario") {
                DeleteScenario(c, obj.id(), 1);
            } else {
                DeleteObject(c, obj.id());
            }
        }
        // Snapshot after the other instance's change; the refused save must leave the tables
        // exactly as they are here.
        const QStringList elsewhere = dumpTable("tabScen") + dumpTable("tabRisk");
        f->koef->setText("2");
        f->Step->setText("4");
        f->Combo1->setEditText("7");
        f->Command1->click();

        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(m_msgs->calls[0].text, DbFailureText(refusal));
        QCOMPARE(m_msgs->calls[0].title, kTitle);
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabRisk"), elsewhere);
        // ObjectGone: the editor is unloaded and the object selection is shown.
        if (refusal == DbFailure::ObjectGone) {
            // Nothing can be stored under the object any more: back to the object selection.
            settle();
            QVERIFY(!forms().isLoaded<frmBD_Scen>());
            QVERIFY(forms().find<frmLoad>() && forms().find<frmLoad>()->isVisible());
            return;
        }
        // ScenarioGone: the editor returns to its list, which no longer holds С1.
        if (refusal != DbFailure::ScenarioChanged) {
            QVERIFY(inListState(f));
            QCOMPARE(rowOf(f->Tabl_Name, "С1"), -1);
            return;
        }
        // The list shows the other user's frequency; the typed entry stays and "ВВЕСТИ" again stores it.
        QVERIFY(inEntryState(f));
        QCOMPARE(f->Tabl_Name->TextMatrix(rowOf(f->Tabl_Name, "С1"), 3), FormatRiskValue(5e-4));
        QCOMPARE(f->koef->text(), QStringLiteral("2"));
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("7"));
        // The second store succeeds with no new message and keeps only what was typed: fatalities
        // 7.
        f->Command1->click();
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(testing::indicatorsOf(obj.id(), 1), QStringLiteral("0=7"));
        QVERIFY(inListState(f));
    }

    // Another copy of the program deletes the object while the editor shows it: the next step in the editor says so
    // and goes back to the object selection, which no longer lists it.
    void objectDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("action");
        // Each action is one way the editor meets the deleted object; the last is the editor
        // becoming active again.
        for (const char* action :
             {"Новый", "Изменить", "Удалить", "Детализация", "Построить", "Экспорт", "the editor active again"})
            QTest::newRow(action) << QString::fromUtf8(action);
    }
    void objectDeletedElsewhere()
    {
        QFETCH(QString, action);
        auto obj = testing::object("Склад").scenario("С1", 2e-4).kills(3);
        frmBD_Scen* f = openEditor(obj.id());
        {
            Connection c;
            DeleteObject(c, obj.id());
        }
        // Records file dialogs, so the export row can show that no save dialog opens once the
        // object is gone.
        testing::ScriptedFileDialogs dialogs;
        if (action == "Новый") {
            f->Command2->click();
        } else if (action == "Изменить") {
            f->Tabl_Name->doubleClickCell(rowOf(f->Tabl_Name, "С1"), 1);
        } else if (action == "Удалить") {
            f->Tabl_Name->clickCell(rowOf(f->Tabl_Name, "С1"), 1);
            f->Command3->click();
        } else if (action == "Детализация") {
            f->Command6->click();
        } else if (action == "Построить") {
            f->Command7->click();
        } else if (action == "Экспорт") {
            f->mnuExport->trigger();
        } else {
            // Activation alone must detect the deletion.
            forms().activate(f, true);
        }
        QCOMPARE(m_msgs->texts(), QStringList{"Объект «Склад» удален другим пользователем. Выберите объект заново."});
        QCOMPARE(m_msgs->calls[0].title, kTitle);
        QCOMPARE(dialogs.captions, QStringList());
        settle();
        QVERIFY(!forms().isLoaded<frmBD_Scen>());
        // The indicator window is not left loaded either.
        QVERIFY(!forms().isLoaded<frmInput>());
        const frmLoad* list = forms().find<frmLoad>();
        QVERIFY(list && list->isVisible());
        // -1 means the selection list no longer has the deleted object.
        QCOMPARE(rowOf(list->Tabl_Name, "Склад"), -1);
    }

    void deleteOfAScenarioChangedElsewhere()
    {
        auto obj = testing::object("Склад").scenario("С1", 2e-4).kills(3);
        frmBD_Scen* f = openEditor(obj.id());
        {
            Connection c;
            // Sets the fatality indicator of scenario 1 to 5 through a separate connection, behind
            // the editor's back.
            SetIndicator(c, obj.id(), 1, 0, 5);
        }
        f->Tabl_Name->clickCell(rowOf(f->Tabl_Name, "С1"), 1);
        // Queues "yes" for the confirmation, so the delete goes on to the database and meets the
        // change.
        m_msgs->yes();
        f->Command3->click();
        // Two messages: the confirmation, then the refusal.
        QCOMPARE(m_msgs->calls.size(), 2);
        QCOMPARE(m_msgs->calls[1].text, DbFailureText(DbFailure::ScenarioChanged));
        QCOMPARE(testing::indicatorsOf(obj.id(), 1), QStringLiteral("0=5"));
        // Reloaded: the list shows what the other user stored.
        QCOMPARE(f->Tabl_Name->TextMatrix(rowOf(f->Tabl_Name, "С1"), 4), QStringLiteral("5"));
    }

    void damageUnits_data()
    {
        QTest::addColumn<bool>("thousand");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // In the million unit damage keeps three decimals. In the thousand unit it is rounded to a
        // whole number and divided by 1000: 1500,7 becomes 1501 and is stored as 1.501.
        QTest::newRow("million, 3 decimals kept") << false << "0,12345" << 0.123;
        QTest::newRow("million, whole") << false << "7" << 7.0;
        QTest::newRow("thousand 1500") << true << "1500" << 1.5;
        QTest::newRow("thousand rounded to whole") << true << "1500,7" << 1.501;
        QTest::newRow("thousand 0") << true << "0" << 0.0;
    }
    void damageUnits()
    {
        QFETCH(bool, thousand);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        auto obj = testing::object("Склад");
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        f->Name_Object->setText("С1");
        f->Check4->click();
        (thousand ? f->Option2 : f->Option1)->click();
        f->Usherb->setText(typed);
        f->Command1->click();
        QVERIFY(m_msgs->calls.isEmpty());
        Connection c;
        // Indicator 3 is the damage value of scenario 1.
        const auto value = ReadIndicator(c, obj.id(), 1, 3);
        QVERIFY(value);
        QVERIFY2(testing::fuzzyEqual(*value, stored), qPrintable(QString::number(*value)));
    }

    void invalidEntryIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mantissa");
        QTest::addColumn<QString>("exponent");
        // Kinds 0..2 index Combo1..Combo3, and 3 is damage.
        QTest::addColumn<int>("kind"); // the kind given `value`, 4 the error factor, -1 none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // the box that gets the focus

        const QString noName = "Не введен классификационный номер сценария!";
        const QString badMantissa = "Множитель частоты события должен быть положительным числом!";
        const QString badExponent = "Показатель степени частоты события должен быть целым числом от 0 до 50!";
        QTest::newRow("blank number") << "   "
                                      << "1"
                                      << "3" << -1 << "" << noName << "Name_Object";
        // "с1" differs from the existing "С1" only in letter case and is still refused as a
        // duplicate.
        QTest::newRow("duplicate, other letter case")
            << "с1"
            << "1"
            << "3" << -1 << ""
            << "Сценарий с классификационным номером с1 уже есть у этого объекта! "
               "Введите другой номер."
            << "Name_Object";
        // 256 characters is one over the 255 limit.
        QTest::newRow("number of 256 characters")
            << QString(256, u'Н') << "1"
            << "3" << -1 << ""
            << "Классификационный номер сценария длиннее 255 символов! Сократите его."
            << "Name_Object";
        QTest::newRow("mantissa text") << "С9"
                                       << "abc"
                                       << "3" << -1 << "" << badMantissa << "koef";
        QTest::newRow("mantissa 0") << "С9"
                                    << "0"
                                    << "3" << -1 << "" << badMantissa << "koef";
        QTest::newRow("mantissa negative") << "С9"
                                           << "-2"
                                           << "3" << -1 << "" << badMantissa << "koef";
        QTest::newRow("exponent fraction") << "С9"
                                           << "1"
                                           << "2,5" << -1 << "" << badExponent << "Step";
        QTest::newRow("exponent 51") << "С9"
                                     << "1"
                                     << "51" << -1 << "" << badExponent << "Step";
        QTest::newRow("exponent negative") << "С9"
                                           << "1"
                                           << "-1" << -1 << "" << badExponent << "Step";
        QTest::newRow("fatalities negative") << "С9"
                                             << "1"
                                             << "3" << 0 << "-2"
                                             << "Число людей (гибель, чел.) должно быть целым числом от 0 до 1000000!"
                                             << "Combo1";
        QTest::newRow("severe fraction")
            << "С9"
            << "1"
            << "3" << 1 << "1,5"
            << "Число людей (тяжелые поражения, чел.) должно быть целым числом от 0 до 1000000!"
            << "Combo2";
        QTest::newRow("light text") << "С9"
                                    << "1"
                                    << "3" << 2 << "много"
                                    << "Число людей (легкие поражения, чел.) должно быть целым числом от 0 до 1000000!"
                                    << "Combo3";
        QTest::newRow("damage negative") << "С9"
                                         << "1"
                                         << "3" << 3 << "-0,1"
                                         << "Ущерб должен быть числом от 0 до 1000000000 млн. руб.!"
                                         << "Usherb";
        // Every stored number stays within what the charts and the report can show.
        const QString badFrequency = "Частота события должна быть от 1,000E-50 до 1000000 событий в год!";
        const QString manyKilled = "Число людей (гибель, чел.) должно быть целым числом от 0 до 1000000!";
        // 0,5 × 10^-50 = 5E-51, below 1E-50, so the frequency message names the fault and the
        // focus goes to the mantissa.
        QTest::newRow("frequency below 1E-50") << "С9"
                                               << "0,5"
                                               << "50" << -1 << "" << badFrequency << "koef";
        // 1e-300 is a positive mantissa, but 1e-300 × 10^-50 would be 1e-350, below the smallest
        // double, so the product would be 0.
        QTest::newRow("frequency that would be 0") << "С9"
                                                   << "1e-300"
                                                   << "50" << -1 << "" << badFrequency << "koef";
        // 1000001 × 10^0 is just over a million.
        QTest::newRow("frequency above a million") << "С9"
                                                   << "1000001"
                                                   << "0" << -1 << "" << badFrequency << "koef";
        QTest::newRow("fatalities over a million") << "С9"
                                                   << "1"
                                                   << "3" << 0 << "1000001" << manyKilled << "Combo1";
        QTest::newRow("light 1e308") << "С9"
                                     << "1"
                                     << "3" << 2 << "1e308"
                                     << "Число людей (легкие поражения, чел.) должно быть целым числом от 0 до 1000000!"
                                     << "Combo3";
        QTest::newRow("damage over 1e9 million") << "С9"
                                                 << "1"
                                                 << "3" << 3 << "1000000001"
                                                 << "Ущерб должен быть числом от 0 до 1000000000 млн. руб.!"
                                                 << "Usherb";
        QTest::newRow("damage 1e308") << "С9"
                                      << "1"
                                      << "3" << 3 << "1e308"
                                      << "Ущерб должен быть числом от 0 до 1000000000 млн. руб.!"
                                      << "Usherb";
        QTest::newRow("damage text") << "С9"
                                     << "1"
                                     << "3" << 3 << "x"
                                     << "Ущерб должен быть числом от 0 до 1000000000 млн. руб.!"
                                     << "Usherb";
        const QString badFactor = "Фактор ошибки должен быть числом от 1 до 1000!";
        // The message quotes the factor with its surrounding blanks removed.
        QTest::newRow("error factor text") << "С9"
                                           << "1"
                                           << "3" << 4 << " десять "
                                           << "Фактор ошибки «десять» не является числом!"
                                           << "Faktor";
        QTest::newRow("error factor 0,5") << "С9"
                                          << "1"
                                          << "3" << 4 << "0,5" << badFactor << "Faktor";
        QTest::newRow("error factor 0") << "С9"
                                        << "1"
                                        << "3" << 4 << "0" << badFactor << "Faktor";
        // The dot is accepted as a decimal point, and 1000.5 is over the upper bound of 1000.
        QTest::newRow("error factor 1000.5") << "С9"
                                             << "1"
                                             << "3" << 4 << "1000.5" << badFactor << "Faktor";
        QTest::newRow("error factor -3") << "С9"
                                         << "1"
                                         << "3" << 4 << "-3" << badFactor << "Faktor";
    }
    void invalidEntryIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, mantissa);
        QFETCH(QString, exponent);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto obj = testing::object("Склад").scenario("С1", 1e-4).kills(1);
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        f->Name_Object->setText(name);
        f->koef->setText(mantissa);
        f->Step->setText(exponent);
        // Every kind ticked with a sound value, so only the faulty one is refused.
        for (QCheckBox* c : {f->Check1, f->Check2, f->Check3, f->Check4})
            c->click();
        f->Combo1->setEditText("1");
        f->Combo2->setEditText("1");
        f->Combo3->setEditText("1");
        f->Usherb->setText("1");
        if (kind >= 0 && kind < 3)
            QList<QComboBox*>{f->Combo1, f->Combo2, f->Combo3}[kind]->setEditText(value);
        if (kind == 3)
            f->Usherb->setText(value);
        if (kind == 4)
            f->Faktor->setText(value);
        // Focus is moved away first, so the final check shows that the handler moved it to the
        // faulty box.
        f->Name_scen->setFocus();
        const QStringList before = dumpTable("tabScen") + dumpTable("tabRisk");

        // Calling the handler directly reaches validation whatever the button's enabled state.
        f->Command1_Click();
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(m_msgs->calls[0].text, message);
        QCOMPARE(m_msgs->calls[0].title, kTitle);
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabRisk"), before);
        QVERIFY(inEntryState(f));
        const QMap<QString, QWidget*> boxes{
            {"Name_Object", f->Name_Object}, {"koef", f->koef},     {"Step", f->Step},     {"Combo1", f->Combo1},
            {"Combo2", f->Combo2},           {"Combo3", f->Combo3}, {"Usherb", f->Usherb}, {"Faktor", f->Faktor}};
        QWidget* focused = f->focusWidget();
        QVERIFY(focused);
        // An editable combo box may hand focus to its own line edit, so the focused widget may be
        // a child of the expected box.
        QVERIFY2(focused == boxes[focus] || focused->parentWidget() == boxes[focus],
                 qPrintable(focused->metaObject()->className()));
    }

    void errorFactorIsStoredAndShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown"); // when the scenario is loaded again
        // An empty box and 1 both store 1.0 and show an empty box when loaded again. Other values
        // are shown with a decimal comma and without blanks.
        QTest::newRow("empty: exact") << "" << 1.0 << "";
        QTest::newRow("1") << "1" << 1.0 << "";
        QTest::newRow("3") << "3" << 3.0 << "3";
        QTest::newRow("decimal comma") << "2,5" << 2.5 << "2,5";
        QTest::newRow("decimal dot") << "2.5" << 2.5 << "2,5";
        QTest::newRow("1000 with blanks") << " 1000 " << 1000.0 << "1000";
    }
    void errorFactorIsStoredAndShown()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        auto obj = testing::object("Склад");
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        f->Name_Object->setText("С1");
        f->koef->setText("1");
        f->Step->setText("5");
        f->Faktor->setText(typed);
        f->Command1->click();
        QCOMPARE(m_msgs->texts(), QStringList());
        Connection c;
        QCOMPARE(ReadErrorFactor(c, obj.id(), 1), stored);

        f->Tabl_Name->doubleClickCell(rowOf(f->Tabl_Name, "С1"), 1);
        QCOMPARE(f->Faktor->text(), shown);
        // What is shown stores the same factor again; a new scenario starts with an empty box.
        f->Command1->click();
        QCOMPARE(ReadErrorFactor(c, obj.id(), 1), stored);
        f->Command2->click();
        QCOMPARE(f->Faktor->text(), QString());
        // Command4 cancels the new entry, so cleanup starts from the list.
        f->Command4->click();
    }

    void overlongTitleIsRefused()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-4).kills(1);
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        f->Name_Object->setText("С2");
        // 1001 characters is one over the title limit; 1000 is accepted below.
        f->Name_scen->setText(QString(1001, u'т'));
        f->koef->setText("1");
        f->Step->setText("3");
        f->Name_Object->setFocus();
        const QStringList before = dumpTable("tabScen") + dumpTable("tabRisk");
        f->Command1_Click();
        QCOMPARE(m_msgs->texts(), QStringList{"Название сценария длиннее 1000 символов! Сократите его."});
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabRisk"), before);
        QVERIFY(inEntryState(f));
        // Focus moves to the refused title box.
        QCOMPARE(f->focusWidget(), f->Name_scen);

        f->Name_scen->setText(QString(1000, u'т'));
        f->Command1_Click();
        // С1 plus the stored С2.
        QCOMPARE(testing::countRows("select * from tabScen"), 2);
    }

    void deleteAsksThenRemovesEveryKind()
    {
        auto obj = testing::object("Склад")
                       .scenario("С1", 1e-4)
                       .kills(1)
                       .severe(2)
                       .light(3)
                       .damage(0.5)
                       .sanitary(5)
                       .scenario("С2", 1e-4)
                       .kills(4);
        frmBD_Scen* f = openEditor(obj.id());
        const QStringList before = dumpTable("tabScen") + dumpTable("tabRisk");
        f->Tabl_Name->clickCell(rowOf(f->Tabl_Name, "С1"), 1);

        // The first answer is no: only the question is asked and nothing is deleted.
        m_msgs->no();
        f->Command3->click();
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(m_msgs->calls[0].text,
                 QStringLiteral("Информация по сценарию С1 со всеми показателями будет удалена! Продолжить?"));
        QCOMPARE(m_msgs->calls[0].title, kSpacedTitle);
        // A yes/no question with the spaced title.
        QCOMPARE(m_msgs->calls[0].buttons, MsgButtons::YesNo);
        QCOMPARE(dumpTable("tabScen") + dumpTable("tabRisk"), before);

        m_msgs->yes();
        f->Command3->click();
        // Yes removes the scenario row and all its indicators, while the other scenario's fatality
        // count of 4 stays.
        QCOMPARE(testing::countRows("select * from tabRisk where Id_scen=1"), 0);
        QCOMPARE(testing::countRows("select * from tabScen where Id=1"), 0);
        QCOMPARE(testing::indicatorsOf(obj.id(), 2), QStringLiteral("0=4"));
        // The header row plus С2.
        QCOMPARE(f->Tabl_Name->Rows(), 2);
        QCOMPARE(f->Tabl_Name->TextMatrix(1, 1), QStringLiteral("С2"));
        // No row stays selected after the delete, so both row commands are off.
        QVERIFY(!f->Command3->isEnabled());
        QVERIFY(!f->Command5->isEnabled());
    }

    void becomingActiveLeavesEntryState()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-4);
        frmBD_Scen* f = openEditor(obj.id());
        f->Command2->click();
        // Becoming active drops the unfinished new entry and returns to the list.
        forms().activate(f, true);
        QVERIFY(inListState(f));
        QVERIFY(!f->Tabl_Name->isHidden());
    }

    void forwardCommandsRefuseWithoutScenario_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("message");
        const QString next = "Для детализации необходимо ввести хотя бы один сценарий!";
        const QString build = "Для построения диаграммы необходимо ввести хотя бы один сценарий с показателем!";
        // 6 and 7 are the buttons, 0 the next menu.
        QTest::newRow("details button") << 6 << next;
        QTest::newRow("details menu") << 0 << next;
        QTest::newRow("build button") << 7 << build;
    }
    void forwardCommandsRefuseWithoutScenario()
    {
        QFETCH(int, command);
        QFETCH(QString, message);
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        // An object without scenarios shows no grid.
        QVERIFY(f->Tabl_Name->isHidden());
        if (command == 6)
            f->Command6->click();
        else if (command == 7)
            f->Command7->click();
        else
            f->mnuNext->trigger();
        settle();
        QCOMPARE(m_msgs->texts(), QStringList{message});
        QCOMPARE(m_msgs->calls[0].title, kTitle);
        QCOMPARE(forms().find<frmBD_Scen>(), f);
        QVERIFY(!f->isHidden());
        // A refusal keeps the editor and opens no indicator window.
        QVERIFY(!forms().isLoaded<frmInput>());
    }

    void detailsOpensIndicatorWindow()
    {
        auto obj = testing::object("Склад", 10).scenario("С1", 1e-4).kills(1);
        frmBD_Scen* f = openEditor(obj.id());
        // Preset to -1, so the check below shows that Command6 sets it to 0.
        DirectBuild = -1;
        f->Command6->click();
        settle();
        QCOMPARE(DirectBuild, qint16(0));
        QVERIFY(!forms().isLoaded<frmBD_Scen>());
        frmInput* input = forms().find<frmInput>();
        QVERIFY(input);
        QVERIFY(input->isVisible());
        // The indicator window replaces the editor and is application-modal.
        QCOMPARE(input->windowModality(), Qt::ApplicationModal);
    }

    void backOpensObjectSelection()
    {
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        f->mnuPred->trigger();
        settle();
        QVERIFY(!forms().isLoaded<frmBD_Scen>());
        frmLoad* load = forms().find<frmLoad>();
        QVERIFY(load);
        QVERIFY(load->isVisible());
        QCOMPARE(load->windowModality(), Qt::ApplicationModal);
    }

    void directBuildWithoutPeopleAsksOnce_data()
    {
        QTest::addColumn<QVariant>("people");
        // A count of 0 and no count at all are treated alike.
        QTest::newRow("0") << QVariant(0);
        QTest::newRow("empty") << QVariant();
    }
    void directBuildWithoutPeopleAsksOnce()
    {
        QFETCH(QVariant, people);
        auto obj = testing::object("Склад", people).scenario("С1", 1e-4).kills(2).scenario("С2", 1e-3).severe(1);
        frmBD_Scen* f = openEditor(obj.id());
        // Preset, so the check below shows that the object's count, 0 in both rows, replaces it.
        PeopleAtRisk = 99;
        // Answers the question with yes: build anyway.
        m_msgs->yes();
        f->Command7->click();
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(m_msgs->calls[0].text,
                 QStringLiteral("Индивидуальный риск не будет рассчитан, так как не введено число рискующих (ввод в "
                                "форме детализации показателей F/n, F/g диаграмм)! Построить?"));
        QCOMPARE(m_msgs->calls[0].title, kSpacedTitle);
        // -1 marks a direct build, which the indicator window carries on to the build.
        QCOMPARE(DirectBuild, qint16(-1));
        QCOMPARE(PeopleAtRisk, qint16(0));
        QVERIFY(forms().isLoaded<frmInput>());
        settle();
        QVERIFY(!forms().isLoaded<frmBD_Scen>());
        // The build ran from the indicator window without asking about the people again (a second run
        // would ask, as the flag is spent by then).
        QVERIFY(buildFinished());
        frmOutput* output = forms().find<frmOutput>();
        QVERIFY(output);
        QVERIFY(output->isVisible());
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(m_msgs->unexpected, 0);
    }

    void directBuildDeclinedChangesNothing()
    {
        // 0 people, then "no": the build is abandoned.
        auto obj = testing::object("Склад", 0).scenario("С1", 1e-4).kills(2);
        frmBD_Scen* f = openEditor(obj.id());
        m_msgs->no();
        f->Command7->click();
        settle();
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(DirectBuild, qint16(0));
        QVERIFY(!forms().isLoaded<frmInput>());
        QCOMPARE(forms().find<frmBD_Scen>(), f);
        QVERIFY(!f->isHidden());
    }

    void directBuildWithPeopleDoesNotAsk()
    {
        auto obj = testing::object("Склад", 250).scenario("С1", 1e-4).damage(1.5);
        frmBD_Scen* f = openEditor(obj.id());
        f->Command7->click();
        QVERIFY(m_msgs->calls.isEmpty());
        // The object's 250 people are taken over without a question.
        QCOMPARE(PeopleAtRisk, qint16(250));
        QCOMPARE(DirectBuild, qint16(-1));
        settle();
        QVERIFY(!forms().isLoaded<frmBD_Scen>());
        QVERIFY(buildFinished());
        QCOMPARE(m_msgs->unexpected, 0);
    }

    void directBuildWithoutIndicatorReturnsToEditor()
    {
        // Both scenarios have a frequency but no indicator.
        auto obj = testing::object("Склад", 5).scenario("С1", 1e-4).scenario("С2", 1e-3);
        frmBD_Scen* f = openEditor(obj.id());
        f->Command7->click();
        settle();
        QCOMPARE(m_msgs->texts(), QStringList{"Построение диаграмм не возможно! Не введен ни один показатель!"});
        QCOMPARE(m_msgs->calls[0].title, kTitle);
        QCOMPARE(forms().find<frmBD_Scen>(), f);
        QVERIFY(f->isVisible());
        QCOMPARE(f->windowModality(), Qt::ApplicationModal);
        QVERIFY(!forms().isLoaded<frmInput>());
        QCOMPARE(DirectBuild, qint16(0));
    }

private:
    // Created in init and released in cleanup, after the windows are reset.
    std::unique_ptr<testing::TestHome> m_home;
    std::unique_ptr<testing::ScriptedMessages> m_msgs;
};

QTEST_MAIN(tst_frmBD_Scen)
#include "tst_frmBD_Scen.moc"
