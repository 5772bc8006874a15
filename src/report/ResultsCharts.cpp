/*
 * Builds ChartDrawing values for the result and comparison charts and renders them to images.
 * ResultsChartDrawing picks the kind's result and the chart's view by chart number, applies the
 * design and axis types, adds layers on step charts, and then replays the planned chart into the
 * drawing. ComparisonChartDrawing follows the same order, using the comparison layers and a step
 * plan with no points, so the plan draws only axes. BandMethodNote returns the method sentence
 * only for a drawing that has a band layer.
 */
#include "report/ResultsCharts.h"

#include "components/ChartDesign.h"
#include "components/ChartPlot.h"
#include "risk/UncertaintyTexts.h"

#include <algorithm>

namespace zarnel {

namespace {

// Reads the colour as 0xRRGGBB and ignores any byte above bit 23. For example, 0xFF8000 gives
// (255, 128, 0).
QColor Rgb(unsigned colour)
{
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

void SetAxisTypes(ChartDrawing& d, const ChartView& view)
{
    // Sets 1 for a logarithmic axis and 0 for a linear one, taken from the view's x and y
    // settings.
    d.axistypex = view.x.logarithmic ? 1 : 0;
    d.axistypey = view.y.logarithmic ? 1 : 0;
}

} // namespace

QString BandMethodNote(const ChartDrawing& drawing, const std::optional<UncertaintySettings>& settings)
{
    const bool band =
        std::any_of(drawing.layers.cbegin(), drawing.layers.cend(), [](const ChartLayer& l) { return l.isBand(); });
    // Both a band layer and settings are needed; without either, the result is an empty text.
    return band && settings ? UncertaintyMethodSentence(*settings) : QString();
}

const QString kBandLegend = QStringLiteral("90 % интервал (5–95 %)");
const QString kMeanLegend = QStringLiteral("Среднее");

QVector<ChartLayer> StepChartLayers(const KindResult& r, const KindBand* band, const QColor& curveColour)
{
    QVector<ChartLayer> layers;
    // Layer order is the band first, then the mean marked to lie behind the curve, then each
    // criterion line. Without a band, only the criterion lines are added.
    if (band) {
        layers.append(ChartLayer::band(kBandLegend, curveColour, BandStepCurve(band->points, &BandPoint::p95),
                                       BandStepCurve(band->points, &BandPoint::p5)));
        ChartLayer mean(kMeanLegend, curveColour, BandStepCurve(band->points, &BandPoint::mean), true);
        mean.behind = true;
        layers.append(mean);
    }
    for (const KindCriterion& c : r.criteria)
        layers.append({c.line.name, Rgb(c.line.colour), c.curve, true});
    return layers;
}

ChartDrawing ResultsChartDrawing(const ResultsView& results, int chart)
{
    // The clamped number also indexes results.charts directly, not minus one, so that vector must
    // have entries up to index 10.
    chart = qBound(1, chart, 10);
    const KindResult& r = results.build.kinds[size_t(KindOfChart(chart))];
    const ChartView& view = results.charts[size_t(chart)];
    const bool polygon = chart % 2 == 0;
    ChartDrawing d;
    ApplyChartDesign(d, chart);
    SetAxisTypes(d, view);
    // The build marks the fatalities polygon's curve as no data between its points; the chart keeps the mark.
    d.polygonflag = chart == KindInfoOf(KindFatalities).polygonChart;
    // Polygons get no layers: no band, mean or criterion lines.
    if (!polygon)
        d.layers = StepChartLayers(r, ShownBand(results.uncertainty, r.kind), d.curvecolor);
    // Chooses the plan by chart type: the polygon curve for even charts and the step curve for odd
    // ones, each drawn with the chart's view.
    ReplayChartPlan(polygon ? PlanPolygonChart(r.polygonCurve, view) : PlanStepChart(r.stepCurve, view), d);
    return d;
}

QVector<ChartLayer> ComparisonLayers(const Comparison& cmp)
{
    QVector<ChartLayer> layers;
    // Bands go in a first pass, so they come before every curve. Objects without the kind add
    // neither a band nor a curve.
    for (const ComparedObject& o : cmp.objects)
        if (o.hasKind && o.band)
            layers.append(ChartLayer::band(o.name + QStringLiteral(", 5–95 %"), Rgb(o.colour),
                                           BandStepCurve(o.band->points, &BandPoint::p95),
                                           BandStepCurve(o.band->points, &BandPoint::p5)));
    for (const ComparedObject& o : cmp.objects)
        if (o.hasKind)
            layers.append({o.name, Rgb(o.colour), o.curve, false});
    // Criterion lines are appended last, so they lie over the variants' curves.
    for (const ComparisonLine& l : cmp.lines)
        layers.append({l.line.name, Rgb(l.line.colour), l.curve, true});
    return layers;
}

ChartDrawing ComparisonChartDrawing(const Comparison& cmp, const ChartView& view)
{
    ChartDrawing d;
    ApplyChartDesign(d, KindInfoOf(cmp.kind).stepChart);
    SetAxisTypes(d, view);
    d.layers = ComparisonLayers(cmp);
    // The curves are layers: the drawing itself is the axes.
    ReplayChartPlan(PlanStepChart({}, view), d);
    return d;
}

QImage ChartPicture(const ChartDrawing& drawing)
{
    ChartPictures pictures;
    return pictures.render(drawing);
}

} // namespace zarnel
