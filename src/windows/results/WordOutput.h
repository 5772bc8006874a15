#pragma once
// The results window's commands for the word processor: "Вывод графика в MWord" on every chart tab and the menu
// "Вывод результатов в MWord". The documents are rendered by report/ from the results the window shows.

#include <QDateTime>

namespace zarnel {

class frmOutput;

// The menu command: logs the request in tabOtchet (a refused log row is only a warning in the log), then the
// report.
void WordReport_Click(frmOutput& f, const QDateTime& now = QDateTime::currentDateTime());

// "Вывод графика в MWord" of chart 1..10: the chart as drawn now, also left on the clipboard for pasting.
void ChartToWord_Click(frmOutput& f, int chart);

// Connects mnuWord and the ten chart export buttons of the window (once; later calls do nothing).
void ConnectWordOutput(frmOutput* f);

} // namespace zarnel
