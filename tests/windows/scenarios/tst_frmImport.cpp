// Import through the scenario editor: pasted cells and a chosen file reach the preview, the user's choice for
// existing classification numbers is applied to all of them, and a refused row stores nothing.

#include "core/TestHome.h"
#include "gui/Scripted.h"

#include "core/ErrorFactorStore.h"
#include "core/Shared.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/scenarios/frmImport.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace zarnel;
using testing::dumpTable;

namespace {

// Title expected on the message box that reports a file which cannot be read.
const QString kTitle = QStringLiteral("Внимание!!!");

// Sets the shared CurrentObjectId before fetching and showing the editor, so the editor opens on
// the object the test built.
frmBD_Scen* openEditor(qint16 objectId)
{
    CurrentObjectId = objectId;
    frmBD_Scen* f = forms().get<frmBD_Scen>();
    f->Show(true);
    return f;
}

} // namespace

class tst_frmImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a fresh home and scripted message boxes; a message box without a queued
    // answer is counted as unexpected.
    void init()
    {
        m_home = std::make_unique<testing::TestHome>();
        m_msgs = std::make_unique<testing::ScriptedMessages>();
    }
    // Windows are reset before the home goes, and a test fails here if any message box appeared
    // without a queued answer.
    void cleanup()
    {
        testing::resetWindows();
        QCOMPARE(m_msgs->unexpected, 0);
        m_msgs.reset();
        m_home.reset();
    }

    // The clipboard holds two tab-separated rows whose cells run number, name, frequency, then the
    // indicators, with the error factor last.
    void ctrlVInTheListPastesTwoRows()
    {
        auto obj = testing::object("Склад").scenario("С0", 1e-3).kills(1);
        frmBD_Scen* f = openEditor(obj.id());
        QApplication::clipboard()->setText(
            QStringLiteral("С1\tПожар\t1,5E-05\t2\t\t\t\t0,5\t3\nС2\t\t1E-4\t\t1\t3\t4\t\t\n"));
        f->Tabl_Name->setFocus();
        f->mnuPaste->trigger();

        frmImport* w = forms().find<frmImport>();
        QVERIFY(w && w->isVisible());
        // One header row plus the two pasted rows.
        QCOMPARE(w->Tabl_Import->Rows(), 3);
        QCOMPARE(w->Tabl_Import->TextMatrix(1, 1), QStringLiteral("С1"));
        // The pasted frequency 1,5E-05 is shown with three decimals, as 1,500E-05.
        QCOMPARE(w->Tabl_Import->TextMatrix(1, 3), QStringLiteral("1,500E-05"));
        QCOMPARE(w->Tabl_Import->TextMatrix(2, 7), QStringLiteral("4"));
        QCOMPARE(w->Tabl_Import->TextMatrix(0, 9), QStringLiteral("Фактор ошибки"));
        QCOMPARE(w->Tabl_Import->TextMatrix(1, 9), QStringLiteral("3"));
        // С2 left its error-factor cell empty, and the preview shows 1 there.
        QCOMPARE(w->Tabl_Import->TextMatrix(2, 9), QStringLiteral("1"));
        QVERIFY(w->Command1->isEnabled());
        // The skip button stays hidden because none of the pasted numbers already exists for the
        // object.
        QVERIFY(w->Command3->isHidden());

        m_msgs->queue(MsgAnswer::OK);
        w->Command1->click();
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Добавлено сценариев: 2.")});
        // The fixture's С0 plus the two pasted scenarios gives three rows.
        QCOMPARE(testing::countRows("select * from tabScen"), 3);
        // С2 is the object's third scenario; its empty fatalities cell leaves kind 0 out of the
        // stored indicators.
        QCOMPARE(testing::indicatorsOf(obj.id(), 3), QStringLiteral("1=1 2=3 4=4"));
        // Only С1's factor of 3 is stored; С2's empty cell, shown as 1, stores no error factor.
        QCOMPARE(ReadErrorFactors(Connection(), obj.id()), (QHash<QString, double>{{QStringLiteral("С1"), 3.0}}));
        // The editor lists them when it is active again.
        QTRY_COMPARE(f->Tabl_Name->Rows(), 4);
    }

    // The pasted "с1" is written with a lowercase letter yet still matches the stored С1, so the
    // comparison of numbers ignores letter case.
    void existingNumbersAreSkippedAllAtOnce()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-3).kills(1).scenario("С2", 1e-3).kills(1);
        frmBD_Scen* f = openEditor(obj.id());
        QApplication::clipboard()->setText(QStringLiteral("с1\t\t1E-5\t9\nС2\t\t1E-5\t9\nС3\t\t1E-5\t9\n"));
        f->mnuPaste->trigger();
        frmImport* w = forms().find<frmImport>();
        QVERIFY(w);
        // When a number already exists, the buttons become replace, skip and cancel.
        QCOMPARE(w->Command1->text(), QStringLiteral("заменить"));
        QCOMPARE(w->Command3->text(), QStringLiteral("пропустить"));
        QCOMPARE(w->Command2->text(), QStringLiteral("отменить"));
        // The reason column marks the row whose number the object already has.
        QCOMPARE(w->Tabl_Import->TextMatrix(1, 10), QStringLiteral("уже есть у объекта"));
        m_msgs->queue(MsgAnswer::OK);
        w->Command3->click();
        // One press of skip applies to both existing numbers. Only С3 is added.
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Добавлено сценариев: 1. Пропущено: 2.")});
        // The first scenario keeps its original single fatality, not the pasted 9.
        QCOMPARE(testing::indicatorsOf(obj.id(), 1), QStringLiteral("0=1"));
        // The new third scenario, С3, carries the pasted 9.
        QCOMPARE(testing::indicatorsOf(obj.id(), 3), QStringLiteral("0=9"));
    }

    // A semicolon-separated file with a header row naming its columns; С2 has frequency 0, below
    // the allowed range.
    void refusedRowStoresNothing()
    {
        auto obj = testing::object("Склад");
        frmBD_Scen* f = openEditor(obj.id());
        testing::ScriptedFileDialogs dialogs;
        const QString path = m_home->path() + QStringLiteral("/list.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Номер;Частота;Погибшие\nС1;1E-5;1\nС2;0;1\n");
        file.close();
        dialogs.answers << path;
        f->mnuImport->trigger();
        frmImport* w = forms().find<frmImport>();
        QVERIFY(w);
        // The reason for the second data row gives the allowed frequency range.
        QCOMPARE(w->Tabl_Import->TextMatrix(2, 10),
                 QStringLiteral("Частота события должна быть от 1,000E-50 до 1000000 событий в год!"));
        // A refused row's number is painted dark red.
        QCOMPARE(w->Tabl_Import->cellForeColor(2, 1), QColor(192, 0, 0));
        // Import stays disabled while a refused row is in the preview.
        QVERIFY(!w->Command1->isEnabled());
        w->Command2->click();
        // С1 is valid, but the object still gets no scenario once the import is cancelled.
        QCOMPARE(testing::countRows("select * from tabScen"), 0);
    }

    // A text where a number belongs is shown as typed, and the reason says it is no number, whole on the screen.
    void textInANumberColumnIsShownAsTyped()
    {
        // Each data row below the header puts a non-number in a different column: frequency,
        // fatalities, damage twice, then error factor.
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        QApplication::clipboard()->setText(
            QStringLiteral("Номер\tЧастота\tПогибшие\tУщерб\tEF\nС1\tчасто\t1\t\t\nС2\t1E-5\tдвое\t\t\n"
                           "С3\t1E-5\t1\tмного\t\nС4\t1E-5\t1\t2000000000\t\nС5\t1E-5\t1\t\tвдесятеро\n"));
        f->mnuPaste->trigger();
        frmImport* w = forms().find<frmImport>();
        QVERIFY(w && w->isVisible());
        const FlexGrid* g = w->Tabl_Import;
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("часто"));
        QCOMPARE(g->TextMatrix(1, 10), QStringLiteral("Частота события «часто» не является числом!"));
        QCOMPARE(g->TextMatrix(2, 4), QStringLiteral("двое"));
        QCOMPARE(g->TextMatrix(2, 10), QStringLiteral("Число людей (гибель, чел.) «двое» не является числом!"));
        QCOMPARE(g->TextMatrix(3, 8), QStringLiteral("много"));
        QCOMPARE(g->TextMatrix(3, 10), QStringLiteral("Ущерб «много» не является числом!"));
        // 2000000000 is a number but exceeds the damage limit, so its reason names the range
        // instead of saying it is no number.
        QCOMPARE(g->TextMatrix(4, 8), QStringLiteral("2000000000"));
        QCOMPARE(g->TextMatrix(4, 10), QStringLiteral("Ущерб должен быть числом от 0 до 1000000000 млн. руб.!"));
        QCOMPARE(g->TextMatrix(5, 9), QStringLiteral("вдесятеро"));
        QCOMPARE(g->TextMatrix(5, 10), QStringLiteral("Фактор ошибки «вдесятеро» не является числом!"));
        // The reason column reaches the dialog's edge, and a reason wider than it gets the lines it needs.
        const int last = g->Cols() - 1;
        // QTRY waits for the layout to settle after the window is shown.
        QTRY_COMPARE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width());
        const QFontMetrics fm(g->font());
        for (int r = 1; r <= 5; ++r) {
            const QString reason = g->TextMatrix(r, last);
            // Expected line count is text width over column width plus one. For example, a 300 px
            // reason in a 120 px column gives 300/120+1 = 3 lines.
            const int lines = fm.horizontalAdvance(reason) / g->columnWidth(last) + 1;
            QVERIFY2(g->rowHeight(r) >= lines * fm.lineSpacing(), qPrintable(reason));
        }
        // Cancel so nothing is stored and the preview is closed before cleanup.
        w->Command2->click();
    }

    // A zero-byte .xlsx file is chosen in the file dialog.
    void fileThatCannotBeReadIsSaidAndNoPreviewOpens()
    {
        frmBD_Scen* f = openEditor(testing::object("Склад").id());
        testing::ScriptedFileDialogs dialogs;
        const QString path = m_home->path() + QStringLiteral("/empty.xlsx");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        dialogs.answers << path;
        // The one OK queued here answers the "file is empty" message.
        m_msgs->queue(MsgAnswer::OK);
        f->mnuImport->trigger();
        QCOMPARE(m_msgs->calls.size(), 1);
        QCOMPARE(m_msgs->calls[0].text, QStringLiteral("Файл пуст."));
        QCOMPARE(m_msgs->calls[0].title, kTitle);
        // After the message, no preview window exists.
        QVERIFY(!forms().find<frmImport>());
    }

private:
    // Temporary home folder, created anew in each init.
    std::unique_ptr<testing::TestHome> m_home;
    // Scripted message boxes holding queued answers and the recorded calls.
    std::unique_ptr<testing::ScriptedMessages> m_msgs;
};

QTEST_MAIN(tst_frmImport)
#include "tst_frmImport.moc"
