/*
 * Adds --compare and --kind to the command line and runs the comparison without windows.
 * RunBatchCompareIfRequested decides whether these options apply and refuses wrong combinations.
 * RunBatchCompare checks the names, the kind and the output type before it connects, then finds
 * each name's object, builds the comparison and passes it to WriteComparison. That function writes
 * a PNG picture when the path ends in .png and a chart document for any other extension. Every
 * failure becomes an exit code with a message, and a DbError thrown while the connection is open
 * becomes a database failure outcome.
 */
#include "batch/BatchCompare.h"

#include "components/DocxWriter.h"
#include "components/PictureFile.h"
#include "core/DataSourceFile.h"
#include "core/Database.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/OutputType.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "report/ChartExport.h"
#include "report/ResultsCharts.h"
#include "risk/UncertaintyOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace zarnel {

namespace {

const QString kCompare = QStringLiteral("compare");
const QString kKind = QStringLiteral("kind");
const QString kOut = QStringLiteral("out");

BatchReportOutcome Failed(int exitCode, const QString& message)
{
    return {exitCode, message};
}

// The chart is drawn into one image before the extension is looked at. Only a .png suffix (in any
// case) picks the picture file, so .docx and .pdf both reach DocxWriter::save with the same path.
bool WriteComparison(const Comparison& cmp, const QString& path, QString* error)
{
    const ChartDrawing drawing = ComparisonChartDrawing(cmp, BuiltComparisonView(cmp));
    const QImage picture = ChartPicture(drawing);
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return SavePngFile(picture, path, error);
    DocxWriter document;
    if (!WriteChartDocument(document, picture, ComparisonCaption(cmp), 425.2,
                            BandMethodNote(drawing, cmp.bandSettings))) {
        *error = QStringLiteral("Не удалось получить рисунок графика.");
        return false;
    }
    return document.save(path, error);
}

} // namespace

void AddBatchCompareOptions(QCommandLineParser& parser)
{
    parser.addOption({kCompare,
                      QStringLiteral("Без окон: сравнение объектов (имена через «;», от 2 до 6) в файл --out "
                                     "(.png, .docx или .pdf)."),
                      QStringLiteral("ИМЕНА")});
    parser.addOption({kKind,
                      QStringLiteral("Вид последствий для --compare: 0 гибель, 1 тяжелые, 2 легкие поражения, 4 "
                                     "санитарные потери, 3 ущерб."),
                      QStringLiteral("K")});
}

std::optional<int> RunBatchCompareIfRequested(const QCommandLineParser& parser)
{
    BatchReportOutcome outcome;
    // With neither option the result is nullopt, so other commands still get their turn. A --kind
    // given without --compare is refused, not ignored.
    if (!parser.isSet(kCompare)) {
        if (!parser.isSet(kKind))
            return std::nullopt;
        outcome = Failed(BatchReportUsage, QStringLiteral("Параметр --kind задается вместе с --compare."));
    } else if (parser.isSet(QStringLiteral("report"))) {
        outcome = Failed(BatchReportUsage, QStringLiteral("Параметры --compare и --report не задаются вместе."));
    } else {
        // The uncertainty settings are always read and passed on; RunBatchCompare uses them only
        // when UncertaintyBands() is true.
        outcome = RunBatchCompare(
            {parser.value(kCompare), parser.value(kKind), parser.value(kOut), ReadUncertaintyOptions(parser).settings});
    }
    if (!outcome.message.isEmpty())
        QTextStream(stderr) << outcome.message << Qt::endl;
    return outcome.exitCode;
}

BatchReportOutcome RunBatchCompare(const BatchCompareRequest& request)
{
    QStringList names;
    // Both empty parts and names that are blank after trimming are dropped. For example, "А; ;Б;"
    // gives the two names А and Б, which passes a minimum of two.
    for (const QString& n : request.names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    if (names.size() < MinCompared || names.size() > MaxCompared)
        return Failed(BatchReportUsage, QStringLiteral("Для сравнения нужно от %1 до %2 объектов: --compare "
                                                       "\"ИМЯ1;ИМЯ2\".")
                                            .arg(MinCompared)
                                            .arg(MaxCompared));
    // A kind that is not a number, is negative, or is KindCount or above is refused before any
    // database work.
    const std::optional<qint16> kind = ToInt16(request.kind);
    if (!kind || *kind < 0 || *kind >= KindCount)
        return Failed(BatchReportUsage, QStringLiteral("Вид последствий --kind: 0, 1, 2, 4 или 3."));
    const QString& out = request.outFile;
    // The output type is checked before connecting, so a wrong extension never opens the database.
    if (const QString refusal =
            OutputTypeRefusal(kCompare, out, {QStringLiteral(".png"), QStringLiteral(".docx"), QStringLiteral(".pdf")});
        !refusal.isEmpty())
        return Failed(BatchReportUsage, refusal);

    if (!ConnectForBatch())
        return Failed(BatchReportDbFailed, BatchConnectFailure());

    try {
        Connection c;
        QVector<qint16> ids;
        // Stops at the first name with no object and reports that name; the later names are not
        // looked up.
        for (const QString& name : names) {
            const std::optional<qint16> id = FindObjectByName(c, ObjectNameText(name));
            if (!id)
                return BatchNoObject(name);
            ids.append(*id);
        }
        const Comparison cmp = BuildComparison(
            c, ids, *kind, UncertaintyBands() ? std::optional<UncertaintySettings>(request.uncertainty) : std::nullopt);
        if (!cmp.anyHasKind())
            return Failed(BatchReportNoData, QStringLiteral("Ни у одного из объектов нет показателей этого вида."));

        // Drawn as the window first draws it.
        QString error;
        if (!WriteComparison(cmp, out, &error))
            return Failed(BatchReportWriteFailed, error);
    } catch (const DbError& e) {
        return BatchDbFailure(e);
    }
    // A default outcome with an empty message, so the caller prints nothing.
    return {};
}

} // namespace zarnel
