#pragma once
// The one drawing code of the results charts: a QCustomPlot that shows a ChartDrawing. The chart control shows
// it on screen; the documents get their pictures from one that is never shown (RenderChartPicture).
//
// Axes: linear axes are cut into `tickfreq` equal divisions (capped at 100), log axes ticked per decade (see
// ChartTicker); labels follow formatx / formaty. Bounds are shown as sanely as they allow: swapped when min > max,
// widened when equal, a log bound <= 0 replaced by one below the data (or three decades under the upper bound),
// non-finite ones replaced, so no value of a property can make the chart hang or fail to draw. An axis is then
// lengthened by the few pixels a bullet at (or just beyond) its end needs to be drawn whole.
// Curves keep only the vertices the pixels can show: of consecutive points that fall on one pixel column (of the
// device drawn on) the first, the lowest, the highest and the last, so steps and spikes stay exactly as drawn.

#include "components/ChartDrawing.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSharedPointer>

#include <qcustomplot.h>

class ChartTicker;

class ChartPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit ChartPlot(QWidget* parent = nullptr);
    ~ChartPlot() override;

    ChartDrawing& drawing() { return m_drawing; }
    const ChartDrawing& drawing() const { return m_drawing; }

    // Shows the drawing as it is now: appearance, axes, curves, lines, bullets and layers (the replot is the
    // caller's). `size` is the size it will be shown at, which decides where long axis titles break.
    void showDrawing(QSize size);
    // Shows nothing drawn (axes and layers stay until the next showDrawing).
    void clearShown();
    // Applies what the appearance properties (colours, titles) say, for the size shown.
    void applyAppearance(QSize size);

    // The drawing as a picture `widthCm` wide at `dpi` (15 cm at 300 dpi: 1772 px) and 3/4 as high, with fonts and
    // pens at their on-screen size relative to the picture, in the documents' serif face; the image carries its
    // resolution. The plot keeps the picture's layout until it is replotted.
    QImage picture(double widthCm = 15.0, int dpi = 300);
    // The size in pixels of such a picture.
    static QSize PictureSize(double widthCm = 15.0, int dpi = 300);

protected:
    void updateLayout() override;

private:
    struct PlotFonts {
        QFont ticks;
        QFont titles;
        QFont legend;
    };
    PlotFonts plotFonts() const;
    void setPlotFonts(const PlotFonts& fonts);
    static PlotFonts PictureFonts(const PlotFonts& screen);

    void applyTitles(QSize size);
    void applyAxes();
    void rebuildDrawing();
    // One layer over the drawing with its legend entry; new kinds of layer are drawn here.
    void addLayer(const ChartLayer& layer);
    bool fitBullets();
    QCPRange paddedRange(bool xAxis, double reachX, double reachY) const;
    double bulletClearance() const;
    // Gives each curve the vertices its pixels can show at the axes' present lengths.
    void thinCurves();

    ChartDrawing m_drawing;
    QSharedPointer<ChartTicker> m_tickerX;
    QSharedPointer<ChartTicker> m_tickerY;
    // The ranges the bounds give, before room is made for the bullets at their ends.
    struct Range {
        double lower = 0, upper = 10;
    };
    Range m_rangeX, m_rangeY;
    // Device pixels per layout pixel of the painting under way: 1 on screen, more for a picture.
    double m_deviceScale = 1;
    // The curves as drawn, each with the plottable that shows its thinned vertices.
    struct ShownCurve {
        QPointer<QCPCurve> plottable; // gone when someone else removed it from the plot
        QVector<QPointF> points;      // the finite ones
    };
    QVector<ShownCurve> m_shownCurves;
};

// Pictures of drawings (as ChartPlot::picture) made by a plot that is never shown; one for a whole document,
// since setting a plot up costs more than the picture of a small chart.
class ChartPictures {
public:
    QImage render(const ChartDrawing& drawing, double widthCm = 15.0, int dpi = 300);

private:
    ChartPlot m_plot;
};
