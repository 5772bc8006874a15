/*
 * Builds the chart views a results report starts from. For each kind in the build, its step chart
 * and polygon chart are set to its axis bounds, and each axis is linear or logarithmic as
 * ChartStartsLogarithmic gives for that chart.
 */
#include "report/ResultsView.h"

#include "components/ChartDesign.h"

namespace zarnel {

namespace {

ChartView StartView(const AxisBounds& bounds, int chart)
{
    return BuiltChartView(bounds, ChartStartsLogarithmic(chart, true), ChartStartsLogarithmic(chart, false));
}

} // namespace

ResultsView BuiltResultsView(const BuildResult& build)
{
    // The uncertainty bands stay unset here. Each kind fills only its own two chart slots.
    ResultsView v{build, {}};
    for (const KindResult& r : build.kinds) {
        const KindInfo info = KindInfoOf(r.kind);
        v.charts[size_t(info.stepChart)] = StartView(r.stepAxes, info.stepChart);
        v.charts[size_t(info.polygonChart)] = StartView(r.polygonAxes, info.polygonChart);
    }
    return v;
}

ChartView BuiltComparisonView(const Comparison& comparison)
{
    return StartView(comparison.axes, KindInfoOf(comparison.kind).stepChart);
}

} // namespace zarnel
