/*
 * Holds one fixed design per result chart and applies it to a ChartDrawing, either directly or
 * through a ctlChart's changeProperties. It also answers which axes start logarithmic and which
 * captions go under the axis frames. Every lookup goes through DesignOf, which clamps the chart
 * number into 1..10, so entry 0 of the table is never read.
 */
#include "components/ChartDesign.h"

#include "components/ctlChart.h"

#include <array>

namespace {

// Design-time look of each chart: axis titles, tick formats, axes at start, colour of titles and curve.
struct Design {
    const char* titleX;
    const char* titleY;
    const char* formatX;
    bool logX;
    bool logY;
    // Packed with red in the high byte, the reverse of the byte order ChartDrawing::vbColor reads.
    unsigned colour;      // 0xRRGGBB of the axis titles
    // Only chart 1 uses -1, so it keeps whatever curve colour the drawing already had.
    int curveColour;      // 0xRRGGBB of the curve; -1 keeps the component's default
    const char* captionX; // caption under the X frame's options
    const char* captionY;
};

// Eleven entries so that chart number n indexes entry n; entry 0 is empty and unreachable through
// DesignOf.
const std::array<Design, 11> kDesign{{
    {},
    {"Количество погибших, не менее n человек", "Вероятность гибели за год, более n человек [1-F(n)]", "0", false, true,
     0xFF0000, -1, "Кол-во погибших, чел.", "Вероятность гибели за год"},
    {"Количество погибших, n человек", "Вероятность гибели за год, n человек", "0.00E-00", true, true, 0xFF0000,
     0x000000, "Кол-во погибших, чел.", "Вероятность гибели за год"},
    {"Количество тяжело пораженных, не менее n человек",
     "Вероятность тяжелых поражений за год, более n человек [1-F(n)]", "0", false, true, 0x0000C0, 0x0000C0,
     "Кол-во тяжело пораженных, чел.", "Вероятность тяжелых поражений за год"},
    {"Количество тяжело пораженных, n человек", "Вероятность тяжелых поражений за год, n человек", "0", true, true,
     0x0000FF, 0x0000FF, "Кол-во тяжело пораженных, чел.", "Вероятность тяжелых поражений за год"},
    {"Количество легко пораженных, не менее n человек", "Вероятность легких поражений за год, более n человек [1-F(n)]",
     "0", true, true, 0x008000, 0x008000, "Кол-во легко пораженных, чел.", "Вероятность легких поражений за год"},
    {"Количество легко пораженных, n человек", "Вероятность легких поражений за год, n человек", "0", true, true,
     0x008000, 0x008000, "Кол-во легко пораженных, чел.", "Вероятность легких поражений за год"},
    {"Количество санитарных потерь, не менее n человек",
     "Вероятность санитарных потерь за год, более n человек [1-F(n)]", "0", true, true, 0xFF8000, 0xFF8000,
     "Кол-во санитарных потерь, чел.", "Вероятность санитарных потерь за год"},
    {"Количество санитарных потерь, n человек", "Вероятность санитарных потерь за год,  n человек", "0", true, true,
     0xFF8000, 0xFF8000, "Кол-во санитарных потерь, чел.", "Вероятность санитарных потерь за год"},
    {"Размер ущерба, не менее G млн.руб", "Вероятность ущерба за год, более G млн.руб", "0", true, true, 0xC000C0,
     0xC000C0, "Размер ущерба", "Вероятность ущерба за год"},
    {"Размер ущерба, G млн.руб", "Вероятность ущерба за год, G млн.руб", "0", true, true, 0xC000C0, 0xC000C0,
     "Размер ущерба, млн. руб.", "Вероятность ущерба за год"},
}};

const Design& DesignOf(int number)
{
    // Out-of-range numbers are clamped: 0 or any negative number reads chart 1, and 15 reads chart
    // 10.
    return kDesign[size_t(qBound(1, number, 10))];
}

QColor Rgb(unsigned colour)
{
    // Unpacks 0xRRGGBB; for example, 0xFF8000 gives red 255, green 128 and blue 0.
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

} // namespace

void ApplyChartDesign(ChartDrawing& drawing, int number)
{
    const Design& d = DesignOf(number);
    drawing.titlex = QString::fromUtf8(d.titleX);
    drawing.titley = QString::fromUtf8(d.titleY);
    drawing.formatx = QString::fromUtf8(d.formatX);
    // The Y format, the X range of 1 to 8, the bullet width and the background are the same for
    // every chart. Autoscale is off on both axes, so the range stays as set here until it is
    // changed.
    drawing.formaty = QStringLiteral("0.00E-00");
    drawing.minx = 1;
    drawing.maxx = 8;
    drawing.axistypex = d.logX ? 1 : 0;
    drawing.axistypey = d.logY ? 1 : 0;
    drawing.chartbackcolor = Qt::white;
    drawing.bulletwidth = 2;
    drawing.autoscalex = false;
    drawing.autoscaley = false;
    drawing.axistitlecolor = Rgb(d.colour);
    if (d.curveColour >= 0)
        drawing.curvecolor = Rgb(unsigned(d.curveColour));
}

void ApplyChartDesign(ctlChart& chart, int number)
{
    // Applies the same design through the control's changeProperties, so the screen and the
    // documents get identical settings.
    chart.changeProperties([number](ChartDrawing& drawing) { ApplyChartDesign(drawing, number); });
}

bool ChartStartsLogarithmic(int number, bool xAxis)
{
    const Design& d = DesignOf(number);
    // Reads the same table entry as ApplyChartDesign, so the answer matches the axis types it
    // sets.
    return xAxis ? d.logX : d.logY;
}

std::pair<QString, QString> ChartAxisCaptions(int number)
{
    const Design& d = DesignOf(number);
    return {QString::fromUtf8(d.captionX), QString::fromUtf8(d.captionY)};
}
