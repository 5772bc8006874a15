#pragma once
// How one results chart is drawn at the moment: the axes as the build set them or as the user last redrew the
// chart ("Построить"). The results window keeps one per chart; the documents draw each chart from the build's
// points and its view, never from the window's chart.

#include "risk/Build.h"
#include "risk/ChartPlan.h"

#include <QPointF>
#include <QVector>
#include <array>
#include <limits>

namespace zarnel {

struct AxisView {
    double from = 0; // the bounds as sent to the chart (rounded where the axis takes whole numbers)
    double to = 0;
    qint16 divisions = 10;
    bool logarithmic = true;
    bool operator==(const AxisView&) const = default;
};

struct ChartView {
    AxisView x;
    AxisView y;
    // A polygon shows the points within these X bounds as the user typed them; every point after a build.
    double pointsFrom = -std::numeric_limits<double>::infinity();
    double pointsTo = std::numeric_limits<double>::infinity();
    bool operator==(const ChartView&) const = default;
};

// By chart number 1..10; index 0 is unused.
using ChartViews = std::array<ChartView, 11>;

// The view a build leaves: its bounds, ten divisions, the axis types the chart has.
ChartView BuiltChartView(const AxisBounds& bounds, bool logX, bool logY);

// The drawing of an F/n (F/G) step chart over its points (descending value, as stored), as a redraw with the
// view's settings draws it: every point, whatever the bounds.
ChartPlan PlanStepChart(const QVector<QPointF>& points, const ChartView& view);
// The drawing of a polygon over its points (ascending value): the points within the view's point bounds, and
// the curve through them.
ChartPlan PlanPolygonChart(const QVector<QPointF>& points, const ChartView& view);

} // namespace zarnel
