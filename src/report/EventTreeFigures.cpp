#include "report/EventTreeFigures.h"

#include "components/DocxWriter.h"
#include "components/EventTreePicture.h"
#include "components/Services.h"
#include "report/Captions.h"
#include "report/ChartExport.h"
#include "report/DocumentFile.h"

namespace zarnel {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The text width of the documents' pages, and a height that leaves an A4 page's room for a caption.
constexpr double kWidthPt = 425.2;
constexpr double kHeightPt = 640;

double printedWidth(const QImage& image)
{
    return image.width() * 72.0 / (image.dotsPerMeterX() * 0.0254);
}

} // namespace

QString EventTreeCaption(const EventTree& tree)
{
    return QStringLiteral("Рис. ____ - Дерево событий «") + tree.name.trimmed() + QStringLiteral("»");
}

QVector<QImage> EventTreeDocumentPictures(const EventTree& tree)
{
    return EventTreePicture(tree).documentImages(kWidthPt, kHeightPt);
}

namespace {

// The parts one under another; the last one kept on the page of what follows (the caption).
bool PastePictures(DocxWriter& w, const QVector<QImage>& pictures)
{
    bool pasted = false;
    for (const QImage& picture : pictures) {
        w.newBlock();
        w.centre();
        pasted = w.pastePicture(picture) || pasted;
    }
    if (pasted)
        w.setKeepWithNext(true);
    return pasted;
}

} // namespace

void WriteEventTreeFigures(DocxWriter& w, const QVector<EventTree>& trees)
{
    for (const EventTree& tree : trees) {
        w.newBlock(12);
        w.append(CRLF);
        w.centre();
        PastePictures(w, EventTreeDocumentPictures(tree));
        w.newBlock(12);
        w.centre();
        w.append(CRLF);
        AppendCaption(w, EventTreeCaption(tree) + CRLF);
        w.centre();
        w.boldOff();
    }
}

bool WriteEventTreeDocument(DocxWriter& document, const EventTree& tree)
{
    const QVector<QImage> pictures = EventTreeDocumentPictures(tree);
    if (pictures.size() == 1)
        return WriteChartDocument(document, pictures.first(), EventTreeCaption(tree), printedWidth(pictures.first()));
    // The parts of a large tree, then the caption, as the report has them.
    document.setMargins(42.525);
    document.setOrientation(DocxWriter::Orientation::Portrait);
    if (!PastePictures(document, pictures))
        return false;
    document.newBlock(12);
    document.append(CRLF);
    AppendCaption(document, EventTreeCaption(tree));
    document.centre();
    document.boldOff();
    return true;
}

void ExportEventTreeToWord(const EventTree& tree)
{
    DocxWriter document;
    if (!WriteEventTreeDocument(document, tree)) {
        MsgBox(QStringLiteral("Не удалось получить рисунок дерева событий."), QStringLiteral("Внимание!!!"),
               MsgIcon::Critical);
        return;
    }
    const QString path = AskDocumentPath(QStringLiteral("Сохранить рисунок"),
                                         QStringLiteral("Рисунок - Дерево событий ") + tree.name.trimmed());
    if (!path.isEmpty())
        SaveAndOpenDocument(document, path);
}

} // namespace zarnel
