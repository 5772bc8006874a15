// Header cells of the grids: every header is shown whole within its cell, wrapped at word boundaries,
// with a smaller font for the header row only where the grid's own font does not fit. Rows grown to their texts.

#include "components/FlexGrid.h"
#include "components/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace zarnel;

namespace {

// The item delegate's own answer, exact and slow, to compare with.
struct MeasuredGrid : FlexGrid {
    using FlexGrid::sizeHintForRow;
};

// A name list as the results grids show it: "С0001, С0002, ...".
QString names(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("С%1").arg(i, 4, 10, QLatin1Char('0'));
    return list.join(QStringLiteral(", "));
}

// Rows of long name lists that count how much of their text is asked for.
struct CountedCells : GridCells {
    int rows = 0;
    QString list;
    mutable qsizetype charactersMade = 0;
    int rowCount() const override { return rows; }
    int columnCount() const override { return 3; }
    QString text(int row, int column) const override
    {
        const QString t = column == 2 && row > 0 ? list : QStringLiteral("%1.%2").arg(row).arg(column);
        charactersMade += t.size();
        return t;
    }
    qsizetype textLength(int row, int column) const override
    {
        return column == 2 && row > 0 ? list.size() : text(row, column).size();
    }
    QString textHead(int row, int column, qsizetype n) const override
    {
        charactersMade += std::min(n, textLength(row, column));
        return column == 2 && row > 0 ? list.left(n) : text(row, column).left(n);
    }
};

} // namespace

class tst_FlexGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headersFitTheirCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");  // twips
        QTest::addColumn<int>("height"); // twips
        QTest::addColumn<qreal>("gridFont"); // points; 0 for the application's font
        // The header cells of the program's grids, with the sizes the windows give them.
        // clang-format off
        QTest::newRow("results, severe injuries") << "Число тяжело пораженных, n человек" << 1350 << 700 << 0.0;
        QTest::newRow("results, light injuries") << "Число легко пораженных, n человек" << 1350 << 700 << 0.0;
        QTest::newRow("results, sanitary losses") << "Число санитарных потерь, n человек" << 1350 << 1100 << 0.0;
        QTest::newRow("results, frequency at least")
            << "Частота событий (число случаев/год), в которых тяжело пораженных не менее n человек" << 2700 << 700
            << 0.0;
        QTest::newRow("results, damage scenarios") << "Аварийные сценарии с объемом ущерба не менее g млн.руб"
                                                   << 3300 << 700 << 0.0;
        QTest::newRow("indicator grid") << "Классификационный номер сценария" << 3700 << 900 << 0.0;
        QTest::newRow("scenario list, severe") << "Тяжело пораженные, чел." << 1700 << 500 << 8.0;
        QTest::newRow("scenario list, frequency") << "Частота события" << 1000 << 500 << 8.0;
        QTest::newRow("object list, people") << "Число рискующих" << 1100 << 500 << 0.0;
        QTest::newRow("a word wider than its column") << "Погибшие" << 700 << 500 << 0.0;
        // clang-format on
    }
    void headersFitTheirCells()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(qreal, gridFont);
        FlexGrid g;
        if (gridFont > 0) {
            QFont f = g.font();
            f.setPointSizeF(gridFont);
            g.setFont(f);
        }
        g.setCols(3);
        g.setColWidth(1, width);
        g.setRowHeight(0, height);
        g.setTextMatrix(0, 1, text);
        g.setTextMatrix(1, 1, text); // data cells keep the grid's font

        const QFont font = g.headerFont();
        const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
        const QRect box(0, 0, g.columnWidth(1) - 2 * margin, g.rowHeight(0));
        const QRect needed = QFontMetrics(font).boundingRect(QRect(box.topLeft(), QSize(box.width(), 10000)),
                                                             Qt::TextWordWrap, text);
        QVERIFY2(needed.width() <= box.width() && needed.height() <= box.height(),
                 qPrintable(QStringLiteral("%1 pt needs %2×%3 px, the cell has %4×%5")
                                .arg(font.pointSizeF())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(box.width())
                                .arg(box.height())));
        QVERIFY(font.pointSizeF() <= g.font().pointSizeF());
    }

    void headersThatFitKeepTheGridFont()
    {
        FlexGrid g;
        g.setCols(3);
        g.setColWidth(1, 3700);
        g.setColWidth(2, 3700);
        g.setRowHeight(0, 900);
        g.setTextMatrix(0, 1, QStringLiteral("Частота"));
        g.setTextMatrix(0, 2, QStringLiteral("Погибшие"));
        QCOMPARE(g.headerFont(), g.font());
        // One narrow column makes the whole row smaller; a hidden one does not count.
        g.setColWidth(2, 700);
        QVERIFY(g.headerFont().pointSizeF() < g.font().pointSizeF());
        g.setColWidth(2, 0);
        QCOMPARE(g.headerFont(), g.font());
    }

    // Grown rows show every line of their texts (at least what the item delegate itself asks for), without
    // leaving much empty space below a long list.
    void rowsGrowToTheirTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << QStringLiteral("С0001");
        QTest::newRow("a few lines") << names(12);
        QTest::newRow("a header") << QStringLiteral("Частота событий (число случаев/год), в которых погибло ровно n человек");
        QTest::newRow("just measured exactly") << names(85).left(600);
        QTest::newRow("just sampled") << names(86).left(601);
        QTest::newRow("hundreds of names") << names(700);
        QTest::newRow("names of unequal length") << names(300) + QStringLiteral(", Резервуар РВС-5000 №12") + names(200);
    }
    void rowsGrowToTheirTexts()
    {
        QFETCH(QString, text);
        MeasuredGrid grid;
        grid.setRows(3);
        grid.setCols(3);
        for (int c = 0; c < 3; ++c)
            grid.setColWidth(c, 3600);
        grid.setTextMatrix(1, 1, text);
        grid.setTextMatrix(1, 0, QStringLiteral("1"));
        const int before = grid.rowHeight(1);

        grid.growRowsToTexts(1);

        const int exact = grid.sizeHintForRow(1);
        QVERIFY2(grid.rowHeight(1) >= exact, qPrintable(QStringLiteral("%1 < %2").arg(grid.rowHeight(1)).arg(exact)));
        QVERIFY2(grid.rowHeight(1) <= std::max(before, int(exact * 1.25) + 2 * grid.fontMetrics().lineSpacing()),
                 qPrintable(QStringLiteral("%1 for %2").arg(grid.rowHeight(1)).arg(exact)));
        QCOMPARE(grid.rowHeight(2), before); // an empty row keeps its height
    }

    // A grid over thousands of long rows reads what it shows and samples what it measures, never every text.
    void shownCellsAreReadWhereNeeded()
    {
        auto cells = std::make_shared<CountedCells>();
        cells->rows = 3000;
        cells->list = names(2000);
        FlexGrid grid;
        grid.resize(600, 400);
        grid.setCols(3);
        grid.setRow(5);
        grid.setCol(1);
        grid.showCells(cells);
        grid.setColWidth(2, 3600);
        QCOMPARE(grid.Rows(), 3000);
        QCOMPARE(grid.Cols(), 3);
        QCOMPARE(grid.TextMatrix(7, 1), QStringLiteral("7.1"));
        QCOMPARE(grid.TextMatrix(7, 2), cells->list);
        QCOMPARE(grid.Row(), 5); // the current cell stays
        QCOMPARE(grid.Col(), 1);

        cells->charactersMade = 0;
        grid.growRowsToTexts(1);
        QVERIFY(grid.rowHeight(2999) > 50 * grid.fontMetrics().lineSpacing());
        QVERIFY2(cells->charactersMade < qsizetype(cells->rows) * 1000,
                 qPrintable(QString::number(cells->charactersMade)));

        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        cells->charactersMade = 0;
        grid.grab();
        QVERIFY2(cells->charactersMade < 10 * cells->list.size(), qPrintable(QString::number(cells->charactersMade)));
    }

    // The grid's own cells come back, empty and of the same size, with the first write after shown cells.
    void writingAfterShownCellsStartsOwnCells()
    {
        auto cells = std::make_shared<CountedCells>();
        cells->rows = 4;
        cells->list = QStringLiteral("С1");
        FlexGrid grid;
        grid.showCells(cells);
        grid.setTextMatrix(1, 1, QStringLiteral("новый"));
        QCOMPARE(grid.Rows(), 4);
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("новый"));
        QCOMPARE(grid.TextMatrix(1, 2), QString());
        grid.AddItem(QStringLiteral("5"));
        QCOMPARE(grid.Rows(), 5);
        QCOMPARE(grid.TextMatrix(4, 0), QStringLiteral("5"));
    }

    void sharedColumnWidths_data()
    {
        QTest::addColumn<QVector<int>>("has");
        QTest::addColumn<QVector<int>>("wants");
        QTest::addColumn<int>("room");
        QTest::addColumn<QVector<int>>("widths");
        QTest::newRow("room for all") << QVector<int>{50, 100, 50} << QVector<int>{10, 200, 0} << 500
                                      << QVector<int>{60, 300, 50};
        QTest::newRow("numbers whole, the title takes the rest")
            << QVector<int>{50, 100, 50} << QVector<int>{10, 200, 20} << 260 << QVector<int>{60, 130, 70};
        QTest::newRow("two long texts share equally")
            << QVector<int>{50, 100, 100} << QVector<int>{10, 200, 300} << 331 << QVector<int>{60, 136, 135};
        QTest::newRow("no room beside the columns")
            << QVector<int>{200, 200} << QVector<int>{50, 50} << 300 << QVector<int>{200, 200};
    }
    void sharedColumnWidths()
    {
        QFETCH(QVector<int>, has);
        QFETCH(QVector<int>, wants);
        QFETCH(int, room);
        QFETCH(QVector<int>, widths);
        QCOMPARE(ShareColumnWidths(has, wants, room), widths);
    }

    // Whoever measures against the columns' widths (a window wrapping its texts) hears of every fitting, the ones
    // a resize makes included.
    void fittingIsTold()
    {
        FlexGrid grid;
        grid.setCols(3);
        grid.setTextMatrix(0, 2, QStringLiteral("Замечание"));
        grid.setTextMatrix(1, 2, names(30));
        grid.resize(700, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy fitted(&grid, &FlexGrid::ColumnsFitted);
        grid.setColumnsFollowTexts(true);
        QCOMPARE(fitted.size(), 1);
        const int wide = grid.columnWidth(2);
        grid.resize(400, 300);
        QCOMPARE(fitted.size(), 2);
        QVERIFY(grid.columnWidth(2) < wide);
    }

    void rowsNeverShrinkAndStartRowIsKept()
    {
        FlexGrid grid;
        grid.setRows(3);
        grid.setCols(2);
        grid.setTextMatrix(0, 1, names(200));
        grid.setTextMatrix(2, 1, QStringLiteral("С1"));
        grid.setRowHeight(2, 3000); // taller than its text wants
        const int header = grid.rowHeight(0);
        grid.growRowsToTexts(1);
        QCOMPARE(grid.rowHeight(0), header);
        QCOMPARE(grid.RowHeight(2), 3000);
    }
};

QTEST_MAIN(tst_FlexGrid)
#include "tst_FlexGrid.moc"
