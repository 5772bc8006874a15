#pragma once
// What a results chart shows, as plain data: the chart component's properties and the drawing recorded since
// its last ClearChart, plus the layers drawn over it. The chart control on screen and the pictures of the
// documents both draw from this (ChartPlot), so a picture is the chart as the window shows it without the window.
//
// Recording, in the component's vocabulary (a plan replays into it through ChartSink):
//   - LineTo(x, y, code, colour): a solid line from the current position, `code` pixels wide (3 gives the bold
//     treads of the F/n step chart), in the VB colour `colour` (0 black); the point becomes the current position.
//     Without a current position (nothing moved to since ClearChart) it only moves.
//   - DrawBullet(x, y, code, colour): code 11 is a filled disc, any other code an open circle, 3 + 2 * bulletwidth
//     pixels across, in the VB colour (255 red on F/n charts, 0 black on polygons). It does not move.
//   - PlotCurve(points): a polyline through the points in row order (X may repeat or fall), `curvecolor`,
//     under the lines and bullets. With polygonflag it is dashed: the points of a distribution polygon are
//     discrete values and the segments between them are no data.
//   Points with a NaN or infinite coordinate are skipped.
// ClearChart forgets the drawing but keeps the properties and the layers (polygonflag included: a redraw starts
// with ClearChart and does not set the flag again).

#include "risk/ChartPlan.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QVector>

// A line drawn over the chart's own drawing and named in its legend: a criterion line (dashed; one point is a
// square marker) or a compared variant's curve (solid; one point is a disc). A band is the area between `points`
// and `lower` (the uncertainty of a curve), filled in a light shade of its colour. Layers `behind` go under the
// chart's own drawing (the band and the mean of the curve drawn there), the others over it. ChartPlot::addLayer
// draws them on screen and in the documents alike; an empty name leaves the legend out.
struct ChartLayer {
    ChartLayer() = default;
    ChartLayer(QString name, QColor colour, QVector<QPointF> points, bool dashed = true)
        : name(std::move(name)), colour(colour), points(std::move(points)), dashed(dashed)
    {
    }
    // The area between two curves, under the chart's drawing.
    static ChartLayer band(QString name, QColor colour, QVector<QPointF> upper, QVector<QPointF> lower);

    QString name;
    QColor colour;
    QVector<QPointF> points;
    bool dashed = true;
    QVector<QPointF> lower; // a band's other edge; empty for a line
    bool behind = false;
    bool isBand() const { return !lower.isEmpty(); }
    bool operator==(const ChartLayer&) const = default;
};

struct ChartDrawing : public zarnel::ChartSink {
    struct Segment {
        QPointF from, to;
        int code = 0;
        int colour = 0;
        bool operator==(const Segment&) const = default;
    };
    struct Bullet {
        QPointF at;
        int code = 0;
        int colour = 0;
        bool operator==(const Bullet&) const = default;
    };

    // A VB colour value: red in the low byte, green, blue; the high byte is ignored.
    static QColor vbColor(qint64 value);

    // Properties of the component (the ones the windows set and the ones persisted with each chart).
    double minx = 0, maxx = 10, miny = 0, maxy = 10;
    qint16 tickfreqx = 10, tickfreqy = 10;
    int axistypex = 0, axistypey = 0; // 1 logarithmic, 0 linear
    bool polygonflag = false;
    QString titlex, titley;
    QString formatx = QStringLiteral("0"), formaty = QStringLiteral("0");
    QColor curvecolor = QColor(0, 0, 128);
    QColor axistitlecolor = Qt::black;
    QColor axiscolor = Qt::black;
    QColor chartbackcolor = Qt::white;
    QColor backcolor = Qt::white;
    int bulletwidth = 2;
    bool plothold = false;
    bool autoscalex = false, autoscaley = false;

    // The drawing recorded since ClearChart.
    bool hasPosition = false;
    QPointF position;
    QVector<Segment> segments;
    QVector<Bullet> bullets;
    QVector<QVector<QPointF>> curves;

    // Drawn over the drawing, kept through ClearChart; listed in a legend when there are any.
    QVector<ChartLayer> layers;

    void ClearChart() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y, qint16 code, qint16 colour) override { lineTo(x, y, code, colour); }
    void DrawBullet(double x, double y, qint16 code, qint32 colour) override { drawBullet(x, y, code, colour); }
    void PlotCurve(const QVector<QPointF>& points) override;
    void setMinX(double v) override { minx = v; }
    void setMaxX(double v) override { maxx = v; }
    void setTickFreqX(qint16 n) override { tickfreqx = n; }
    void setMinY(double v) override { miny = v; }
    void setMaxY(double v) override { maxy = v; }
    void setTickFreqY(qint16 n) override { tickfreqy = n; }
    void setPolygonFlag(bool on) override { polygonflag = on; }
    // Recording needs no repaint, and Redraw only matters to whoever shows the drawing.
    void ProcessEvents() override {}
    void Redraw() override {}

    void lineTo(double x, double y, int code, int colour);
    void drawBullet(double x, double y, int code, int colour);

    // The smallest positive X (or Y) of anything drawn; 0 when there is none.
    double smallestPositive(bool xAxis) const;
};
