/*
 * Builds a Word .docx package in memory from a DocxDocument. The fixed parts (content types,
 * relationships, styles, settings, core and app properties) are each built whole as byte arrays by
 * PartWriter. word/document.xml is instead streamed into its zip entry through PartWriter's sink,
 * which spills after each block and each table row. Picture runs refer to document.pictures by
 * index, and pictureRelationshipId and pictureMediaName turn that index into matching ids and file
 * names for document.xml, document.xml.rels and the media entries. Table column widths come from
 * docxColumnTwips, which blends the given weights with each column's longest word measured in
 * Times New Roman. Pictures may be PNG-encoded asynchronously and are awaited before packing; any
 * failure sets the optional message and yields an empty array.
 */
#include "components/DocxPackage.h"

#include "components/DocxModel.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QXmlStreamWriter>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <tuple>

namespace {

// Bound to the w, r, wp, a and pic prefixes on the document root. wordNs also serves styles and
// settings, and pictureNs is repeated as the graphicData uri.
const QString wordNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString relNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString packageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString drawingNs = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString pictureNs = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString wordDrawingNs = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");

// Picture indexes are 0-based, so index 2 gives "rIdImage3" and "media/image3.png". The
// relationships part and every a:blip r:embed both call this, so they always agree. The prefix
// keeps these ids apart from rId1 and rId2 used for styles and settings.
QString pictureRelationshipId(int picture)
{
    return QStringLiteral("rIdImage%1").arg(picture + 1);
}
QString pictureMediaName(int picture)
{
    return QStringLiteral("media/image%1.png").arg(picture + 1);
}

// Word sizes fonts in half-points: 14 pt gives 28, and 10.25 pt gives 20.5, which lround rounds
// away from zero to 21.
int halfPoints(double points)
{
    return int(std::lround(points * 2.0));
}

// Prefixed names keep the parts readable and identical to what Word writes.
// With a sink, the text goes out in pieces as it grows, so a large part is never held whole.
class PartWriter {
public:
    // The XML declaration (version 1.0, standalone) is written at construction, so it is always
    // the first thing in m_bytes and reaches the sink in the first spill.
    explicit PartWriter(QIODevice* sink = nullptr) : m_buffer(&m_bytes), m_sink(sink)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_xml.setDevice(&m_buffer);
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
    }

    // Gives direct access for character data, which the helpers below do not cover.
    QXmlStreamWriter& xml() { return m_xml; }
    // The whole part without a sink; with one, what is left, written out (an empty array).
    QByteArray finish()
    {
        // writeEndDocument closes every element still open. spill(0) then flushes the remainder to
        // a sink if there is one, leaving m_bytes empty. Without a sink, spill returns at once and
        // the whole part is returned.
        m_xml.writeEndDocument();
        spill(0);
        return m_bytes;
    }
    // Hands the text so far to the sink once it is large enough to be worth a write.
    void spill(qsizetype atLeast = qsizetype(1) << 20)
    {
        // Returns without writing when there is no sink, when less than the threshold (1 MiB by
        // default) has gathered, or when nothing has gathered at all. The XML nesting state lives
        // in the stream writer, so a cut may fall anywhere in the document.
        if (!m_sink || m_bytes.size() < atLeast || m_bytes.isEmpty())
            return;
        // The failure flag is sticky, so one short write marks the whole part as failed even if
        // later writes succeed.
        m_sinkFailed = m_sinkFailed || m_sink->write(m_bytes) != m_bytes.size();
        m_bytes.clear();
        // Rewinding after the clear makes the writer's next output land at the start of the
        // emptied array, not at the old offset.
        m_buffer.seek(0);
    }
    bool sinkFailed() const { return m_sinkFailed; }

    void start(const QString& name) { m_xml.writeStartElement(name); }
    void end() { m_xml.writeEndElement(); }
    void attr(const QString& name, const QString& value) { m_xml.writeAttribute(name, value); }
    void attr(const QString& name, qint64 value) { m_xml.writeAttribute(name, QString::number(value)); }
    // An empty element with a w:val attribute, the commonest shape in WordprocessingML.
    void value(const QString& name, const QString& val)
    {
        m_xml.writeEmptyElement(name);
        m_xml.writeAttribute(QStringLiteral("w:val"), val);
    }
    void value(const QString& name, qint64 val) { value(name, QString::number(val)); }
    // Attributes written right after this call go onto the empty element, which is how attr()
    // calls that follow empty() throughout this file attach to it.
    void empty(const QString& name) { m_xml.writeEmptyElement(name); }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QIODevice* m_sink;
    bool m_sinkFailed = false;
    QXmlStreamWriter m_xml;
};

// Bold is written for both Latin and complex scripts (w:b, w:bCs). The size is always written,
// even when it equals the style default of 24 half-points, so each run's size is explicit.
void writeRunFormat(PartWriter& w, const DocxRunFormat& format)
{
    w.start(QStringLiteral("w:rPr"));
    if (format.bold) {
        w.empty(QStringLiteral("w:b"));
        w.empty(QStringLiteral("w:bCs"));
    }
    w.value(QStringLiteral("w:sz"), halfPoints(format.sizePt));
    w.value(QStringLiteral("w:szCs"), halfPoints(format.sizePt));
    w.end();
}

// Compares exactly what writeRunFormat outputs, at half-point precision. For example, 12.0 and
// 12.2 pt both become 24 half-points, so runs merged on this test render the same as if kept
// apart.
bool sameFormat(const DocxRunFormat& a, const DocxRunFormat& b)
{
    return a.bold == b.bold && halfPoints(a.sizePt) == halfPoints(b.sizePt);
}

// Tabs and line breaks inside a run are elements of their own, not characters.
void writeText(PartWriter& w, QStringView text)
{
    // Empty pieces are skipped, so "\t\t" gives two w:tab and no empty w:t. xml:space="preserve"
    // keeps leading and trailing spaces that XML would otherwise drop. As an example, "a\tb\vc"
    // gives t"a", tab, t"b", br, t"c".
    const auto chunk = [&](QStringView part) {
        if (part.isEmpty())
            return;
        w.start(QStringLiteral("w:t"));
        w.attr(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.xml().writeCharacters(part.toString());
        w.end();
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\t' || c == u'\v') {
            chunk(text.sliced(start, i - start));
            w.empty(c == u'\t' ? QStringLiteral("w:tab") : QStringLiteral("w:br"));
            start = i + 1;
        }
    }
    chunk(text.sliced(start));
}

// A single w:r: its run properties, then the text split by writeText.
void writeTextRun(PartWriter& w, const DocxRunFormat& format, QStringView text)
{
    w.start(QStringLiteral("w:r"));
    writeRunFormat(w, format);
    writeText(w, text);
    w.end();
}

// The 1-based index supplies both the drawing id and the numbered name. These appear in wp:docPr
// and pic:cNvPr. The size in EMU is written twice, as the inline extent and as the shape's a:ext.
void writePicture(PartWriter& w, const DocxRunFormat& format, const DocxPicture& picture, int index)
{
    const QString id = QString::number(index + 1);
    const QString name = QStringLiteral("Рисунок %1").arg(index + 1);
    w.start(QStringLiteral("w:r"));
    writeRunFormat(w, format);
    w.start(QStringLiteral("w:drawing"));
    w.start(QStringLiteral("wp:inline"));
    // Zero spacing between the inline picture and the surrounding text on every side.
    for (const char* side : {"distT", "distB", "distL", "distR"})
        w.attr(QString::fromLatin1(side), 0);
    w.empty(QStringLiteral("wp:extent"));
    w.attr(QStringLiteral("cx"), picture.widthEmu);
    w.attr(QStringLiteral("cy"), picture.heightEmu);
    w.empty(QStringLiteral("wp:effectExtent"));
    for (const char* side : {"l", "t", "r", "b"})
        w.attr(QString::fromLatin1(side), 0);
    w.empty(QStringLiteral("wp:docPr"));
    w.attr(QStringLiteral("id"), id);
    w.attr(QStringLiteral("name"), name);
    w.start(QStringLiteral("wp:cNvGraphicFramePr"));
    w.empty(QStringLiteral("a:graphicFrameLocks"));
    // Asks the word processor to keep the picture's aspect ratio when it is resized.
    w.attr(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
    w.end();
    w.start(QStringLiteral("a:graphic"));
    w.start(QStringLiteral("a:graphicData"));
    w.attr(QStringLiteral("uri"), pictureNs);
    w.start(QStringLiteral("pic:pic"));
    w.start(QStringLiteral("pic:nvPicPr"));
    w.empty(QStringLiteral("pic:cNvPr"));
    w.attr(QStringLiteral("id"), id);
    w.attr(QStringLiteral("name"), name);
    w.empty(QStringLiteral("pic:cNvPicPr"));
    w.end();
    w.start(QStringLiteral("pic:blipFill"));
    w.empty(QStringLiteral("a:blip"));
    // Links to the relationship that documentRelationshipsXml writes for the same index.
    w.attr(QStringLiteral("r:embed"), pictureRelationshipId(index));
    w.start(QStringLiteral("a:stretch"));
    w.empty(QStringLiteral("a:fillRect"));
    w.end();
    w.end();
    w.start(QStringLiteral("pic:spPr"));
    w.start(QStringLiteral("a:xfrm"));
    w.empty(QStringLiteral("a:off"));
    w.attr(QStringLiteral("x"), 0);
    w.attr(QStringLiteral("y"), 0);
    w.empty(QStringLiteral("a:ext"));
    w.attr(QStringLiteral("cx"), picture.widthEmu);
    w.attr(QStringLiteral("cy"), picture.heightEmu);
    w.end();
    w.start(QStringLiteral("a:prstGeom"));
    w.attr(QStringLiteral("prst"), QStringLiteral("rect"));
    w.empty(QStringLiteral("a:avLst"));
    w.end();
    w.end(); // pic:spPr
    w.end(); // pic:pic
    w.end(); // a:graphicData
    w.end(); // a:graphic
    w.end(); // wp:inline
    w.end(); // w:drawing
    w.end(); // w:r
}

// A complex field, as Word writes one: begin, the code, separate, the result last computed, end.
void writeField(PartWriter& w, const DocxRun& run)
{
    // Each field character goes in a run of its own with the field's format, so the instruction
    // and result runs stay between a begin and an end of the same format.
    const auto fieldChar = [&](const char* type) {
        w.start(QStringLiteral("w:r"));
        writeRunFormat(w, run.format);
        w.empty(QStringLiteral("w:fldChar"));
        w.attr(QStringLiteral("w:fldCharType"), QString::fromLatin1(type));
        w.end();
    };
    fieldChar("begin");
    w.start(QStringLiteral("w:r"));
    writeRunFormat(w, run.format);
    w.start(QStringLiteral("w:instrText"));
    w.attr(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    // The instruction is padded with a space on each side.
    w.xml().writeCharacters(QLatin1Char(' ') + run.instruction + QLatin1Char(' '));
    w.end();
    w.end();
    fieldChar("separate");
    // This is the cached result that is shown until the field is recalculated; it is split like
    // any text run.
    writeTextRun(w, run.format, run.view());
    fieldChar("end");
}

void writeParagraph(PartWriter& w, const DocxParagraph& paragraph, const DocxDocument& document)
{
    // The paragraph properties are written in a fixed order: keepNext, then jc, then the paragraph
    // mark's run properties. The mark's size also governs the height of an empty paragraph.
    w.start(QStringLiteral("w:p"));
    w.start(QStringLiteral("w:pPr"));
    if (paragraph.keepNext)
        w.empty(QStringLiteral("w:keepNext"));
    if (paragraph.alignment == DocxAlignment::Centre)
        w.value(QStringLiteral("w:jc"), QStringLiteral("center"));
    writeRunFormat(w, paragraph.mark);
    w.end();

    // Consecutive appends with one format become one run.
    for (size_t r = 0; r < paragraph.runs.size(); ++r) {
        const DocxRun& run = paragraph.runs[r];
        switch (run.kind) {
        case DocxRun::Kind::Text: {
            // Merging happens only when the next run is text with the same written format. The
            // concatenation copies into a QString, while an unmerged run is written from its view
            // directly. For example, runs "a", "b", "c" that are all bold 12 pt become one w:r
            // holding "abc". r is left on the last merged run, so the loop's ++r moves past them
            // all.
            if (r + 1 < paragraph.runs.size() && paragraph.runs[r + 1].kind == DocxRun::Kind::Text &&
                sameFormat(paragraph.runs[r + 1].format, run.format)) {
                QString text = run.view().toString();
                while (r + 1 < paragraph.runs.size() && paragraph.runs[r + 1].kind == DocxRun::Kind::Text &&
                       sameFormat(paragraph.runs[r + 1].format, run.format))
                    text += paragraph.runs[++r].view();
                writeTextRun(w, run.format, text);
            } else {
                writeTextRun(w, run.format, run.view());
            }
            break;
        }
        case DocxRun::Kind::Picture:
            // run.picture both indexes document.pictures and numbers the relationship and media
            // name, so it must lie in range.
            writePicture(w, run.format, document.pictures[size_t(run.picture)], run.picture);
            break;
        case DocxRun::Kind::Field:
            writeField(w, run);
            break;
        // A break of type page inside its own run, carrying the run format.
        case DocxRun::Kind::PageBreak:
            w.start(QStringLiteral("w:r"));
            writeRunFormat(w, run.format);
            w.empty(QStringLiteral("w:br"));
            w.attr(QStringLiteral("w:type"), QStringLiteral("page"));
            w.end();
            break;
        }
    }
    w.end();
}

void writeBorder(PartWriter& w, const QString& name, const DocxBorderRule& rule, bool shadow)
{
    // A line that is not single is written as "none" with size 0. Size is in eighths of a point. A
    // valid colour's "#ff0000" becomes "FF0000"; an invalid one becomes "auto". The shadow flag is
    // added only to single lines.
    w.empty(name);
    w.attr(QStringLiteral("w:val"),
           rule.style == DocxTable::LineStyle::Single ? QStringLiteral("single") : QStringLiteral("none"));
    w.attr(QStringLiteral("w:sz"), rule.style == DocxTable::LineStyle::Single ? rule.eighthsPt : 0);
    w.attr(QStringLiteral("w:space"), 0);
    w.attr(QStringLiteral("w:color"),
           rule.colour.isValid() ? rule.colour.name().mid(1).toUpper() : QStringLiteral("auto"));
    if (shadow && rule.style == DocxTable::LineStyle::Single)
        w.attr(QStringLiteral("w:shadow"), QStringLiteral("1"));
}

// The same margin goes into TableNormal's cell margins in stylesXml and is subtracted in the width
// and height estimates, so the estimates use the layout's line width.
constexpr int kCellMarginTwips = docxCellMarginTwips;

// Rough height of a row once wrapped, in twips: Times New Roman averages about half an em a character, and a
// line is 1.15 of the font size. Only good enough to tell a row that fits on a page from one that does not.
double estimatedRowTwips(const DocxTableData& table, int row, const std::vector<int>& columnTwips)
{
    double tallest = 0;
    for (int c = 0; c < table.columns; ++c) {
        // Line width is the column minus both margins, with a floor of 20 twips so a tiny column
        // cannot give a zero or negative divisor.
        const double lineWidth = std::max(columnTwips[size_t(c)] - 2 * kCellMarginTwips, 20);
        double height = 0;
        for (const DocxParagraph& paragraph : table.cell(row, c)) {
            double sizePt = paragraph.mark.sizePt;
            double textWidth = 0;
            for (const DocxRun& run : paragraph.runs) {
                sizePt = std::max(sizePt, run.format.sizePt);
                // Each run's width is its characters × size × 20 twips per point × 0.55. The line
                // height, below, uses the largest size in the paragraph. For example, 100
                // characters at 12 pt in an 1800-twip line give 13200 twips, so ceil(7.33) = 8
                // lines × 276 = 2208 twips.
                textWidth += double(run.view().size()) * run.format.sizePt * 20.0 * 0.55;
            }
            height += std::max(1.0, std::ceil(textWidth / lineWidth)) * sizePt * 20.0 * 1.15;
        }
        // A row is as tall as its tallest cell.
        tallest = std::max(tallest, height);
    }
    return tallest;
}

} // namespace

namespace {

// Each column's longest word in twips, cell margins included, set in the body face: a column narrower than that
// would break the word inside (a header's «Классификационный» as «Классификац|ионный»).
std::vector<double> longestWordTwips(const DocxTableData& table, int cellMarginTwips)
{
    // Measured large and scaled to each run's size, as the sum of its characters' advances: each character is
    // measured once per face, and kerning only narrows a word of the body face, so the sum never falls short.
    constexpr int kEmPixels = 200;
    // Advances are measured at 200 pixels per em and divided by 200, giving widths in ems with
    // fine resolution. Ems × size in points × 20 then give twips; a 5.2-em word at 12 pt is 1248
    // twips.
    QFont regular(QStringLiteral("Times New Roman"));
    regular.setPixelSize(kEmPixels);
    QFont bold(regular);
    bold.setBold(true);
    const QFontMetricsF regularMetrics(regular);
    const QFontMetricsF boldMetrics(bold);
    QHash<char16_t, double> regularEms;
    QHash<char16_t, double> boldEms;
    // The per-face cache keys on the UTF-16 code unit, so each character is measured at most once
    // per face.
    const auto ems = [&](QStringView word, bool isBold) {
        QHash<char16_t, double>& cache = isBold ? boldEms : regularEms;
        double sum = 0;
        for (const QChar ch : word) {
            auto it = cache.constFind(ch.unicode());
            if (it == cache.constEnd())
                it = cache.insert(ch.unicode(),
                                  (isBold ? boldMetrics : regularMetrics).horizontalAdvance(ch) / kEmPixels);
            sum += *it;
        }
        return sum;
    };
    // A long list is one text whose tails the rows below share: each text is read once, from the earliest tail
    // that any cell shows (the others are parts of it).
    struct Shown {
        // Runs are keyed by column, face, size and the address of their text's shared data. Tails
        // of one list text therefore collapse into one entry, and only the longest view of that
        // text is kept.
        int column;
        bool bold;
        double sizePt;
        quintptr text;
        bool operator<(const Shown& o) const
        {
            return std::tie(column, bold, sizePt, text) < std::tie(o.column, o.bold, o.sizePt, o.text);
        }
    };
    std::map<Shown, QStringView> shown;
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
            for (const DocxParagraph& paragraph : table.cell(r, c))
                for (const DocxRun& run : paragraph.runs) {
                    // Only text and field runs are measured; pictures and page breaks are left
                    // out.
                    if (run.kind != DocxRun::Kind::Text && run.kind != DocxRun::Kind::Field)
                        continue;
                    const QStringView view = run.view();
                    auto [it, added] = shown.try_emplace({c, run.format.bold, run.format.sizePt, quintptr(run.text.constData())},
                                                         view);
                    if (!added && view.size() > it->second.size())
                        it->second = view;
                }
    // One slot per column, left at 0 for columns that hold no word.
    std::vector<double> longest(size_t(std::max(table.columns, 0)), 0.0);
    for (const auto& [key, text] : shown) {
        double& column = longest[size_t(key.column)];
        qsizetype start = -1;
        // i runs to text.size() inclusive, so a word that ends the text is closed and measured
        // too. A word is a maximal run of non-space characters.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool space = i == text.size() || text[i].isSpace();
            if (!space && start < 0)
                start = i;
            if (space && start >= 0) {
                column = std::max(column, ems(text.sliced(start, i - start), key.bold) * key.sizePt * 20.0);
                start = -1;
            }
        }
    }
    // A point to spare for the rounding of widths and the word processor's own measuring.
    for (double& width : longest)
        if (width > 0)
            width += 2 * cellMarginTwips + 20;
    return longest;
}

} // namespace

// Column weights are settled first. Positive given weights are kept, while missing or non-positive
// ones get the average of the given ones, or 1 when none is given. For example, {2, 0, 4} becomes
// {2, 3, 4} with a total of 9.
std::vector<int> docxColumnTwips(const DocxTableData& table, int textWidthTwips, int cellMarginTwips)
{
    const int columns = table.columns;
    std::vector<double> weights(size_t(std::max(columns, 0)), 0.0);
    double known = 0;
    int knownCount = 0;
    for (int c = 0; c < columns && c < int(table.columnWeights.size()); ++c) {
        if (table.columnWeights[size_t(c)] > 0) {
            weights[size_t(c)] = table.columnWeights[size_t(c)];
            known += weights[size_t(c)];
            ++knownCount;
        }
    }
    const double filler = knownCount > 0 ? known / knownCount : 1.0;
    double total = 0;
    for (double& weight : weights) {
        if (weight <= 0)
            weight = filler;
        total += weight;
    }
    // Columns narrower than their longest word get the width, as far as the other columns can give it without
    // becoming narrower than theirs.
    const std::vector<double> needed = longestWordTwips(table, cellMarginTwips);
    double deficit = 0;
    double slack = 0;
    for (int c = 0; c < columns; ++c) {
        // Each column's width at the current weights is compared with its longest word. The
        // shortfalls sum into deficit, and the spare widths (including zero spare) sum into slack.
        const double width = weights[size_t(c)] / total * textWidthTwips;
        (needed[size_t(c)] > width ? deficit : slack) += std::abs(needed[size_t(c)] - width);
    }
    if (deficit > 0 && slack > 0) {
        // Short columns gain in proportion to their shortfall and the others give in proportion to
        // their spare, so the total is unchanged. For example, widths 3000/3000/3000 with needs
        // 4000/1000/2000 give deficit 1000 and slack 3000. The results are 4000, 2333.3 and
        // 2666.7. When the deficit exceeds the slack, all the slack is used and no column falls
        // below its own need.
        const double moved = std::min(deficit, slack);
        for (int c = 0; c < columns; ++c) {
            double& weight = weights[size_t(c)];
            const double width = weight / total * textWidthTwips;
            const double share = needed[size_t(c)] > width ? (needed[size_t(c)] - width) / deficit
                                                           : -(width - needed[size_t(c)]) / slack;
            weight = (width + share * moved) / textWidthTwips * total;
        }
    }
    // Rounded at the running sum, so the columns add up to the text width exactly.
    std::vector<int> twips;
    double sum = 0;
    int previous = 0;
    for (double weight : weights) {
        sum += weight;
        // Widths are the differences between rounded cumulative edges, so they sum to exactly
        // textWidthTwips. For example, three equal columns in 10000 give edges 3333, 6667 and
        // 10000, so the widths are 3333, 3334 and 3333.
        const int edge = int(std::lround(sum / total * textWidthTwips));
        twips.push_back(edge - previous);
        previous = edge;
    }
    return twips;
}

namespace {

void writeTable(PartWriter& w, const DocxTableData& table, const DocxDocument& document)
{
    using Border = DocxTable::Border;
    // Border rules are indexed by the enum's value.
    const auto rule = [&table](Border border) -> const DocxBorderRule& { return table.borders[size_t(border)]; };

    const std::vector<int> columnTwips = docxColumnTwips(table, document.page.textWidthTwips());
    // This is the page's text height, the budget against which each row's estimate is checked for
    // cantSplit.
    const double pageTextTwips = document.page.pageHeightTwips() - document.page.topTwips - document.page.bottomTwips;

    w.start(QStringLiteral("w:tbl"));
    w.start(QStringLiteral("w:tblPr"));
    w.empty(QStringLiteral("w:tblW"));
    if (table.fitToWindow) {
        // A pct table width counts in fiftieths of a percent, so 5000 means the full text width.
        w.attr(QStringLiteral("w:w"), 5000);
        w.attr(QStringLiteral("w:type"), QStringLiteral("pct"));
    } else {
        w.attr(QStringLiteral("w:w"), 0);
        w.attr(QStringLiteral("w:type"), QStringLiteral("auto"));
    }
    w.start(QStringLiteral("w:tblBorders"));
    const std::pair<Border, const char*> sides[] = {
        {Border::Top, "w:top"},
        {Border::Left, "w:left"},
        {Border::Bottom, "w:bottom"},
        {Border::Right, "w:right"},
        {Border::InsideHorizontal, "w:insideH"},
        {Border::InsideVertical, "w:insideV"},
    };
    // Only borders marked as set are written, in the order top, left, bottom, right, insideH,
    // insideV.
    for (const auto& [border, name] : sides)
        if (rule(border).set)
            writeBorder(w, QString::fromLatin1(name), rule(border), table.shadow);
    w.end();
    w.empty(QStringLiteral("w:tblLayout"));
    w.attr(QStringLiteral("w:type"), table.allowAutoFit ? QStringLiteral("autofit") : QStringLiteral("fixed"));
    w.end(); // w:tblPr

    // The grid and each cell's tcW carry the same widths, so the two never disagree.
    w.start(QStringLiteral("w:tblGrid"));
    for (int c = 0; c < table.columns; ++c) {
        w.empty(QStringLiteral("w:gridCol"));
        w.attr(QStringLiteral("w:w"), columnTwips[size_t(c)]);
    }
    w.end();

    // Diagonals exist only per cell; the table's setting goes into every cell.
    const bool diagonals = rule(Border::DiagonalDown).set || rule(Border::DiagonalUp).set;
    for (int r = 0; r < table.rows; ++r) {
        w.start(QStringLiteral("w:tr"));
        const bool heading = r < table.headingRows;
        // A row is kept whole only when rows may not break and its estimate fits the page's text
        // height. A row estimated taller than a page stays splittable, since it could not be kept
        // on one page anyway. Heading rows are marked as table header rows.
        const bool keepWhole = !table.rowsBreakAcrossPages && estimatedRowTwips(table, r, columnTwips) < pageTextTwips;
        if (heading || keepWhole) {
            // trPr is written only when it has a child.
            w.start(QStringLiteral("w:trPr"));
            if (keepWhole)
                w.empty(QStringLiteral("w:cantSplit"));
            if (heading)
                w.empty(QStringLiteral("w:tblHeader"));
            w.end();
        }
        for (int c = 0; c < table.columns; ++c) {
            w.start(QStringLiteral("w:tc"));
            w.start(QStringLiteral("w:tcPr"));
            w.empty(QStringLiteral("w:tcW"));
            w.attr(QStringLiteral("w:w"), columnTwips[size_t(c)]);
            w.attr(QStringLiteral("w:type"), QStringLiteral("dxa"));
            if (diagonals) {
                w.start(QStringLiteral("w:tcBorders"));
                if (rule(Border::DiagonalDown).set)
                    writeBorder(w, QStringLiteral("w:tl2br"), rule(Border::DiagonalDown), table.shadow);
                if (rule(Border::DiagonalUp).set)
                    writeBorder(w, QStringLiteral("w:tr2bl"), rule(Border::DiagonalUp), table.shadow);
                w.end();
            }
            w.end(); // w:tcPr
            for (const DocxParagraph& paragraph : table.cell(r, c))
                writeParagraph(w, paragraph, document);
            w.end(); // w:tc
        }
        w.end(); // w:tr
        // Spilling after every row lets a long table stream out in pieces of about a mebibyte
        // instead of building up whole.
        w.spill();
    }
    w.end(); // w:tbl
}

// Defaults map by extension, and png covers every media image. Overrides name the main parts.
// Without a sink, finish returns the whole part.
QByteArray contentTypesXml()
{
    PartWriter w;
    w.start(QStringLiteral("Types"));
    w.attr(QStringLiteral("xmlns"), QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    const std::pair<const char*, const char*> defaults[] = {
        {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"xml", "application/xml"},
        {"png", "image/png"},
    };
    for (const auto& [extension, type] : defaults) {
        w.empty(QStringLiteral("Default"));
        w.attr(QStringLiteral("Extension"), QString::fromLatin1(extension));
        w.attr(QStringLiteral("ContentType"), QString::fromLatin1(type));
    }
    const std::pair<const char*, const char*> overrides[] = {
        {"/word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
        {"/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
        {"/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"},
        {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
        {"/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
    };
    for (const auto& [part, type] : overrides) {
        w.empty(QStringLiteral("Override"));
        w.attr(QStringLiteral("PartName"), QString::fromLatin1(part));
        w.attr(QStringLiteral("ContentType"), QString::fromLatin1(type));
    }
    w.end();
    return w.finish();
}

// ids is read in parallel with typeAndTarget, so it needs at least as many entries.
QByteArray relationshipsXml(const std::vector<std::pair<QString, QString>>& typeAndTarget,
                            const std::vector<QString>& ids)
{
    PartWriter w;
    w.start(QStringLiteral("Relationships"));
    w.attr(QStringLiteral("xmlns"), packageRelNs);
    for (size_t i = 0; i < typeAndTarget.size(); ++i) {
        w.empty(QStringLiteral("Relationship"));
        w.attr(QStringLiteral("Id"), ids[i]);
        w.attr(QStringLiteral("Type"), typeAndTarget[i].first);
        w.attr(QStringLiteral("Target"), typeAndTarget[i].second);
    }
    w.end();
    return w.finish();
}

// Package-level relationships point to the main document and the two property parts.
QByteArray packageRelationshipsXml()
{
    return relationshipsXml(
        {
            {relNs + QStringLiteral("/officeDocument"), QStringLiteral("word/document.xml")},
            {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
             QStringLiteral("docProps/core.xml")},
            {relNs + QStringLiteral("/extended-properties"), QStringLiteral("docProps/app.xml")},
        },
        {QStringLiteral("rId1"), QStringLiteral("rId2"), QStringLiteral("rId3")});
}

// rId1 is styles and rId2 is settings, then comes one image relationship per picture in index
// order. Targets are relative to the word folder, where docxPackage stores the media.
QByteArray documentRelationshipsXml(const DocxDocument& document)
{
    std::vector<std::pair<QString, QString>> targets = {
        {relNs + QStringLiteral("/styles"), QStringLiteral("styles.xml")},
        {relNs + QStringLiteral("/settings"), QStringLiteral("settings.xml")},
    };
    std::vector<QString> ids = {QStringLiteral("rId1"), QStringLiteral("rId2")};
    for (int p = 0; p < int(document.pictures.size()); ++p) {
        targets.emplace_back(relNs + QStringLiteral("/image"), pictureMediaName(p));
        ids.push_back(pictureRelationshipId(p));
    }
    return relationshipsXml(targets, ids);
}

// Document defaults are Times New Roman for every script, 24 half-points (12 pt), Russian language
// settings, no spacing after paragraphs, and 240 auto line spacing, which is single spacing.
QByteArray stylesXml()
{
    PartWriter w;
    w.start(QStringLiteral("w:styles"));
    w.attr(QStringLiteral("xmlns:w"), wordNs);
    w.start(QStringLiteral("w:docDefaults"));
    w.start(QStringLiteral("w:rPrDefault"));
    w.start(QStringLiteral("w:rPr"));
    w.empty(QStringLiteral("w:rFonts"));
    for (const char* script : {"w:ascii", "w:eastAsia", "w:hAnsi", "w:cs"})
        w.attr(QString::fromLatin1(script), QStringLiteral("Times New Roman"));
    w.value(QStringLiteral("w:sz"), 24);
    w.value(QStringLiteral("w:szCs"), 24);
    w.empty(QStringLiteral("w:lang"));
    w.attr(QStringLiteral("w:val"), QStringLiteral("ru-RU"));
    w.attr(QStringLiteral("w:eastAsia"), QStringLiteral("ru-RU"));
    w.attr(QStringLiteral("w:bidi"), QStringLiteral("ar-SA"));
    w.end();
    w.end();
    w.start(QStringLiteral("w:pPrDefault"));
    w.start(QStringLiteral("w:pPr"));
    w.empty(QStringLiteral("w:spacing"));
    w.attr(QStringLiteral("w:after"), 0);
    w.attr(QStringLiteral("w:line"), 240);
    w.attr(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    w.end();
    w.end();
    w.end(); // w:docDefaults

    // The lambda opens w:style and leaves it open, so the caller adds children and closes it. Each
    // of the three styles is marked as the default for its type.
    const auto style = [&w](const char* type, const char* id, const char* name) {
        w.start(QStringLiteral("w:style"));
        w.attr(QStringLiteral("w:type"), QString::fromLatin1(type));
        w.attr(QStringLiteral("w:default"), QStringLiteral("1"));
        w.attr(QStringLiteral("w:styleId"), QString::fromLatin1(id));
        w.value(QStringLiteral("w:name"), QString::fromLatin1(name));
    };
    style("paragraph", "Normal", "Normal");
    w.empty(QStringLiteral("w:qFormat"));
    w.end();
    style("character", "DefaultParagraphFont", "Default Paragraph Font");
    w.empty(QStringLiteral("w:semiHidden"));
    w.end();
    style("table", "TableNormal", "Normal Table");
    w.empty(QStringLiteral("w:semiHidden"));
    w.start(QStringLiteral("w:tblPr"));
    w.start(QStringLiteral("w:tblCellMar"));
    // Only left and right get cell margins, the same kCellMarginTwips that the width estimates
    // subtract; top and bottom are zero.
    const std::pair<const char*, int> margins[] = {
        {"w:top", 0}, {"w:left", kCellMarginTwips}, {"w:bottom", 0}, {"w:right", kCellMarginTwips}};
    for (const auto& [side, twips] : margins) {
        w.empty(QString::fromLatin1(side));
        w.attr(QStringLiteral("w:w"), twips);
        w.attr(QStringLiteral("w:type"), QStringLiteral("dxa"));
    }
    w.end();
    w.end();
    w.end();
    w.end(); // w:styles
    return w.finish();
}

QByteArray settingsXml()
{
    PartWriter w;
    w.start(QStringLiteral("w:settings"));
    w.attr(QStringLiteral("xmlns:w"), wordNs);
    // 708 twips is about 1.25 cm.
    w.value(QStringLiteral("w:defaultTabStop"), 708);
    w.value(QStringLiteral("w:characterSpacingControl"), QStringLiteral("doNotCompress"));
    // Without this Word opens the file in compatibility mode.
    w.start(QStringLiteral("w:compat"));
    w.empty(QStringLiteral("w:compatSetting"));
    w.attr(QStringLiteral("w:name"), QStringLiteral("compatibilityMode"));
    w.attr(QStringLiteral("w:uri"), QStringLiteral("http://schemas.microsoft.com/office/word"));
    w.attr(QStringLiteral("w:val"), QStringLiteral("15"));
    w.end();
    w.end();
    return w.finish();
}

// Only the document language is recorded.
QByteArray corePropertiesXml()
{
    PartWriter w;
    w.start(QStringLiteral("cp:coreProperties"));
    w.attr(QStringLiteral("xmlns:cp"),
           QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"));
    w.attr(QStringLiteral("xmlns:dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    w.start(QStringLiteral("dc:language"));
    w.xml().writeCharacters(QStringLiteral("ru-RU"));
    w.end();
    w.end();
    return w.finish();
}

QByteArray appPropertiesXml()
{
    PartWriter w;
    w.start(QStringLiteral("Properties"));
    w.attr(QStringLiteral("xmlns"),
           QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
    w.start(QStringLiteral("Application"));
    w.xml().writeCharacters(QStringLiteral("Зарнель"));
    w.end();
    w.end();
    return w.finish();
}

// Every prefix used by paragraphs and pictures is declared once on the root. Each block is a
// paragraph or a table, and the sink is given a chance to spill after each one. The section
// properties come last in the body.
void writeDocument(PartWriter& w, const DocxDocument& document)
{
    w.start(QStringLiteral("w:document"));
    w.attr(QStringLiteral("xmlns:w"), wordNs);
    w.attr(QStringLiteral("xmlns:r"), relNs);
    w.attr(QStringLiteral("xmlns:wp"), wordDrawingNs);
    w.attr(QStringLiteral("xmlns:a"), drawingNs);
    w.attr(QStringLiteral("xmlns:pic"), pictureNs);
    w.start(QStringLiteral("w:body"));
    for (const DocxBlock& block : document.blocks) {
        if (const auto* paragraph = std::get_if<DocxParagraph>(&block))
            writeParagraph(w, *paragraph, document);
        else
            writeTable(w, std::get<DocxTableData>(block), document);
        w.spill();
    }

    const DocxPageSetup& page = document.page;
    w.start(QStringLiteral("w:sectPr"));
    w.empty(QStringLiteral("w:pgSz"));
    // Page size and orientation come from the page setup, the margins follow, and header, footer
    // and column spacing are fixed at 708 twips.
    w.attr(QStringLiteral("w:w"), page.pageWidthTwips());
    w.attr(QStringLiteral("w:h"), page.pageHeightTwips());
    w.attr(QStringLiteral("w:orient"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.empty(QStringLiteral("w:pgMar"));
    w.attr(QStringLiteral("w:top"), page.topTwips);
    w.attr(QStringLiteral("w:right"), page.rightTwips);
    w.attr(QStringLiteral("w:bottom"), page.bottomTwips);
    w.attr(QStringLiteral("w:left"), page.leftTwips);
    w.attr(QStringLiteral("w:header"), 708);
    w.attr(QStringLiteral("w:footer"), 708);
    w.attr(QStringLiteral("w:gutter"), 0);
    w.empty(QStringLiteral("w:cols"));
    w.attr(QStringLiteral("w:space"), 708);
    w.end(); // w:sectPr
    w.end(); // w:body
    w.end(); // w:document
}

// Ordinary file permissions (0644) for every entry: without them unzip restores the parts unreadable.
QuaZipNewInfo entryInfo(const QString& name)
{
    QuaZipNewInfo info(name);
    info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return info;
}

} // namespace

// With atOnce, encoding starts on another thread now. Otherwise it is deferred and runs in
// whichever thread first calls get(). Sharing the future lets every holder wait on one result. The
// task first waits for the image. A failed save yields an empty array, which docxPackage reports
// as an error.
std::shared_future<QByteArray> docxEncodePicture(const std::shared_future<QImage>& image, bool atOnce)
{
    // Light compression: a chart is mostly white and flat colour, which the fastest levels already pack well,
    // and the default level costs a quarter more time. (QImageWriter's quality: 100 stores.)
    return std::async(atOnce ? std::launch::async : std::launch::deferred,
                      [image] {
                          constexpr int kQuality = 80;
                          QByteArray png;
                          QBuffer buffer(&png);
                          buffer.open(QIODevice::WriteOnly);
                          return image.get().save(&buffer, "PNG", kQuality) ? png : QByteArray();
                      })
        .share();
}

// Uses the stored PNG when there is one and otherwise blocks on that picture's encoding, so every
// picture is ready before anything is zipped.
std::vector<QByteArray> docxPictureBytes(const DocxDocument& document)
{
    std::vector<QByteArray> bytes;
    for (const DocxPicture& picture : document.pictures)
        bytes.push_back(picture.png.isEmpty() ? picture.encoding.get() : picture.png);
    return bytes;
}

// The same document.xml that docxPackage streams, built whole in memory because there is no sink.
QByteArray docxDocumentXml(const DocxDocument& document)
{
    PartWriter w;
    writeDocument(w, document);
    return w.finish();
}

QByteArray docxPackage(const DocxDocument& document, QString* error)
{
    // Content types come first. document.xml is only a placeholder here; its bytes are generated
    // during packing.
    std::vector<std::pair<QString, QByteArray>> parts = {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml()},
        {QStringLiteral("_rels/.rels"), packageRelationshipsXml()},
        {QStringLiteral("docProps/core.xml"), corePropertiesXml()},
        {QStringLiteral("docProps/app.xml"), appPropertiesXml()},
        {QStringLiteral("word/document.xml"), QByteArray()}, // written straight into the archive
        {QStringLiteral("word/_rels/document.xml.rels"), documentRelationshipsXml(document)},
        {QStringLiteral("word/styles.xml"), stylesXml()},
        {QStringLiteral("word/settings.xml"), settingsXml()},
    };
    std::vector<QByteArray> pictures = docxPictureBytes(document);
    // An empty picture, such as a failed encoding, aborts before any zipping. Pictures are
    // appended after the fixed parts as word/media/imageN.png, matching their relationship
    // targets.
    for (int p = 0; p < int(pictures.size()); ++p) {
        if (pictures[size_t(p)].isEmpty()) {
            if (error)
                *error = QStringLiteral("Не удалось сформировать документ Word: рисунок не записан.");
            return {};
        }
        parts.emplace_back(QStringLiteral("word/") + pictureMediaName(p), std::move(pictures[size_t(p)]));
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // ok chains through each step, so the first failure stops the loop and later parts are not
    // written.
    bool ok = zip.open(QuaZip::mdCreate);
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        QuaZipFile file(&zip);
        ok = file.open(QIODevice::WriteOnly, entryInfo(parts[i].first));
        // The document streams into the zip entry through the sink. finish flushes the remainder,
        // and the sink flag records any short write.
        if (ok && parts[i].first == QLatin1String("word/document.xml")) {
            PartWriter w(&file);
            writeDocument(w, document);
            w.finish();
            ok = !w.sinkFailed();
        } else if (ok) {
            ok = file.write(parts[i].second) == parts[i].second.size();
        }
        // Each entry is closed even after a failed write, and its zip error is checked after the
        // close.
        file.close();
        ok = ok && file.getZipError() == ZIP_OK;
    }
    zip.close();
    // Any failure yields an empty array. A message is stored only when the caller passed a
    // pointer.
    if (!ok || zip.getZipError() != ZIP_OK) {
        if (error)
            *error = QStringLiteral("Не удалось сформировать документ Word: ошибка упаковки.");
        return {};
    }
    return bytes;
}
