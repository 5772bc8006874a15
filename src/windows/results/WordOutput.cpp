/*
 * Connects the results window's Word commands and carries them out. The menu command logs the
 * request and exports the whole report built from shownResults. Each chart button exports that
 * chart's picture with its caption, title and a note on the band method. Each handler holds the
 * window through a QPointer and does nothing once the window is gone.
 */
#include "windows/results/WordOutput.h"

#include "core/ReportLog.h"
#include "report/ChartExport.h"
#include "report/ResultsCharts.h"
#include "report/WordReport.h"
#include "windows/results/frmOutput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace zarnel {

void WordReport_Click(frmOutput& f, const QDateTime& now)
{
    LogReport(now);
    ExportReportToWord(f.shownResults());
}

void ChartToWord_Click(frmOutput& f, int chart)
{
    const ResultsView results = f.shownResults();
    const ChartDrawing drawing = ResultsChartDrawing(results, chart);
    // The picture is put on the clipboard before the export, so it can be pasted even if the
    // export does nothing.
    const QImage picture = ChartPicture(drawing);
    QGuiApplication::clipboard()->setImage(picture);
    // The band settings are passed only when the shown results carry bands, which happens only
    // while the band option is on.
    const std::optional<UncertaintySettings> bands =
        results.uncertainty ? std::optional(results.uncertainty->settings) : std::nullopt;
    ExportChartToWord(picture, ChartCaption(chart), ChartDocumentTitle(chart), BandMethodNote(drawing, bands));
}

void ConnectWordOutput(frmOutput* f)
{
    // Connected once per window, however often asked: a second connection would write every document twice.
    static const char* const kConnected = "wordOutputConnected";
    if (f->property(kConnected).toBool())
        return;
    f->setProperty(kConnected, true);
    QPointer<frmOutput> window(f);
    // The window may be destroyed while the action still exists. The QPointer turns a late trigger
    // into nothing.
    QObject::connect(f->mnuWord, &QAction::triggered, f, [window] {
        if (window)
            WordReport_Click(*window);
    });
    // Chart numbers run from 1 to 10, and each lambda keeps its own chart number to pass to
    // ChartToWord_Click.
    for (int chart = 1; chart <= 10; ++chart)
        QObject::connect(f->chartControls(chart).toWord, &QPushButton::clicked, f, [window, chart] {
            if (window)
                ChartToWord_Click(*window, chart);
        });
}

} // namespace zarnel
