#pragma once
// The charts of the documents, drawn from the results and the charts' views: the drawing a chart of the
// windows shows for the same results and settings, without the window.

#include "components/ChartDrawing.h"
#include "report/ResultsView.h"
#include "risk/ChartView.h"
#include "risk/Comparison.h"

#include <QImage>

namespace zarnel {

// What is drawn over and under the drawing of a kind's F/n (F/G) chart: with a band, the 5–95 % band and the mean
// behind the step curve; the criterion lines over it. The results window and the documents show the same.
QVector<ChartLayer> StepChartLayers(const KindResult& r, const KindBand* band, const QColor& curveColour);
// The legend's names of the band and the mean.
extern const QString kBandLegend;
extern const QString kMeanLegend;

// The layers of the comparison chart: each variant's band behind (in a light shade of its colour), the variants'
// curves and the criterion lines over the axes.
QVector<ChartLayer> ComparisonLayers(const Comparison& comparison);

// Chart number 1..10 of the results: the chart's design, the kind's points drawn with the chart's view, and on
// an F/n (F/G) chart its layers (StepChartLayers).
ChartDrawing ResultsChartDrawing(const ResultsView& results, int chart);

// The comparison chart: the kind's F/n (F/G) design, the compared curves and the criterion lines over axes drawn
// with the view.
ChartDrawing ComparisonChartDrawing(const Comparison& comparison, const ChartView& view);

// The sentence a document states under a chart that shows a band: how the bands were computed, so that a reviewer
// can make them again. Empty for a chart without a band.
QString BandMethodNote(const ChartDrawing& drawing, const std::optional<UncertaintySettings>& settings);

// The picture of a chart in a document: 15 cm wide at 300 dpi.
QImage ChartPicture(const ChartDrawing& drawing);

} // namespace zarnel
