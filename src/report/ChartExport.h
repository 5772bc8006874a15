#pragma once
// "Вывод графика в MWord": one chart, as it is drawn now, in a document of its own under a figure caption with a
// blank number. The picture comes from the results (ResultsCharts), not from the window's chart.

#include "risk/Comparison.h"

#include <QImage>
#include <QString>

class DocxWriter;

namespace zarnel {

// Chart numbers 1..10 (odd: F/n or F/G chart, even: polygon, in pairs per kind).
// "Рис. ____ - " and the caption of the chart's tab.
QString ChartCaption(int chart);
// Short name of the chart for the proposed file name "Рисунок - <name>.docx".
QString ChartDocumentTitle(int chart);
// The figure caption of a comparison chart: the kind's F/n (F/G) caption and the objects compared.
QString ComparisonCaption(const Comparison& comparison);

// The document: the picture 425.2 pt wide (or widthPt) and the caption under it, centred, 12 pt regular;
// 42.525 pt margins, portrait; a note (how the chart's bands were computed), when there is one, under the caption.
// False when there is no picture to paste.
bool WriteChartDocument(DocxWriter& document, const QImage& picture, const QString& caption, double widthPt = 425.2,
                        const QString& note = {});

// The whole command: save dialog (proposing "Рисунок - <documentTitle>.docx"), document saved and opened.
// Failures are told in a message.
void ExportChartToWord(const QImage& picture, const QString& caption, const QString& documentTitle,
                       const QString& note = {});

} // namespace zarnel
