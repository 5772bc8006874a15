/*
 * Implements DocxWriter on a DocxDocument model held through a unique pointer: a list of blocks,
 * each a paragraph or a table's data, plus the pictures and a counter per sequence name. The range
 * R lives in document.range as a block index, a first run and a collapsed flag. Formatting calls
 * reach what R covers through forEachParagraphInRange, while text, pictures, fields and page
 * breaks are appended to the last paragraph. Writing out hands the whole model to docxPackage for
 * a .docx or to DocxToPdf for a PDF, and saveBytes stores the result.
 */
#include "components/DocxWriter.h"

#include "components/DocxModel.h"
#include "components/DocxPackage.h"
#include "components/DocxPdf.h"
#include "core/SafeFile.h"

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Calls `visit` for every paragraph R touches, with the index of its first run inside R; paragraphs of a table
// inside R are wholly covered.
template <typename Visit> void forEachParagraphInRange(DocxDocument& document, Visit visit)
{
    const DocxRange& range = document.range;
    for (int b = range.block; b < int(document.blocks.size()); ++b) {
        // Only R's own first block starts at R's run; later blocks are covered from their first
        // run. With R collapsed at the end, run equals the run count, so no run changes and only
        // the paragraph's mark does, which the next appended text takes.
        const size_t firstRun = b == range.block ? size_t(range.run) : 0;
        if (auto* paragraph = std::get_if<DocxParagraph>(&document.blocks[size_t(b)])) {
            visit(*paragraph, firstRun);
        } else {
            // A block that is not a paragraph is taken to be a table: every paragraph of every
            // cell is visited from run 0.
            for (auto& cell : std::get<DocxTableData>(document.blocks[size_t(b)]).cells)
                for (auto& paragraph : cell)
                    visit(paragraph, size_t(0));
        }
    }
}

// An empty R just past the last run of the last paragraph.
DocxRange collapsedAtEnd(DocxDocument& document)
{
    return DocxRange{document.lastIndex(), int(document.lastParagraph().runs.size()), true};
}

// Text appended to a collapsed R becomes R: it starts where the insertion point was.
void openCollapsedRange(DocxDocument& document)
{
    // The reopened range starts at the current run count, so it covers exactly what is added from
    // now on; an R already open is left as it is and keeps growing.
    if (document.range.collapsed)
        document.range = DocxRange{document.lastIndex(), int(document.lastParagraph().runs.size()), false};
}

} // namespace

DocxWriter::DocxWriter() : m_document(std::make_unique<DocxDocument>()) {}

DocxWriter::~DocxWriter() = default;

void DocxWriter::setMargins(double points)
{
    // All four sides go through the single-side setters, so each gets the same twip conversion and
    // the clamp at zero.
    setLeftMargin(points);
    setRightMargin(points);
    setTopMargin(points);
    setBottomMargin(points);
}

void DocxWriter::setLeftMargin(double points)
{
    // A negative margin is stored as 0 twips.
    m_document->page.leftTwips = std::max(0, docxTwipsFromPoints(points));
}

void DocxWriter::setRightMargin(double points)
{
    m_document->page.rightTwips = std::max(0, docxTwipsFromPoints(points));
}

void DocxWriter::setTopMargin(double points)
{
    m_document->page.topTwips = std::max(0, docxTwipsFromPoints(points));
}

void DocxWriter::setBottomMargin(double points)
{
    m_document->page.bottomTwips = std::max(0, docxTwipsFromPoints(points));
}

void DocxWriter::setPdfExpected(bool pdf)
{
    // Stored on the document and read by addPicture, so it affects only pictures pasted after this
    // call.
    m_document->encodePicturesAtOnce = !pdf;
}

void DocxWriter::setOrientation(Orientation orientation)
{
    m_document->page.landscape = orientation == Orientation::Landscape;
}

void DocxWriter::newBlock()
{
    // R covers the whole last paragraph from its first run and is open, so text appended next
    // falls inside it.
    m_document->range = DocxRange{m_document->lastIndex(), 0, false};
}

void DocxWriter::newBlock(double sizePt)
{
    newBlock();
    setRangeSize(sizePt);
}

void DocxWriter::append(const QString& text)
{
    DocxDocument& document = *m_document;
    openCollapsedRange(document);
    // Called each time the text ends a paragraph: the new paragraph continues the last one's
    // format, and the callback hands back the new last paragraph, read again after push_back, for
    // the rest of the text.
    docxAppendText(&document.lastParagraph(), text, [&document] {
        DocxParagraph next = document.lastParagraph().continuation();
        document.blocks.push_back(std::move(next));
        return &document.lastParagraph();
    });
}

void DocxWriter::centre()
{
    setRangeCentred(true);
}

void DocxWriter::left()
{
    setRangeCentred(false);
}

void DocxWriter::boldOn()
{
    setRangeBold(true);
}

void DocxWriter::boldOff()
{
    setRangeBold(false);
}

void DocxWriter::fontBoldOn()
{
    setRangeBold(true);
}

void DocxWriter::fontBoldOff()
{
    setRangeBold(false);
}

void DocxWriter::collapseToEnd()
{
    m_document->range = collapsedAtEnd(*m_document);
}

void DocxWriter::setRangeSize(double sizePt)
{
    // Word takes font sizes from 1 to 1638 points.
    const double size = std::clamp(sizePt, 1.0, 1638.0);
    // Each run from R's start gets the size, and so does the paragraph mark, so text appended
    // later has the same size.
    forEachParagraphInRange(*m_document, [size](DocxParagraph& paragraph, size_t firstRun) {
        for (size_t r = firstRun; r < paragraph.runs.size(); ++r)
            paragraph.runs[r].format.sizePt = size;
        paragraph.mark.sizePt = size;
    });
}

void DocxWriter::setRangeBold(bool bold)
{
    forEachParagraphInRange(*m_document, [bold](DocxParagraph& paragraph, size_t firstRun) {
        for (size_t r = firstRun; r < paragraph.runs.size(); ++r)
            paragraph.runs[r].format.bold = bold;
        paragraph.mark.bold = bold;
    });
}

void DocxWriter::setRangeCentred(bool centred)
{
    const DocxAlignment alignment = centred ? DocxAlignment::Centre : DocxAlignment::Left;
    // Alignment belongs to the whole paragraph, so the first-run index is not used.
    forEachParagraphInRange(*m_document,
                            [alignment](DocxParagraph& paragraph, size_t) { paragraph.alignment = alignment; });
}

DocxTable DocxWriter::addTable(int rows, int columns)
{
    // Fewer than one row or column gives a null handle and leaves the document unchanged.
    if (rows < 1 || columns < 1)
        return {};
    DocxDocument& document = *m_document;
    // Every cell and the paragraph after the table start as copies of this continuation of the
    // last paragraph.
    const DocxParagraph format = document.lastParagraph().continuation();

    DocxTableData table;
    table.rows = rows;
    table.columns = columns;
    table.cells.assign(size_t(rows) * size_t(columns), std::vector<DocxParagraph>{format});
    // Border indices run from Top (0) to InsideVertical (5): the outer and inner borders are
    // switched on, the two diagonals are not.
    for (size_t border = 0; border <= size_t(DocxTable::Border::InsideVertical); ++border)
        table.borders[border].set = true;

    // An empty last paragraph is replaced by the table, so no blank line is left above it.
    if (document.lastParagraph().runs.empty())
        document.blocks.back() = std::move(table);
    else
        document.blocks.push_back(std::move(table));
    const int tableBlock = document.lastIndex();
    // The document goes on ending in a paragraph, which lastParagraph and later appends rely on.
    document.blocks.push_back(format);
    // R starts at the table block, so formatting calls now reach every cell and the paragraph
    // after the table.
    document.range = DocxRange{tableBlock, 0, false};
    return DocxTable(m_document.get(), tableBlock);
}

DocxTable DocxWriter::lastTable() const
{
    // Searched from the end, so the table added last is found; with no table, a null handle.
    for (int b = m_document->lastIndex(); b >= 0; --b)
        if (std::holds_alternative<DocxTableData>(m_document->blocks[size_t(b)]))
            return DocxTable(m_document.get(), b);
    return {};
}

namespace {

std::shared_future<QImage> Ready(const QImage& image)
{
    // A future already holding the image, so a finished picture takes the same path as one still
    // being drawn.
    std::promise<QImage> promise;
    promise.set_value(image);
    return promise.get_future().share();
}

} // namespace

bool DocxWriter::pastePicture(const QImage& image)
{
    // Encoded as PNG on a thread of its own while the document goes on; a PDF takes the image as it is.
    return !image.isNull() && addPicture(QByteArray(), Ready(image), image.size(), image.dotsPerMeterX(),
                                         image.dotsPerMeterY());
}

bool DocxWriter::pastePicture(const QByteArray& png)
{
    QImage image;
    if (!image.loadFromData(png, "PNG"))
        return false;
    // The given PNG bytes are kept, so addPicture does not encode again; the decoded image gives
    // the size and resolution.
    return addPicture(png, Ready(image), image.size(), image.dotsPerMeterX(), image.dotsPerMeterY());
}

bool DocxWriter::pastePicture(const std::shared_future<QImage>& drawing, QSize pixels, int dotsPerMeter)
{
    // An invalid future is refused before anything is added.
    return drawing.valid() && addPicture(QByteArray(), drawing, pixels, dotsPerMeter, dotsPerMeter);
}

bool DocxWriter::addPicture(const QByteArray& png, const std::shared_future<QImage>& image, QSize pixels,
                            int dotsPerMeterX, int dotsPerMeterY)
{
    // A picture without pixels is refused before anything is added, which also keeps the natural
    // width above zero.
    if (pixels.width() < 1 || pixels.height() < 1)
        return false;

    // A missing resolution (zero or negative) counts as 96 dpi; dots per metre times 0.0254 gives
    // dots per inch.
    const auto dotsPerInch = [](int dotsPerMetre) { return dotsPerMetre > 0 ? dotsPerMetre * 0.0254 : 96.0; };
    DocxPicture picture;
    picture.png = png;
    picture.image = image;
    if (png.isEmpty())
        picture.encoding = docxEncodePicture(image, m_document->encodePicturesAtOnce);
    picture.pixels = pixels;
    // 914400 EMU make an inch: 960 px at 96 dpi gives 960 × 914400 / 96 = 9144000 EMU, ten inches.
    picture.naturalWidthEmu = std::llround(pixels.width() * 914400.0 / dotsPerInch(dotsPerMeterX));
    picture.naturalHeightEmu = std::llround(pixels.height() * 914400.0 / dotsPerInch(dotsPerMeterY));
    picture.widthEmu = picture.naturalWidthEmu;
    picture.heightEmu = picture.naturalHeightEmu;

    DocxDocument& document = *m_document;
    openCollapsedRange(document);
    DocxParagraph& paragraph = document.lastParagraph();
    DocxRun run;
    run.kind = DocxRun::Kind::Picture;
    // The run refers to its picture by index in document.pictures, taken before the push_back
    // below.
    run.picture = int(document.pictures.size());
    // The picture run takes the paragraph mark's formatting, like appended text.
    run.format = paragraph.mark;
    paragraph.runs.push_back(std::move(run));
    document.pictures.push_back(std::move(picture));
    return true;
}

bool DocxWriter::setFirstInlinePictureWidth(double widthPt)
{
    // Written as a negation so that NaN is refused too.
    if (!(widthPt > 0))
        return false;
    DocxPicture* first = nullptr;
    forEachParagraphInRange(*m_document, [this, &first](DocxParagraph& paragraph, size_t firstRun) {
        // The !first test stops the search at the first picture, and keeps the loops of every
        // later paragraph from starting.
        for (size_t r = firstRun; r < paragraph.runs.size() && !first; ++r)
            if (paragraph.runs[r].kind == DocxRun::Kind::Picture)
                first = &m_document->pictures[size_t(paragraph.runs[r].picture)];
    });
    if (!first)
        return false;
    first->widthEmu = docxEmuFromPoints(widthPt);
    // The height follows the natural proportions: halving the natural width halves the natural
    // height too.
    first->heightEmu =
        std::llround(double(first->widthEmu) * double(first->naturalHeightEmu) / double(first->naturalWidthEmu));
    return true;
}

void DocxWriter::appendSequenceNumber(const QString& sequence)
{
    DocxDocument& document = *m_document;
    openCollapsedRange(document);
    DocxParagraph& paragraph = document.lastParagraph();
    DocxRun run;
    run.kind = DocxRun::Kind::Field;
    // The instruction names the sequence; the text is the number shown until an editor updates the
    // field.
    run.instruction = QStringLiteral("SEQ %1 \\* ARABIC").arg(sequence);
    // Counted per sequence name in this document: the first call for a name shows 1, the next 2.
    run.text = QString::number(++document.sequences[sequence]);
    run.format = paragraph.mark;
    paragraph.runs.push_back(std::move(run));
}

void DocxWriter::setKeepWithNext(bool keep)
{
    forEachParagraphInRange(*m_document, [keep](DocxParagraph& paragraph, size_t) { paragraph.keepNext = keep; });
}

void DocxWriter::insertPageBreak()
{
    DocxDocument& document = *m_document;
    // R is not reopened here: the break goes at the end of the document whatever R covers, and R
    // is then collapsed after it.
    DocxParagraph& paragraph = document.lastParagraph();
    DocxRun run;
    run.kind = DocxRun::Kind::PageBreak;
    run.format = paragraph.mark;
    paragraph.runs.push_back(std::move(run));
    document.range = collapsedAtEnd(document);
}

QByteArray DocxWriter::toDocx(QString* error) const
{
    return docxPackage(*m_document, error);
}

bool DocxWriter::isPdfPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0;
}

QByteArray DocxWriter::toFile(const QString& path, QString* error) const
{
    // The extension alone, in any letter case, chooses the format.
    return isPdfPath(path) ? DocxToPdf(*m_document, error) : toDocx(error);
}

bool DocxWriter::save(const QString& path, QString* error) const
{
    return saveBytes(path, toFile(path, error), error);
}

bool DocxWriter::saveBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    // Nothing is written for empty bytes, so a failed toFile leaves any existing file under path
    // untouched.
    if (bytes.isEmpty())
        return false;

    return zarnel::WriteFileWhole(path, bytes, QStringLiteral("документ"), error);
}
