#include "components/ChartPlot.h"

#include "components/ChartTicker.h"

#include <QMap>

#include <cmath>

namespace {

// QCPRange refuses ranges beyond 1e250 and log ranges whose upper/lower ratio overflows a double.
constexpr double BoundLimit = 1e200;
constexpr double TinyBound = 1e-200;
constexpr double LogLow = 1e-150;
constexpr double LogHigh = 1e150;

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The range an axis can show for the bounds as written (see the header).
QCPRange shownRange(double a, double b, bool logarithmic, double dataMinPositive)
{
    const bool usableA = std::isfinite(a);
    const bool usableB = std::isfinite(b);
    if (!usableA && !usableB)
        return logarithmic ? QCPRange(0.1, 10) : QCPRange(0, 10);
    if (!usableA)
        a = b;
    if (!usableB)
        b = a;
    double lo = qBound(-BoundLimit, qMin(a, b), BoundLimit);
    double hi = qBound(-BoundLimit, qMax(a, b), BoundLimit);

    if (logarithmic) {
        if (hi <= 0)
            return QCPRange(0.1, 10);
        if (lo <= 0)
            lo = dataMinPositive > 0 && dataMinPositive * 0.9 < hi ? dataMinPositive * 0.9 : hi / 1000;
        lo = qBound(LogLow, lo, LogHigh);
        hi = qBound(LogLow, hi, LogHigh);
        if (hi <= lo * (1 + 1e-9)) {
            lo /= 1.1;
            hi *= 1.1;
        }
        return QCPRange(lo, hi);
    }
    const double magnitude = qMax(std::fabs(lo), std::fabs(hi));
    if (hi - lo <= 1e-9 * magnitude || hi - lo < TinyBound) {
        const double widen = magnitude < TinyBound ? 1.0 : magnitude * 0.1;
        lo -= widen;
        hi += widen;
    }
    return QCPRange(lo, hi);
}

// Greedy word wrap so a long axis title stays within the axis length instead of running off the picture.
QString wrapped(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines.append(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

// The vertices of a polyline that show on a device whose pixel columns are `column(x)`: of each run of
// consecutive points in one column the first, the lowest, the highest and the last, in their order.
template <typename Column>
void thinned(const QVector<QPointF>& points, Column column, QVector<double>& keys, QVector<double>& values)
{
    keys.clear();
    values.clear();
    keys.reserve(points.size());
    values.reserve(points.size());
    qsizetype i = 0;
    const qsizetype n = points.size();
    while (i < n) {
        const double c = column(points[i].x());
        qsizetype end = i + 1;
        qsizetype low = i;
        qsizetype high = i;
        while (end < n && column(points[end].x()) == c) {
            if (points[end].y() < points[low].y())
                low = end;
            if (points[end].y() > points[high].y())
                high = end;
            ++end;
        }
        qsizetype kept[4] = {i, qMin(low, high), qMax(low, high), end - 1};
        qsizetype last = -1;
        for (qsizetype k : kept) {
            if (k == last)
                continue;
            keys.append(points[k].x());
            values.append(points[k].y());
            last = k;
        }
        i = end;
    }
}

// A curve whose long line is stroked in pieces of a few vertices: the raster engine fills the outline of one
// stroke as a whole, and the outline of a long zigzag (the polygon of a thousand values) takes it seconds where its
// pieces take a tenth. Only the joins between pieces become caps, a few pixels of a picture. A dashed line goes on
// in each piece where the previous one stopped.
class LineCurve : public QCPCurve {
public:
    using QCPCurve::QCPCurve;
    static constexpr int whole = 64; // lines of up to this many vertices are stroked at once
    static constexpr int piece = 8;

protected:
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override
    {
        const int size = int(lines.size());
        if (size <= whole || painter->pen().style() == Qt::NoPen) {
            QCPCurve::drawCurveLine(painter, lines);
            return;
        }
        applyDefaultAntialiasingHint(painter);
        QPen pen = painter->pen();
        const bool dashed = pen.style() != Qt::SolidLine;
        const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
        double travelled = 0; // along the line so far, in pen widths
        for (int start = 0; start < size - 1; start += piece) {
            const int count = qMin(piece + 1, size - start);
            if (dashed) {
                pen.setDashOffset(travelled);
                painter->setPen(pen);
                for (int i = start + 1; i < start + count; ++i)
                    travelled += QLineF(lines[i - 1], lines[i]).length() / width;
            }
            QVector<QPointF> part(lines.constBegin() + start, lines.constBegin() + start + count);
            drawPolyline(painter, part);
        }
    }
};

// The bullets of a curve with many points, stamped: each shape is drawn once per quarter-pixel phase into a small
// image by the same painting code and copied where it goes. Filling a thousand antialiased discs one by one takes
// the raster engine a second; their stamps land within an eighth of a pixel of where the discs would fall.
class BulletCurve : public QCPCurve {
public:
    using QCPCurve::QCPCurve;
    static constexpr int drawnOneByOne = 64; // up to this many bullets are drawn as they are
    static constexpr int phases = 4;

protected:
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& points,
                         const QCPScatterStyle& style) const override
    {
        if (points.size() <= drawnOneByOne || style.shape() == QCPScatterStyle::ssPixmap) {
            QCPCurve::drawScatterPlot(painter, points, style);
            return;
        }
        // The hint moves the painter by half a pixel (QCPPainter's antialiasing shift): read the transform after it.
        applyScattersAntialiasingHint(painter);
        const QTransform t = painter->deviceTransform();
        if (t.type() > QTransform::TxScale || !qFuzzyCompare(t.m11(), t.m22())) {
            QCPCurve::drawScatterPlot(painter, points, style);
            return;
        }
        const double scale = t.m11();
        const int half = int(std::ceil((style.size() / 2 + style.pen().widthF() + 1) * scale)) + 2;
        std::vector<QImage> stamps(phases * phases);
        const auto stamp = [&](int fx, int fy) -> const QImage& {
            QImage& image = stamps[size_t(fy * phases + fx)];
            if (image.isNull()) {
                image = QImage(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QCPPainter p(&image);
                p.setModes(painter->modes());
                p.setRenderHint(QPainter::Antialiasing, painter->antialiasing()); // without QCPPainter's shift
                p.translate(half + (fx + 0.5) / phases, half + (fy + 0.5) / phases);
                p.scale(scale, scale);
                style.applyTo(&p, mPen);
                style.drawShape(&p, QPointF(0, 0));
            }
            return image;
        };
        painter->save();
        painter->resetTransform(); // the clip stays as it was set
        for (const QPointF& point : points) {
            if (qIsNaN(point.x()) || qIsNaN(point.y()))
                continue;
            const QPointF at = t.map(point);
            const double x = std::floor(at.x());
            const double y = std::floor(at.y());
            const int fx = qBound(0, int((at.x() - x) * phases), phases - 1);
            const int fy = qBound(0, int((at.y() - y) * phases), phases - 1);
            painter->drawImage(QPointF(x - half, y - half), stamp(fx, fy));
        }
        painter->restore();
    }
};

} // namespace

ChartPlot::ChartPlot(QWidget* parent) : QCustomPlot(parent), m_tickerX(new ChartTicker), m_tickerY(new ChartTicker)
{
    setAntialiasedElements(QCP::aePlottables | QCP::aeItems | QCP::aeScatters);
    xAxis->setTicker(m_tickerX);
    yAxis->setTicker(m_tickerY);

    QFont tickFont = font();
    tickFont.setPixelSize(11);
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(tickFont);
        axis->setLabelFont(titleFont);
        axis->setTickLengthIn(5);
        axis->setSubTickLengthIn(3);
        axis->grid()->setPen(QPen(QColor(170, 170, 170), 0, Qt::SolidLine));
        axis->grid()->setSubGridPen(QPen(QColor(215, 215, 215), 0, Qt::DotLine));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    // Room for half of the last X label and of the top Y label: QCustomPlot drops a label that would be cut.
    axisRect()->setMinimumMargins(QMargins(15, 12, 30, 15));
    // The top and right axes only close the frame around the chart area.
    for (QCPAxis* axis : {xAxis2, yAxis2}) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->grid()->setVisible(false);
    }

    QFont legendFont = font();
    legendFont.setPixelSize(10);
    legend->setFont(legendFont);
    legend->setBrush(QColor(255, 255, 255, 220));
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    legend->setVisible(false);
    setAutoAddPlottableToLegend(false);

    applyAppearance(size());
    applyAxes();
}

ChartPlot::~ChartPlot() = default;

void ChartPlot::showDrawing(QSize size)
{
    applyAppearance(size);
    applyAxes();
    rebuildDrawing();
}

void ChartPlot::clearShown()
{
    m_shownCurves.clear();
    clearPlottables();
    clearItems();
}

void ChartPlot::updateLayout()
{
    QCustomPlot::updateLayout();
    // New ranges bring new tick labels and so slightly other axis lengths: settle in a few passes.
    for (int pass = 0; pass < 3 && fitBullets(); ++pass)
        QCustomPlot::updateLayout();
    thinCurves();
}

ChartPlot::PlotFonts ChartPlot::plotFonts() const
{
    return {xAxis->tickLabelFont(), xAxis->labelFont(), legend->font()};
}

void ChartPlot::setPlotFonts(const PlotFonts& fonts)
{
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setTickLabelFont(fonts.ticks);
        axis->setLabelFont(fonts.titles);
    }
    legend->setFont(fonts.legend);
    for (int i = 0; i < legend->itemCount(); ++i)
        if (QCPAbstractLegendItem* item = legend->item(i))
            item->setFont(fonts.legend);
}

ChartPlot::PlotFonts ChartPlot::PictureFonts(const PlotFonts& screen)
{
    const auto serif = [](QFont font, int pixels) {
        font.setFamilies({QStringLiteral("Times New Roman")});
        font.setPixelSize(pixels);
        return font;
    };
    return {serif(screen.ticks, 13), serif(screen.titles, 15), serif(screen.legend, 13)};
}

namespace {

struct PictureLayout {
    int width = 0; // at 96 logical pixels per inch
    int height = 0;
    int dpi = 300;
};

PictureLayout LayoutOf(double widthCm, int dpi)
{
    if (!(widthCm > 0.5 && widthCm < 100))
        widthCm = 15.0;
    const int width = qRound(widthCm / 2.54 * 96);
    return {width, qRound(width * 0.75), qBound(24, dpi, 1200)};
}

} // namespace

QSize ChartPlot::PictureSize(double widthCm, int dpi)
{
    const PictureLayout l = LayoutOf(widthCm, dpi);
    return {qRound(l.dpi / 96.0 * l.width), qRound(l.dpi / 96.0 * l.height)};
}

QImage ChartPlot::picture(double widthCm, int dpiAsked)
{
    // Laid out at screen size (96 logical pixels per inch) and scaled up, so the picture's fonts and pens keep
    // the proportions of the chart on screen.
    const PictureLayout l = LayoutOf(widthCm, dpiAsked);
    const int width = l.width;
    const int height = l.height;
    const int dpi = l.dpi;
    // The picture's text in the documents' serif face, at the sizes of small print beside 12 pt body text
    // (a logical pixel is 3/4 pt in the document).
    const PlotFonts onScreen = plotFonts();
    setPlotFonts(PictureFonts(onScreen));
    applyTitles(QSize(width, height));
    m_deviceScale = dpi / 96.0;
    QImage image = toPixmap(width, height, dpi / 96.0).toImage();
    m_deviceScale = 1;
    setPlotFonts(onScreen);
    applyTitles(size());
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

void ChartPlot::applyAppearance(QSize size)
{
    setBackground(m_drawing.backcolor);
    axisRect()->setBackground(m_drawing.chartbackcolor);
    const QPen axisPen(m_drawing.axiscolor, 0);
    for (QCPAxis* axis : {xAxis, yAxis, xAxis2, yAxis2}) {
        axis->setBasePen(axisPen);
        axis->setTickPen(axisPen);
        axis->setSubTickPen(axisPen);
        axis->setTickLabelColor(m_drawing.axiscolor);
        axis->setLabelColor(m_drawing.axistitlecolor);
    }
    applyTitles(size);
}

void ChartPlot::applyTitles(QSize size)
{
    // The axis lengths left after tick labels and titles, roughly: enough to decide where to break a title.
    const QFontMetrics metrics(xAxis->labelFont());
    xAxis->setLabel(wrapped(m_drawing.titlex, metrics, qMax(80, size.width() - 115)));
    yAxis->setLabel(wrapped(m_drawing.titley, metrics, qMax(60, size.height() - 70)));
}

void ChartPlot::applyAxes()
{
    const auto setUp = [this](QCPAxis* axis, ChartTicker& ticker, double a, double b, int type, int divisions,
                              const QString& format, bool isX) {
        const bool logarithmic = type == 1;
        ticker.configure(logarithmic, divisions, format);
        axis->setScaleType(logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        const double dataMin = logarithmic && !(qMin(a, b) > 0) ? m_drawing.smallestPositive(isX) : 0;
        axis->setRange(shownRange(a, b, logarithmic, dataMin));
        axis->grid()->setSubGridVisible(logarithmic);
    };
    const ChartDrawing& d = m_drawing;
    setUp(xAxis, *m_tickerX, d.minx, d.maxx, d.axistypex, d.tickfreqx, d.formatx, true);
    setUp(yAxis, *m_tickerY, d.miny, d.maxy, d.axistypey, d.tickfreqy, d.formaty, false);
    m_rangeX = {xAxis->range().lower, xAxis->range().upper};
    m_rangeY = {yAxis->range().lower, yAxis->range().upper};
    xAxis2->setScaleType(xAxis->scaleType());
    xAxis2->setRange(xAxis->range());
    yAxis2->setScaleType(yAxis->scaleType());
    yAxis2->setRange(yAxis->range());
}

double ChartPlot::bulletClearance() const
{
    // Half the marker, its outline and a pixel of antialiasing.
    return (3 + 2 * qBound(0, m_drawing.bulletwidth, 18)) / 2.0 + 2;
}

// The range of one axis with room at either end for the bullets drawn there. Positions are compared on the axis'
// own scale (log10 on a log axis), where pixels are proportional; `reach` is the clearance in those units at the
// unpadded scale. Bullets within reach outside the range count too: they would show as half discs.
QCPRange ChartPlot::paddedRange(bool onX, double reachX, double reachY) const
{
    const QCPAxis* axis = onX ? xAxis : yAxis;
    const Range base = onX ? m_rangeX : m_rangeY;
    const QCPRange unchanged(base.lower, base.upper);
    const bool logarithmic = axis->scaleType() == QCPAxis::stLogarithmic;
    const double length = onX ? axisRect()->width() : axisRect()->height();
    const double clearance = bulletClearance();
    if (m_drawing.bullets.isEmpty() || length <= 4 * clearance)
        return unchanged;

    const auto scaled = [](double v, bool log) { return log ? (v > 0 ? std::log10(v) : -HUGE_VAL) : v; };
    const bool otherLog = (onX ? yAxis : xAxis)->scaleType() == QCPAxis::stLogarithmic;
    const Range other = onX ? m_rangeY : m_rangeX;
    const double o0 = scaled(other.lower, otherLog);
    const double o1 = scaled(other.upper, otherLog);
    const double otherReach = onX ? reachY : reachX;
    const double t0 = scaled(base.lower, logarithmic);
    const double t1 = scaled(base.upper, logarithmic);
    const double reach = onX ? reachX : reachY;
    const double unitsPerPixel = (t1 - t0) / length;

    double padLow = 0; // pixels
    double padHigh = 0;
    for (const ChartDrawing::Bullet& b : m_drawing.bullets) {
        if (!finite(b.at))
            continue;
        const double t = scaled(onX ? b.at.x() : b.at.y(), logarithmic);
        const double o = scaled(onX ? b.at.y() : b.at.x(), otherLog);
        if (!(o >= o0 - otherReach && o <= o1 + otherReach) || !(t >= t0 - reach && t <= t1 + reach))
            continue;
        if (t < t0 + reach)
            padLow = qMax(padLow, clearance + qMax(0.0, (t0 - t) / unitsPerPixel));
        if (t > t1 - reach)
            padHigh = qMax(padHigh, clearance + qMax(0.0, (t - t1) / unitsPerPixel));
    }
    if (padLow == 0 && padHigh == 0)
        return unchanged;

    const double perPixel = (t1 - t0) / (length - padLow - padHigh);
    const double lo = t0 - padLow * perPixel;
    const double hi = t1 + padHigh * perPixel;
    const QCPRange padded = logarithmic ? QCPRange(std::pow(10.0, lo), std::pow(10.0, hi)) : QCPRange(lo, hi);
    const bool valid = logarithmic ? QCPRange::validRange(padded) && padded.lower >= LogLow && padded.upper <= LogHigh
                                   : QCPRange::validRange(padded);
    return valid ? padded : unchanged;
}

bool ChartPlot::fitBullets()
{
    const auto reach = [this](const QCPAxis* axis, const Range& r, double length) {
        const bool log = axis->scaleType() == QCPAxis::stLogarithmic;
        const double span = log ? std::log10(r.upper) - std::log10(r.lower) : r.upper - r.lower;
        return length > 0 ? bulletClearance() * span / length : 0.0;
    };
    const double reachX = reach(xAxis, m_rangeX, axisRect()->width());
    const double reachY = reach(yAxis, m_rangeY, axisRect()->height());
    const QCPRange x = paddedRange(true, reachX, reachY);
    const QCPRange y = paddedRange(false, reachX, reachY);
    if (x == xAxis->range() && y == yAxis->range())
        return false;
    xAxis->setRange(x);
    xAxis2->setRange(x);
    yAxis->setRange(y);
    yAxis2->setRange(y);
    return true;
}

void ChartPlot::thinCurves()
{
    const double scale = m_deviceScale;
    const auto column = [this, scale](double x) { return std::floor(xAxis->coordToPixel(x) * scale); };
    QVector<double> keys;
    QVector<double> values;
    for (const ShownCurve& shown : std::as_const(m_shownCurves)) {
        if (!shown.plottable)
            continue;
        thinned(shown.points, column, keys, values);
        shown.plottable->setData(keys, values); // index order, not X order: steps go back and repeat X
    }
}

void ChartPlot::rebuildDrawing()
{
    clearShown();
    const ChartDrawing& d = m_drawing;

    // Added in drawing order: the layers behind, curves, lines, bullets, then the layers over them.
    for (const ChartLayer& layer : d.layers)
        if (layer.behind)
            addLayer(layer);
    for (const QVector<QPointF>& points : d.curves) {
        QVector<QPointF> shown;
        for (const QPointF& p : points)
            if (finite(p))
                shown.append(p);
        if (shown.isEmpty())
            continue;
        auto* curve = new LineCurve(xAxis, yAxis);
        QPen pen(d.curvecolor, 2);
        pen.setStyle(d.polygonflag ? Qt::DashLine : Qt::SolidLine);
        curve->setPen(pen);
        m_shownCurves.append({curve, std::move(shown)});
    }

    for (const ChartDrawing::Segment& s : d.segments) {
        if (!finite(s.from) || !finite(s.to))
            continue;
        auto* line = new QCPItemLine(this);
        line->start->setCoords(s.from);
        line->end->setCoords(s.to);
        QPen pen(ChartDrawing::vbColor(s.colour), qBound(1, s.code, 10));
        pen.setCapStyle(Qt::FlatCap);
        line->setPen(pen);
    }

    // One scatter-only curve per bullet style: the plot skips bullets outside the axes by itself.
    QMap<QPair<int, int>, QCPCurve*> bulletCurves;
    const double size = 3 + 2 * qBound(0, d.bulletwidth, 18);
    for (const ChartDrawing::Bullet& b : d.bullets) {
        if (!finite(b.at))
            continue;
        const bool filled = b.code == 11;
        const QPair<int, int> style(filled ? 11 : 0, b.colour);
        QCPCurve*& curve = bulletCurves[style];
        if (!curve) {
            curve = new BulletCurve(xAxis, yAxis);
            curve->setLineStyle(QCPCurve::lsNone);
            const QColor colour = ChartDrawing::vbColor(b.colour);
            curve->setScatterStyle(
                filled ? QCPScatterStyle(QCPScatterStyle::ssDisc, colour, size)
                       : QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour, 1.5), Qt::NoBrush, size));
        }
        curve->addData(b.at.x(), b.at.y());
    }

    for (const ChartLayer& layer : d.layers)
        if (!layer.behind)
            addLayer(layer);
    legend->setVisible(legend->itemCount() > 0);
    thinCurves();
}

void ChartPlot::addLayer(const ChartLayer& layer)
{
    auto* curve = new QCPCurve(xAxis, yAxis);
    curve->setName(layer.name);
    if (layer.isBand()) {
        // One closed outline: along the upper edge and back along the lower one.
        for (const QPointF& p : layer.points)
            if (finite(p))
                curve->addData(p.x(), p.y());
        for (qsizetype i = layer.lower.size() - 1; i >= 0; --i)
            if (finite(layer.lower[i]))
                curve->addData(layer.lower[i].x(), layer.lower[i].y());
        QColor fill = layer.colour;
        fill.setAlpha(55);
        QColor edge = layer.colour;
        edge.setAlpha(110);
        curve->setBrush(fill);
        curve->setPen(QPen(edge, 0.75));
        if (!layer.name.isEmpty())
            curve->addToLegend();
        return;
    }
    for (const QPointF& p : layer.points)
        if (finite(p))
            curve->addData(p.x(), p.y());
    // A line behind the drawing (a mean curve) stays thinner than the step curve over it.
    curve->setPen(QPen(layer.colour, layer.behind ? 1.5 : 2, layer.dashed ? Qt::DashLine : Qt::SolidLine));
    if (layer.points.size() == 1) {
        curve->setLineStyle(QCPCurve::lsNone);
        // A criterion's single point is a square; a data curve of one point a disc, like the chart's bullets.
        curve->setScatterStyle(QCPScatterStyle(layer.dashed ? QCPScatterStyle::ssSquare : QCPScatterStyle::ssDisc,
                                               QPen(layer.colour, 2), layer.colour, 9));
    }
    if (!layer.name.isEmpty())
        curve->addToLegend();
}

QImage ChartPictures::render(const ChartDrawing& drawing, double widthCm, int dpi)
{
    m_plot.drawing() = drawing;
    m_plot.showDrawing(m_plot.size());
    return m_plot.picture(widthCm, dpi);
}
