/*
 * Records the drawing calls of a chart plan as plain lists of segments, bullets and curves, and
 * answers small questions about them. ClearChart empties those lists and drops the current
 * position, while the properties and layers stay.
 */
#include "components/ChartDrawing.h"

#include <cmath>

QColor ChartDrawing::vbColor(qint64 value)
{
    // Red is read from the low byte, so 255 gives red and 0xFF0000 gives blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ChartLayer ChartLayer::band(QString name, QColor colour, QVector<QPointF> upper, QVector<QPointF> lower)
{
    // A band is solid and drawn behind the chart; its non-empty lower edge is what makes isBand
    // true.
    ChartLayer layer(std::move(name), colour, std::move(upper), false);
    layer.lower = std::move(lower);
    layer.behind = true;
    return layer;
}

void ChartDrawing::ClearChart()
{
    hasPosition = false;
    segments.clear();
    bullets.clear();
    curves.clear();
}

void ChartDrawing::MoveTo(double x, double y)
{
    position = QPointF(x, y);
    hasPosition = true;
}

void ChartDrawing::lineTo(double x, double y, int code, int colour)
{
    const QPointF to(x, y);
    // With no current position nothing is recorded, but the position is still set, so the first
    // LineTo after ClearChart only moves.
    if (hasPosition)
        segments.append({position, to, code, colour});
    position = to;
    hasPosition = true;
}

void ChartDrawing::drawBullet(double x, double y, int code, int colour)
{
    bullets.append({QPointF(x, y), code, colour});
}

void ChartDrawing::PlotCurve(const QVector<QPointF>& points)
{
    curves.append(points);
}

double ChartDrawing::smallestPositive(bool xAxis) const
{
    // 0 stands for "none yet", so any finite positive value replaces it. For example, X values 0,
    // -1, 3 and 2 give 2.
    double smallest = 0;
    const auto consider = [&](const QPointF& p) {
        const double v = xAxis ? p.x() : p.y();
        if (std::isfinite(v) && v > 0 && (smallest == 0 || v < smallest))
            smallest = v;
    };
    for (const Segment& s : segments) {
        consider(s.from);
        consider(s.to);
    }
    for (const Bullet& b : bullets)
        consider(b.at);
    for (const QVector<QPointF>& curve : curves)
        for (const QPointF& p : curve)
            consider(p);
    return smallest;
}
