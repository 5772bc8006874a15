// Names and headers are shown whole where the window has room: the contribution grids of the results window, the
// comparison table, the criteria table and the import preview size their columns to their texts within the window's
// width, keep the grids' own font in their headers, and show a text that still does not fit as its cell's tooltip.

#include "TestHome.h"
#include "gui/Scripted.h"

#include "core/CriteriaStore.h"
#include "core/Shared.h"
#include "risk/Kinds.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmKriterii.h"
#include "windows/results/frmOutput.h"
#include "windows/results/frmSravnenie.h"
#include "windows/scenarios/frmImport.h"
#include "windows/scenarios/frmInput.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>

using namespace zarnel;

namespace {

const QString kLongTitle =
    QStringLiteral("Разгерметизация железнодорожной цистерны на сливной эстакаде, пожар пролива");

// Every header of a grid whole, at the grid's own font.
void headersWhole(const FlexGrid* grid)
{
    QCOMPARE(grid->headerFont(), grid->font());
    for (int c = 0; c < grid->Cols(); ++c)
        QVERIFY2(grid->cellShowsWholeText(0, c), qPrintable(grid->TextMatrix(0, c)));
}

// A cell shows its text whole, or shows it whole as its tooltip.
void readable(const FlexGrid* grid, int row, int col)
{
    const QString text = grid->TextMatrix(row, col);
    QVERIFY2(grid->cellShowsWholeText(row, col) || grid->cellToolTip(row, col) == text, qPrintable(text));
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

} // namespace

class tst_TextsShownWhole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_bench.start(); }
    void cleanup() { m_bench.finish(); }

    void contributionGrids()
    {
        CurrentObjectId = testing::object("Склад", 100)
                              .scenario("С1", 1e-4, kLongTitle)
                              .kills(3)
                              .damage(12)
                              .scenario("С2", 2e-5, QStringLiteral("Пожар"))
                              .kills(10)
                              .damage(40)
                              .id();
        forms().get<frmInput>()->Show();
        BuildDiagrams();
        QTRY_VERIFY(!BuildDiagramsRunning());
        frmOutput* out = forms().find<frmOutput>();
        QVERIFY(out && out->isVisible());
        settle();
        out->setWidthTwips(17700); // as on a screen of 1280 × 800

        for (int kind : {KindFatalities, KindDamage}) {
            out->SSTab2->setCurrentIndex(KindInfoOf(kind).outerPage);
            out->innerTabs(kind)->setCurrentIndex(2);
            settle();
            const FlexGrid* grid = out->contributionGrid(kind);
            headersWhole(grid);
            for (int r = 1; r < grid->Rows(); ++r)
                for (int c = 0; c < grid->Cols(); ++c)
                    readable(grid, r, c);
            // The long title has the room the window gives; the short ones need no tooltip.
            const int longRow = grid->TextMatrix(1, 0) == QStringLiteral("С1") ? 1 : 2;
            QVERIFY(grid->cellShowsWholeText(longRow, 1));
            QCOMPARE(grid->cellToolTip(3 - longRow, 1), QString());
        }

        // A window too narrow for the title: the title is cut and its tooltip tells it whole.
        out->setWidthTwips(12300);
        settle();
        const FlexGrid* grid = out->contributionGrid(KindDamage);
        const int longRow = grid->TextMatrix(1, 0) == QStringLiteral("С1") ? 1 : 2;
        QVERIFY(!grid->cellShowsWholeText(longRow, 1));
        QCOMPARE(grid->cellToolTip(longRow, 1), kLongTitle);
        headersWhole(grid);
    }

    void comparisonTable()
    {
        const QString base = QStringLiteral("Склад сжиженных углеводородных газов до реконструкции 2024 года");
        testing::object(base, 100).scenario("С1", 1e-4).kills(1).scenario("С2", 1e-5).kills(10);
        testing::object(QStringLiteral("После"), 100).scenario("С1", 5e-5).kills(2);
        frmSravnenie* f = forms().get<frmSravnenie>();
        f->Show();
        settle();
        f->setWidthTwips(16800);
        QVERIFY(f->choose(base));
        QVERIFY(f->choose(QStringLiteral("После")));
        f->Command1->click();
        settle();
        QCOMPARE(f->tabSrav->TextMatrix(1, 0), base);
        QVERIFY(f->tabSrav->cellShowsWholeText(1, 0));
        headersWhole(f->tabSrav);
        for (int r = 1; r < f->tabSrav->Rows(); ++r)
            for (int c = 0; c < f->tabSrav->Cols(); ++c)
                readable(f->tabSrav, r, c);
    }

    void criteriaTable()
    {
        CurrentObjectId = testing::object("Склад", 100).scenario("С1", 1e-4).kills(1).id();
        frmKriterii* f = forms().get<frmKriterii>();
        f->Show();
        settle();
        QTableWidget* t = f->tabKrit;
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        const QFontMetrics fm(t->font());
        for (int c = 0; c < 4; ++c) // the source, last, is told whole by its tooltip
            QVERIFY2(t->horizontalHeader()->sectionSizeHint(c) <= t->columnWidth(c),
                     qPrintable(t->horizontalHeaderItem(c)->text()));
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 1; c < 4; ++c)
                QVERIFY2(fm.horizontalAdvance(t->item(r, c)->text()) + margin <= t->columnWidth(c),
                         qPrintable(t->item(r, c)->text()));
    }

    void importPreviewHeaders()
    {
        ImportPlan plan;
        ImportRow row;
        row.line = 2;
        row.entry.name = QStringLiteral("С1");
        row.entry.title = QStringLiteral("Пожар пролива");
        row.entry.risk = 1e-4;
        row.entry.indicators[0] = 2;
        plan.rows << row;
        frmImport* f = forms().get<frmImport>();
        f->Preview(plan, QStringLiteral("склад.xlsx"));
        f->Show();
        settle();
        headersWhole(f->Tabl_Import);
    }

private:
    testing::WindowTestBench m_bench;
};

QTEST_MAIN(tst_TextsShownWhole)
#include "tst_TextsShownWhole.moc"
