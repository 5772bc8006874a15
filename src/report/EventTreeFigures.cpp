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

QImage EventTreeDocumentPicture(const EventTree& tree)
{
    return EventTreePicture(tree).documentImage(kWidthPt, kHeightPt);
}

void WriteEventTreeFigures(DocxWriter& w, const QVector<EventTree>& trees)
{
    for (const EventTree& tree : trees) {
        w.newBlock(12);
        w.append(CRLF);
        w.centre();
        w.newBlock();
        w.centre();
        if (w.pastePicture(EventTreeDocumentPicture(tree)))
            w.setKeepWithNext(true); // the caption follows on the same page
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
    const QImage picture = EventTreeDocumentPicture(tree);
    return WriteChartDocument(document, picture, EventTreeCaption(tree), printedWidth(picture));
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
