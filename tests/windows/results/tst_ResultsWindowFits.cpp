// The results window on a small screen: all of it on a 1280 × 800 screen, title bar included, and every verdict
// sentence of three criterion lines readable, in the window as it opens and in one made smaller.
// wholeWindowOnTheScreen needs an X server with a window manager (the frame is what it checks); CTest runs it as
// results_window_on_screen under xvfb-run with openbox, and skips it without them.

#include "TestHome.h"
#include "gui/Scripted.h"

#include "core/CriteriaStore.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "core/Shared.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmOutput.h"
#include "windows/scenarios/frmInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zarnel;

namespace {

// The sample object judged against three lines, through the indicator window up to the results window.
frmOutput* judgedSample()
{
    {
        Connection c;
        CurrentObjectId = WriteDemoObject(c);
        EnsureCriteriaTables(c);
        SetChosenCriteria(c, CurrentObjectId,
                          {QStringLiteral("Нидерланды (ориентировочное значение)"),
                           QStringLiteral("Нидерланды (пренебрежимый уровень)"), QStringLiteral("Дания")});
    }
    forms().get<frmInput>()->Show();
    BuildDiagrams();
    if (!QTest::qWaitFor([] { return !BuildDiagramsRunning(); }, 60000))
        return nullptr;
    return forms().find<frmOutput>();
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// Every sentence under the chart can be read: the panel holding them lies inside the window, and shows them all
// or scrolls to each.
void verdictsReadable(const frmOutput* out, int chart)
{
    const QLabel* label = out->chartControls(chart).verdict;
    QCOMPARE(label->text().count(QLatin1Char('\n')), 2); // three sentences
    QVERIFY(label->isVisible());
    const QWidget* panel = label->parentWidget()->parentWidget();
    const QRect inWindow(panel->mapTo(out, QPoint(0, 0)), panel->size());
    QVERIFY2(out->rect().contains(inWindow), qPrintable(QStringLiteral("panel %1,%2 %3×%4 in a window of %5×%6")
                                                            .arg(inWindow.x())
                                                            .arg(inWindow.y())
                                                            .arg(inWindow.width())
                                                            .arg(inWindow.height())
                                                            .arg(out->width())
                                                            .arg(out->height())));
    const int needed = label->heightForWidth(label->width());
    const auto* area = qobject_cast<const QScrollArea*>(panel);
    const int shown = area ? area->viewport()->height() + area->verticalScrollBar()->maximum() : panel->height();
    QVERIFY2(shown >= needed, qPrintable(QStringLiteral("%1 of %2 pixels").arg(shown).arg(needed)));
    QVERIFY(panel->height() >= label->fontMetrics().height()); // at least a line at a time
}

} // namespace

class tst_ResultsWindowFits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_bench.start(); }
    void cleanup() { m_bench.finish(); }

    void verdictsReadableInASmallerWindow()
    {
        frmOutput* out = judgedSample();
        QVERIFY(out && out->isVisible());
        settle();
        verdictsReadable(out, 1);

        // Narrower and lower, as on a screen of 1024 × 768 with a panel.
        out->resize(1000, 600);
        settle();
        QCOMPARE(out->size(), QSize(1000, 600));
        verdictsReadable(out, 1);
    }

    void wholeWindowOnTheScreen()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager");
        frmOutput* out = judgedSample();
        QVERIFY(out && out->isVisible());
        // The window manager frames the window a little after it shows.
        QVERIFY(QTest::qWaitFor([out] { return out->frameGeometry().height() > out->geometry().height(); }, 5000));
        settle();
        const QRect screen = out->screen()->availableGeometry();
        const QRect frame = out->frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3×%4 on a screen of %5×%6")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())
                                                        .arg(screen.width())
                                                        .arg(screen.height())));
        verdictsReadable(out, 1);
    }

private:
    testing::WindowTestBench m_bench;
};

QTEST_MAIN(tst_ResultsWindowFits)
#include "tst_ResultsWindowFits.moc"
