#pragma once
// The persisted look of the ten result charts (titles, tick formats, axes at start, colours), for the chart
// controls of the windows and for the pictures of the documents alike.

#include "components/ChartDrawing.h"

#include <QString>
#include <utility>

class ctlChart;

// Chart numbers 1..10 (odd: F/n or F/G chart, even: polygon, in pairs per kind); other numbers count as the
// nearest of them.
void ApplyChartDesign(ChartDrawing& drawing, int number);
void ApplyChartDesign(ctlChart& chart, int number);
// Whether the chart starts with a logarithmic X (Y) axis.
bool ChartStartsLogarithmic(int number, bool xAxis);
// The captions under its "Ось ОХ" and "Ось ОУ" frames.
std::pair<QString, QString> ChartAxisCaptions(int number);
