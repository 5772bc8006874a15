// The documents' charts drawn from the results: with the views a build leaves, the same drawing the results
// window replays from the build's plans; with a redraw's view, the same drawing as that redraw; and the same
// picture as the window's chart control shows.

#include "BenchData.h"
#include "TestHome.h"
#include "components/ChartDesign.h"
#include "components/ctlChart.h"
#include "core/Database.h"
#include "core/Shared.h"
#include "report/ResultsCharts.h"
#include "risk/ChartRedraw.h"

#include <QTest>

using namespace zarnel;

namespace {

// The drawing of a chart control after the build: design, axis types at start, the plan replayed.
ChartDrawing Replayed(int chart, const ChartPlan& plan, const KindResult& r)
{
    ChartDrawing d;
    ApplyChartDesign(d, chart);
    if (chart == 2)
        d.polygonflag = true; // the build sets it on the fatalities polygon, and it stays
    // Odd charts carry one layer per judged criterion, built from the criterion line's name and
    // colour and the criterion's curve.
    if (chart % 2 == 1)
        for (const KindCriterion& c : r.criteria)
            d.layers.append({c.line.name, QColor(QRgb(c.line.colour)), c.curve, true});
    // The plan is replayed last, over the design and layers set above, as the build's order has
    // it.
    ReplayChartPlan(plan, d);
    return d;
}

// Any QCOMPARE failure here returns only from this helper, so the callers check
// QTest::currentTestFailed afterwards.
void CompareDrawings(const ChartDrawing& a, const ChartDrawing& b)
{
    QCOMPARE(a.minx, b.minx);
    QCOMPARE(a.maxx, b.maxx);
    QCOMPARE(a.miny, b.miny);
    QCOMPARE(a.maxy, b.maxy);
    QCOMPARE(a.tickfreqx, b.tickfreqx);
    QCOMPARE(a.tickfreqy, b.tickfreqy);
    QCOMPARE(a.axistypex, b.axistypex);
    QCOMPARE(a.axistypey, b.axistypey);
    QCOMPARE(a.polygonflag, b.polygonflag);
    QCOMPARE(a.titlex, b.titlex);
    QCOMPARE(a.curvecolor, b.curvecolor);
    QVERIFY(a.segments == b.segments);
    QVERIFY(a.bullets == b.bullets);
    QVERIFY(a.curves == b.curves);
    QVERIFY(a.layers == b.layers);
}

} // namespace

class tst_ResultsCharts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void builtViewsDrawAsTheBuild_data();
    void builtViewsDrawAsTheBuild();
    void redrawnViewDrawsAsTheRedraw_data();
    void redrawnViewDrawsAsTheRedraw();
    void pictureIsTheChartControls();

private:
    BuildResult build(int scenarios, int distinct);
    std::unique_ptr<testing::TestHome> m_home;
};

void tst_ResultsCharts::init()
{
    m_home = std::make_unique<testing::TestHome>();
}

BuildResult tst_ResultsCharts::build(int scenarios, int distinct)
{
    bench::AddSeededObject({1, QStringLiteral("Объект"), scenarios, distinct, 5, {true, true, true, true}, 100});
    Connection c;
    BuildResult r = BuildAll(c, 1, {true, true, true, true}, 100);
    // Judging against a criterion gives the odd charts their criterion layers, so those layers are
    // compared as well.
    JudgeCriteria(c, 1, r, 100, QStringList{QStringLiteral("Дания")});
    return r;
}

void tst_ResultsCharts::builtViewsDrawAsTheBuild_data()
{
    QTest::addColumn<int>("scenarios");
    QTest::addColumn<int>("distinct");
    QTest::newRow("one scenario") << 1 << 0;
    QTest::newRow("shared values") << 30 << 4;
    QTest::newRow("every scenario its own value") << 40 << 0;
}

void tst_ResultsCharts::builtViewsDrawAsTheBuild()
{
    QFETCH(int, scenarios);
    QFETCH(int, distinct);
    const BuildResult r = build(scenarios, distinct);
    const ResultsView results = BuiltResultsView(r);
    for (int chart = 1; chart <= 10; ++chart) {
        const KindResult& k = r.kinds[size_t(KindOfChart(chart))];
        QVERIFY(k.ran);
        // Odd charts replay the kind's stepPlan and even charts its polygonPlan, matching the
        // curves used in the redraw test.
        const ChartPlan& plan = chart % 2 == 1 ? k.stepPlan : k.polygonPlan;
        CompareDrawings(ResultsChartDrawing(results, chart), Replayed(chart, plan, k));
        // This stops at the first chart that differs and names it, since CompareDrawings cannot
        // end the test itself.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("chart %1").arg(chart)));
    }
}

void tst_ResultsCharts::redrawnViewDrawsAsTheRedraw_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("logX");
    QTest::newRow("F/n chart, linear X, narrower") << 1 << "2"
                                                   << "20" << false;
    QTest::newRow("polygon, some points left out") << 4 << "5"
                                                   << "25" << true;
    // The bounds are given as they are typed, with a decimal comma.
    QTest::newRow("damage polygon, bounds rounded") << 10 << "0,04"
                                                    << "0,26" << false;
}

void tst_ResultsCharts::redrawnViewDrawsAsTheRedraw()
{
    QFETCH(int, chart);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, logX);
    const BuildResult r = build(40, 0);
    const KindResult& k = r.kinds[size_t(KindOfChart(chart))];
    const bool polygon = chart % 2 == 0;
    const AxisEntry x{from, to, QStringLiteral("5"), logX};
    const AxisEntry y{QStringLiteral("1,000E-09"), QStringLiteral("1,000E-01"), QStringLiteral("8"), true};
    const QVector<QPointF>& points = polygon ? k.polygonCurve : k.stepCurve;
    const ChartRedraw redraw =
        polygon ? PlanPolygonRedraw(chart, x, y, points) : PlanIntegralRedraw(chart, x, y, points);
    QVERIFY2(redraw.ok, qPrintable(redraw.message.text));

    ResultsView results = BuiltResultsView(r);
    // Only this chart's view is replaced; every other chart keeps its built view.
    results.charts[size_t(chart)] = redraw.view;
    ChartDrawing expected = Replayed(chart, redraw.plan, k);
    // A redraw may switch the axis types, so the expected drawing takes them from the redraw
    // instead of the design's defaults.
    expected.axistypex = redraw.axisTypeX;
    expected.axistypey = redraw.axisTypeY;
    CompareDrawings(ResultsChartDrawing(results, chart), expected);
}

void tst_ResultsCharts::pictureIsTheChartControls()
{
    // The document's picture is the chart control's own picture of the same drawing: one drawing code.
    const BuildResult r = build(40, 0);
    const ResultsView results = BuiltResultsView(r);
    for (int chart : {1, 2, 9}) {
        const ChartDrawing drawing = ResultsChartDrawing(results, chart);
        ctlChart control;
        control.resize(700, 500);
        // The drawing is copied into the control, and Redraw runs before renderImage, so the
        // control paints exactly this drawing.
        control.changeProperties([&](ChartDrawing& d) { d = drawing; });
        control.Redraw();
        QCOMPARE(ChartPicture(drawing).convertToFormat(QImage::Format_RGB32),
                 control.renderImage().convertToFormat(QImage::Format_RGB32));
    }
}

QTEST_MAIN(tst_ResultsCharts)
#include "tst_ResultsCharts.moc"
