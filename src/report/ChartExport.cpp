/*
 * Builds the captions, file titles and one-chart Word document for the ten result charts, and runs
 * the export command. Every chart number is first clamped to 1..10 by Valid, then used to index
 * the titles or to pick a kind and tab: odd numbers are F/n (F/G) charts and even numbers are
 * polygons. WriteChartDocument lays the picture, caption and optional note into a DocxWriter.
 * ExportChartToWord builds the document before asking for a path, so a missing picture is reported
 * before any dialog, and then saves and opens it through DocumentFile.
 */
#include "report/ChartExport.h"

#include "components/DocxWriter.h"
#include "components/Services.h"
#include "report/Captions.h"
#include "report/DocumentFile.h"
#include "risk/Kinds.h"

#include <array>

namespace zarnel {

namespace {

// By chart number 1..10.
const std::array<const char*, 10> kTitles{
    "Диаграмма F-n гибели людей",
    "Многоугольник распределения погибших",
    "Диаграмма F-n тяжелых поражений",
    "Многоугольник распределения тяжело пораженных",
    "Диаграмма F-n легких поражений",
    "Многоугольник распределения легко пораженных",
    "Диаграмма F-n санитарных потерь",
    "Многоугольник распределения санитарных потерь",
    "Диаграмма F-G ущерба",
    "Многоугольник распределения ущерба",
};

// Numbers out of range go to the nearest end: 0 becomes 1 and 12 becomes 10, so kTitles is never
// indexed outside its ten entries.
int Valid(int chart)
{
    return qBound(1, chart, 10);
}

} // namespace

QString ChartCaption(int chart)
{
    chart = Valid(chart);
    // Even charts take tab 1 (the polygon) and odd charts take tab 0 (the step chart). For
    // example, chart 4 gives the polygon caption of KindOfChart(4), and chart 3 gives the F/n
    // caption of the same kind.
    return QStringLiteral("Рис. ____ - ") + KindTabCaption(KindOfChart(chart), chart % 2 == 0 ? 1 : 0);
}

QString ChartDocumentTitle(int chart)
{
    return QString::fromUtf8(kTitles[size_t(Valid(chart) - 1)]);
}

QString ComparisonCaption(const Comparison& cmp)
{
    QStringList names;
    for (const ComparedObject& o : cmp.objects)
        names << QStringLiteral("«%1»").arg(o.name);
    // Always uses the kind's step-chart caption. With two objects A and B, the tail reads ";
    // сравнение вариантов: «A», «B»".
    return ChartCaption(KindInfoOf(cmp.kind).stepChart) + QStringLiteral("; сравнение вариантов: ") +
           names.join(QStringLiteral(", "));
}

bool WriteChartDocument(DocxWriter& document, const QImage& picture, const QString& caption, double widthPt,
                        const QString& note)
{
    document.setMargins(42.525);
    document.setOrientation(DocxWriter::Orientation::Portrait);
    document.newBlock(12);
    // Stops before any width is set. setFirstInlinePictureWidth then sizes the picture just
    // pasted, which is the first in this document.
    if (!document.pastePicture(picture))
        return false;
    document.setFirstInlinePictureWidth(widthPt);
    // Keeps the picture on the same page as the caption block that follows.
    document.setKeepWithNext(true);
    document.newBlock(12);
    document.append(QStringLiteral("\r\n"));
    AppendCaption(document, caption);
    document.centre();
    document.boldOff();
    // An empty note adds nothing. Otherwise the note gets a block of its own, aligned left, under
    // the centred caption.
    if (!note.isEmpty()) {
        document.append(QStringLiteral("\r\n"));
        document.newBlock(12);
        document.append(note);
        document.left();
    }
    return true;
}

void ExportChartToWord(const QImage& picture, const QString& caption, const QString& documentTitle, const QString& note)
{
    DocxWriter document;
    // 425.2 pt is the same width the header gives as the default for WriteChartDocument.
    if (!WriteChartDocument(document, picture, caption, 425.2, note)) {
        MsgBox(QStringLiteral("Не удалось получить рисунок графика."), QStringLiteral("Внимание!!!"),
               MsgIcon::Critical);
        return;
    }
    const QString path =
        AskDocumentPath(QStringLiteral("Сохранить рисунок"), QStringLiteral("Рисунок - ") + documentTitle);
    if (!path.isEmpty())
        SaveAndOpenDocument(document, path);
}

} // namespace zarnel
