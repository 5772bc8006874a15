// Screenshots of the import preview and the exchange menus for the documentation, on the sample object. Runs only
// when ZARNEL_SCREENSHOTS names the folder for the pictures; the whole screen is taken, window frames included:
//     ZARNEL_SCREENSHOTS=docs/screenshots xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'openbox & ./tst_ExchangeScreenshots'

#include "core/TestHome.h"
#include "gui/Helpers.h"
#include "gui/Scripted.h"

#include "batch/BatchReport.h"
#include "core/DemoData.h"
#include "core/ErrorFactorStore.h"
#include "core/Shared.h"
#include "windows/results/frmOutput.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/scenarios/frmImport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace zarnel;

class ExchangeScreenshots : public QObject {
    Q_OBJECT

private:
    // Folder for the pictures, taken from the environment variable; empty when it is unset.
    QString folder;

    // QVERIFY2 returns only from this helper, so a failed save is reported with the picture's name
    // and the caller goes on with its next step.
    void shot(const QString& name) { QVERIFY2(testing::saveScreen(folder, name), qPrintable(name)); }

private Q_SLOTS:
    // Skipping in initTestCase skips every test in the class, so nothing runs without the folder.
    void initTestCase()
    {
        folder = testing::screenshotFolder();
        if (folder.isEmpty())
            QSKIP("ZARNEL_SCREENSHOTS is not set");
    }

    void previewAndMenus()
    {
        testing::TestHome home;
        testing::ScriptedMessages messages;
        Connection c;
        // The sample object is written and made current before any window reads it.
        CurrentObjectId = WriteDemoObject(c);
        // The object's first scenario name starts the first pasted row, so the paste holds a
        // number the object already has. It sits next to rows with a blank, a zero and a
        // non-numeric frequency.
        const auto first = c.select("select * from tabScen where Id_obj=" + QString::number(CurrentObjectId));
        const QString existing = FieldText(first.first(), "Name");

        frmBD_Scen* editor = forms().get<frmBD_Scen>();
        editor->Show(true);
        editor->move(20, 20);
        // The menu pops up at the bottom-left of its menu-bar entry, mapped to screen coordinates,
        // so it is drawn where a click would open it.
        editor->mnuExchange->popup(editor->mapToGlobal(editor->menuBar()->actionGeometry(
                                       editor->mnuExchange->menuAction()).bottomLeft()));
        shot(QStringLiteral("exchange-editor-menu.png"));
        // Hidden before the paste so it does not cover later pictures.
        editor->mnuExchange->hide();

        QApplication::clipboard()->setText(
            existing + QStringLiteral("\tРазгерметизация емкости\t1,2E-05\t2\t3\t5\t8\t1,5\t3\n"
                                      "С-101\tПожар пролива в обваловании\t0,00025\t\t1\t4\t5\t0,3\t10\n"
                                      "С-102\tВзрыв облака ТВС\t0\t4\t\t\t\t12\t\n"
                                      "С-103\tОгненный шар\t3E-07\t2,5\t6\t\t6\t\t30\n"
                                      "С-104\tУтечка через фланец\tчасто\t1\t\t\t\t\t\n"));
        editor->mnuPaste->trigger();
        frmImport* preview = forms().find<frmImport>();
        QVERIFY(preview);
        preview->move(60, 140);
        shot(QStringLiteral("exchange-import-preview.png"));
        preview->Command2->click();

        // The results are built directly on this thread from the demo object; an empty failure
        // message means the build succeeded.
        BatchBuild built = BuildObjectForBatch(c, QString::fromUtf8(kDemoObjectName), std::nullopt);
        QCOMPARE(built.failure.message, QString());
        editor->Hide();
        frmOutput* output = forms().get<frmOutput>();
        output->ShowBuild(built.result);
        output->Show(true);
        output->move(20, 20);
        shot(QStringLiteral("exchange-results-menu.png"));
        // Windows are closed before the local test home goes out of scope.
        testing::resetWindows();
    }

    // The scenario editor with the frequency's error factor beside it.
    void editorErrorFactor()
    {
        testing::TestHome home;
        testing::ScriptedMessages messages;
        Connection c;
        CurrentObjectId = WriteDemoObject(c);
        frmBD_Scen* editor = forms().get<frmBD_Scen>();
        editor->Show(true);
        // The key of the scenario in the grid's first data row.
        const qint16 first = editor->Tabl_Name->TextMatrix(1, 0).toShort();
        {
            // The factor is written after the editor is shown, so the double-click below loads the
            // scenario together with it.
            Transaction t(c);
            WriteErrorFactors(c, CurrentObjectId, {{first, 10.0}});
            t.commit();
        }
        editor->move(20, 20);
        editor->Tabl_Name->doubleClickCell(1, 1);
        editor->Faktor->setFocus();
        shot(QStringLiteral("editor-error-factor.png"));
        testing::resetWindows();
    }
};

QTEST_MAIN(ExchangeScreenshots)
#include "tst_ExchangeScreenshots.moc"
