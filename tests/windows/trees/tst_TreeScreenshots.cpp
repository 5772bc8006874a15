// Screenshots of the window «Деревья событий» for the documentation: the sample object with the tree of a tank's
// full rupture. Runs only when ZARNEL_SCREENSHOTS names the folder for the pictures; the whole screen is taken:
//     ZARNEL_SCREENSHOTS=docs/screenshots xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'openbox &
//     ./tst_TreeScreenshots'

#include "TestHome.h"
#include "TreeFixture.h"
#include "core/DemoData.h"
#include "core/EventTreeStore.h"
#include "core/Shared.h"
#include "gui/Helpers.h"
#include "gui/Scripted.h"
#include "windows/trees/frmDerevo.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace zarnel;
using namespace testing;

class tst_TreeScreenshots : public QObject {
    Q_OBJECT

private:
    // Folder for the pictures; initTestCase fills it, and when it stays empty the whole test case
    // is skipped before any window is opened.
    QString folder;

    // A failed save fails the test with the picture's name as the message, so a missing picture is
    // easy to trace.
    void shot(const QString& name) { QVERIFY2(testing::saveScreen(folder, name), qPrintable(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        folder = testing::screenshotFolder();
        if (folder.isEmpty())
            QSKIP("ZARNEL_SCREENSHOTS is not set");
    }

    void windowWithTheExampleTree()
    {
        TestHome home;
        ScriptedMessages messages;
        Connection c;
        // The demo object becomes the current object, so the stored trees and the opened window
        // both work on it.
        CurrentObjectId = WriteDemoObject(c);
        // The tank's tree gives three new scenarios their frequencies.
        EventTree tree = exampleTree();
        // Each of the three outcome paths gets the scenario number of one of the entries below, so
        // storing gives those scenarios their frequencies from the tree.
        for (const auto& [path, number] :
             {std::pair{kImmediate, "С11"}, std::pair{kExplosion, "С12"}, std::pair{kFlashFire, "С13"}})
            BranchAt(tree, path)->scenario = QString::fromUtf8(number);
        const QVector<ScenarioEntry> scenarios{
            {QStringLiteral("С11"),
             QStringLiteral("Полное разрушение резервуара, огненный шар"),
             2e-5,
             {14, 20, 31, 60}},
            {QStringLiteral("С12"),
             QStringLiteral("Полное разрушение резервуара, взрыв ТВС"),
             1.6e-5,
             {22, 35, 52, 140}},
            {QStringLiteral("С13"),
             QStringLiteral("Полное разрушение резервуара, пожар-вспышка"),
             2.4e-5,
             {6, 9, 15, 18}},
        };
        // The tree and its scenarios are stored together; any reported problem fails the test
        // before a picture is taken.
        QVERIFY(StoreEventTrees(c, CurrentObjectId, {tree}, scenarios).problems.isEmpty());

        frmDerevo* f = forms().get<frmDerevo>();
        f->Show(true);
        f->move(10, 10);
        f->picTree->select(TreeElement{TreeElement::Outcome, kExplosion, 0});
        shot(QStringLiteral("event-tree-window.png"));

        // The double click opens the in-place editor on the immediate-ignition probability; the
        // typed text is shown but never committed.
        f->picTree_DblClick(TreeElement{TreeElement::BranchProbability, kImmediate, 0});
        f->picTree->editor()->setText(QStringLiteral("0,15"));
        shot(QStringLiteral("event-tree-editing.png"));
        // Cancelling leaves the stored probability unchanged, so the later picture shows the
        // original tree.
        f->picTree->cancelEdit();

        const QRectF outcome = f->picTree->picture()->rectOf(TreeElement{TreeElement::Outcome, kNoIgnition, 0});
        f->picTree->select(TreeElement{TreeElement::Outcome, kNoIgnition, 0});
        QMenu* menu = f->elementMenu(TreeElement{TreeElement::Outcome, kNoIgnition, 0});
        // rectOf gives the outcome's place in picTree's coordinates; mapToGlobal turns its centre
        // into a screen point, so the menu opens over that outcome.
        menu->popup(f->picTree->mapToGlobal(outcome.center().toPoint()));
        shot(QStringLiteral("event-tree-menu.png"));
        menu->hide();
        resetWindows();
    }
};

QTEST_MAIN(tst_TreeScreenshots)
#include "tst_TreeScreenshots.moc"
