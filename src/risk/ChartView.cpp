/*
 * Turns a chart view and its points into a ChartPlan, the ordered chart calls that the window
 * replays. Both chart kinds share one frame: StartDrawing clears the chart and sets both axes'
 * bounds and divisions, the points follow, and EndDrawing redraws. The step plan draws every
 * point, while the polygon plan draws only those inside the view's point bounds.
 */
#include "risk/ChartView.h"

namespace zarnel {

namespace {

ChartCall Call(ChartCall::Op o, const QPointF& p, int a = 0, int b = 0)
{
    return MakeChartCall(o, p.x(), p.y(), a, b);
}

void StartDrawing(ChartPlan& plan, const ChartView& v)
{
    plan.append(MakeChartCall(ChartCall::ClearChart));
    plan.append(MakeChartCall(ChartCall::ProcessEvents));
    plan.append(MakeChartCall(ChartCall::SetMinX, v.x.from));
    plan.append(MakeChartCall(ChartCall::SetMaxX, v.x.to));
    plan.append(MakeChartCall(ChartCall::SetTickFreqX, 0, 0, v.x.divisions));
    plan.append(MakeChartCall(ChartCall::SetMinY, v.y.from));
    plan.append(MakeChartCall(ChartCall::SetMaxY, v.y.to));
    plan.append(MakeChartCall(ChartCall::SetTickFreqY, 0, 0, v.y.divisions));
    plan.append(MakeChartCall(ChartCall::ProcessEvents));
}

void EndDrawing(ChartPlan& plan)
{
    plan.append(MakeChartCall(ChartCall::Redraw));
    plan.append(MakeChartCall(ChartCall::ProcessEvents));
}

} // namespace

ChartView BuiltChartView(const AxisBounds& bounds, bool logX, bool logY)
{
    ChartView v;
    // A build's view always has ten divisions and keeps the infinite point bounds, so its polygon
    // shows every point.
    v.x = {bounds.minX, bounds.maxX, 10, logX};
    v.y = {bounds.minY, bounds.maxY, 10, logY};
    return v;
}

ChartPlan PlanStepChart(const QVector<QPointF>& points, const ChartView& view)
{
    ChartPlan plan;
    const int n = int(points.size());
    plan.reserve(2 * n + 12);
    StartDrawing(plan, view);
    if (n > 0) {
        const auto point = [&](int i) { return points[i - 1]; };
        plan.append(Call(ChartCall::MoveTo, point(n)));
        // The pen walks from the last point back to the first, and each LineTo draws only from the
        // MoveTo just before it. For n = 3 the plan is MoveTo p3, LineTo p3, bullet p3, MoveTo p3,
        // MoveTo p2, LineTo p1, bullet p1.
        for (int i = 1; i <= n; ++i) {
            const int row = n - i + 1;
            if (i % 2 == 1) {
                plan.append(Call(ChartCall::LineTo, point(row), 3, 0));
                plan.append(Call(ChartCall::DrawBullet, point(row), 11, 255));
            }
            if (i < n)
                plan.append(Call(ChartCall::MoveTo, point(row)));
        }
        ChartCall curve = MakeChartCall(ChartCall::PlotCurve);
        curve.curve = points;
        plan.append(curve);
    }
    EndDrawing(plan);
    return plan;
}

ChartPlan PlanPolygonChart(const QVector<QPointF>& points, const ChartView& view)
{
    const int n = int(points.size());
    int s = 1;
    // Points are taken as ascending in x. When none lie inside the bounds, e < s and only the
    // frame is planned.
    while (s <= n && points[s - 1].x() < view.pointsFrom)
        ++s;
    int e = n;
    while (e >= 1 && points[e - 1].x() > view.pointsTo)
        --e;

    ChartPlan plan;
    plan.reserve(2 * qMax(0, e - s + 1) + 12);
    StartDrawing(plan, view);
    ChartCall curve = MakeChartCall(ChartCall::PlotCurve);
    for (int i = s; i <= e; ++i) {
        const QPointF& p = points[i - 1];
        plan.append(Call(ChartCall::DrawBullet, p, 11, 0));
        if (i < n)
            plan.append(Call(ChartCall::MoveTo, p));
        curve.curve.append(p);
    }
    if (n != 1)
        plan.append(curve);
    EndDrawing(plan);
    return plan;
}

} // namespace zarnel
