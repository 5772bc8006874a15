/*
 * Hosts a ChartPlot that fills the widget without margins and forwards the chart calls to the
 * ChartDrawing the plot holds. The recording calls only change the drawing. Redraw and ClearChart
 * rebuild the plot and repaint at once. Appearance setters and resizes reapply the look and queue
 * a replot, so several changes in a row repaint only once.
 */
#include "components/ctlChart.h"

#include "components/ChartPlot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QVBoxLayout>

ctlChart::ctlChart(QWidget* parent) : QWidget(parent), m_plot(new ChartPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);
    // Shows the empty drawing at the starting size, so the control has axes before the first
    // Redraw.
    m_plot->showDrawing(size());
    m_plot->replot();
}

ctlChart::~ctlChart() = default;

ChartDrawing& ctlChart::d()
{
    return m_plot->drawing();
}

const ChartDrawing& ctlChart::d() const
{
    return m_plot->drawing();
}

QCustomPlot* ctlChart::plot() const
{
    return m_plot;
}

void ctlChart::appearanceChanged()
{
    m_plot->applyAppearance(size());
    // A queued replot merges with other queued replots in the same event-loop pass.
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void ctlChart::changeProperties(const std::function<void(ChartDrawing&)>& change)
{
    change(d());
    appearanceChanged();
}

void ctlChart::setTitlex(const QString& v)
{
    d().titlex = v;
    appearanceChanged();
}

void ctlChart::setTitley(const QString& v)
{
    d().titley = v;
    appearanceChanged();
}

void ctlChart::setAxistitlecolor(const QColor& v)
{
    d().axistitlecolor = v;
    appearanceChanged();
}

void ctlChart::setAxiscolor(const QColor& v)
{
    d().axiscolor = v;
    appearanceChanged();
}

void ctlChart::setChartbackcolor(const QColor& v)
{
    d().chartbackcolor = v;
    appearanceChanged();
}

void ctlChart::setBackcolor(const QColor& v)
{
    d().backcolor = v;
    appearanceChanged();
}

void ctlChart::ClearChart()
{
    d().ClearChart();
    // Clears what the plot shows as well as the record, so the emptied chart is visible without a
    // Redraw.
    m_plot->clearShown();
    m_plot->replot();
}

void ctlChart::MoveTo(double x, double y)
{
    // Only records the point; nothing appears until Redraw.
    d().MoveTo(x, y);
}

void ctlChart::LineTo(double x, double y, int code, int colour)
{
    d().lineTo(x, y, code, colour);
}

void ctlChart::DrawBullet(double x, double y, int code, int colour)
{
    d().drawBullet(x, y, code, colour);
}

void ctlChart::PlotCurve(const QVector<QPointF>& points)
{
    d().PlotCurve(points);
}

void ctlChart::Redraw()
{
    m_plot->showDrawing(size());
    m_plot->replot();
}

void ctlChart::CopyToClipboard()
{
    QGuiApplication::clipboard()->setImage(renderImage());
}

QImage ctlChart::renderImage(double widthCm, int dpi)
{
    QImage image = m_plot->picture(widthCm, dpi);
    m_plot->replot(QCustomPlot::rpQueuedReplot); // the picture left the picture size's layout behind
    return image;
}

void ctlChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The look is refitted to the new size that the event carries.
    m_plot->applyAppearance(event->size());
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}
