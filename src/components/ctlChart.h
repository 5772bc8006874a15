#pragma once

#include "components/ChartDrawing.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <functional>

class QCustomPlot;
class ChartPlot;

// Chart control of the results window: the property and method names are the ones the windows call. It holds a
// ChartDrawing (how calls are recorded, see there) and shows it with a ChartPlot (how it is drawn): ClearChart
// forgets the previous drawing, MoveTo, LineTo, DrawBullet and PlotCurve record, and Redraw shows the axes and
// everything recorded since ClearChart.
// Pictures: renderImage draws the current chart at print resolution; CopyToClipboard puts that same image on the
// clipboard.
class ctlChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double minx READ minx WRITE setMinx)
    Q_PROPERTY(double maxx READ maxx WRITE setMaxx)
    Q_PROPERTY(double miny READ miny WRITE setMiny)
    Q_PROPERTY(double maxy READ maxy WRITE setMaxy)
    Q_PROPERTY(qint16 tickfreqx READ tickfreqx WRITE setTickfreqx)
    Q_PROPERTY(qint16 tickfreqy READ tickfreqy WRITE setTickfreqy)
    Q_PROPERTY(int axistypex READ axistypex WRITE setAxistypex)
    Q_PROPERTY(int axistypey READ axistypey WRITE setAxistypey)
    Q_PROPERTY(bool polygonflag READ polygonflag WRITE setPolygonflag)
    Q_PROPERTY(QString titlex READ titlex WRITE setTitlex)
    Q_PROPERTY(QString titley READ titley WRITE setTitley)
    Q_PROPERTY(QString formatx READ formatx WRITE setFormatx)
    Q_PROPERTY(QString formaty READ formaty WRITE setFormaty)
    Q_PROPERTY(QColor curvecolor READ curvecolor WRITE setCurvecolor)
    Q_PROPERTY(QColor axistitlecolor READ axistitlecolor WRITE setAxistitlecolor)
    Q_PROPERTY(QColor axiscolor READ axiscolor WRITE setAxiscolor)
    Q_PROPERTY(QColor chartbackcolor READ chartbackcolor WRITE setChartbackcolor)
    Q_PROPERTY(QColor backcolor READ backcolor WRITE setBackcolor)
    Q_PROPERTY(int bulletwidth READ bulletwidth WRITE setBulletwidth)
    Q_PROPERTY(bool plothold READ plothold WRITE setPlothold)
    Q_PROPERTY(bool autoscalex READ autoscalex WRITE setAutoscalex)
    Q_PROPERTY(bool autoscaley READ autoscaley WRITE setAutoscaley)

public:
    explicit ctlChart(QWidget* parent = nullptr);
    ~ctlChart() override;

    // A VB colour value: red in the low byte, green, blue; the high byte is ignored.

    static QColor vbColor(qint64 value) { return ChartDrawing::vbColor(value); }

    double minx() const { return d().minx; }
    void setMinx(double v) { d().minx = v; }
    double maxx() const { return d().maxx; }
    void setMaxx(double v) { d().maxx = v; }
    double miny() const { return d().miny; }
    void setMiny(double v) { d().miny = v; }
    double maxy() const { return d().maxy; }
    void setMaxy(double v) { d().maxy = v; }
    qint16 tickfreqx() const { return d().tickfreqx; }
    void setTickfreqx(qint16 v) { d().tickfreqx = v; }
    qint16 tickfreqy() const { return d().tickfreqy; }
    void setTickfreqy(qint16 v) { d().tickfreqy = v; }
    int axistypex() const { return d().axistypex; }
    void setAxistypex(int v) { d().axistypex = v; }
    int axistypey() const { return d().axistypey; }
    void setAxistypey(int v) { d().axistypey = v; }
    bool polygonflag() const { return d().polygonflag; }
    void setPolygonflag(bool v) { d().polygonflag = v; }

    QString titlex() const { return d().titlex; }
    void setTitlex(const QString& v);
    QString titley() const { return d().titley; }
    void setTitley(const QString& v);
    QString formatx() const { return d().formatx; }
    void setFormatx(const QString& v) { d().formatx = v; }
    QString formaty() const { return d().formaty; }
    void setFormaty(const QString& v) { d().formaty = v; }
    QColor curvecolor() const { return d().curvecolor; }
    void setCurvecolor(const QColor& v) { d().curvecolor = v; }
    QColor axistitlecolor() const { return d().axistitlecolor; }
    void setAxistitlecolor(const QColor& v);
    QColor axiscolor() const { return d().axiscolor; }
    void setAxiscolor(const QColor& v);
    QColor chartbackcolor() const { return d().chartbackcolor; }
    void setChartbackcolor(const QColor& v);
    QColor backcolor() const { return d().backcolor; }
    void setBackcolor(const QColor& v);
    int bulletwidth() const { return d().bulletwidth; }
    void setBulletwidth(int v) { d().bulletwidth = v; }
    bool plothold() const { return d().plothold; }
    void setPlothold(bool v) { d().plothold = v; }
    bool autoscalex() const { return d().autoscalex; }
    void setAutoscalex(bool v) { d().autoscalex = v; }
    bool autoscaley() const { return d().autoscaley; }
    void setAutoscaley(bool v) { d().autoscaley = v; }

    // Named lines kept through every ClearChart and redraw until replaced (criterion lines): each drawn in its
    // colour over the drawing and listed in a legend; a line of one point is a square marker.
    using Overlay = ChartLayer;
    void setOverlays(const QVector<Overlay>& overlays) { d().layers = overlays; }
    const QVector<Overlay>& overlays() const { return d().layers; }

    void ClearChart();
    void MoveTo(double x, double y);
    void LineTo(double x, double y, int code, int colour);
    void DrawBullet(double x, double y, int code, int colour);
    void PlotCurve(const QVector<QPointF>& points);
    void Redraw();
    void CopyToClipboard();

    // The chart as currently shown, `widthCm` wide at `dpi` (15 cm at 300 dpi: 1772 px) and 3/4 as high, with
    // fonts and pens at their on-screen size relative to the picture; the image carries its resolution.
    QImage renderImage(double widthCm = 15.0, int dpi = 300);

    // What the chart shows, as data.
    const ChartDrawing& drawing() const { return d(); }
    // Changes several properties at once; the appearance follows at once, the rest with the next Redraw.
    void changeProperties(const std::function<void(ChartDrawing&)>& change);

    // The plot itself, for reading what is shown.
    QCustomPlot* plot() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChartDrawing& d();
    const ChartDrawing& d() const;
    // The appearance properties take effect at once (the others with the next Redraw).
    void appearanceChanged();

    ChartPlot* m_plot = nullptr;
};
