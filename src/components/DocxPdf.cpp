#include "components/DocxPdf.h"

#include "components/DocxModel.h"
#include "components/DocxPackage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>

namespace {

// Laid out and drawn in the PDF writer's own units.
constexpr int kResolution = 300;
constexpr double kUnitsPerPoint = kResolution / 72.0;
// The text body of the documents: the serif face the .docx names.
const QString kBodyFont = QStringLiteral("Times New Roman");
// Table rules and the room between them and the text (in points at 96 per inch scaled to the page, as the PDF's
// tables have always been measured): a 0,75 pt rule in 0,8 pt of room, 6,25 pt around a cell's text.
constexpr double kScreenToPage = kResolution / 96.0;
constexpr double kRule = 0.25 * kUnitsPerPoint * kScreenToPage;
constexpr double kRuleWidth = kScreenToPage;
constexpr double kCellPadding = 2 * kUnitsPerPoint * kScreenToPage;
// A table's outer rules are twice as wide; the table stands a little apart from the text around it.
constexpr double kOuterRuleWidth = 2 * kRuleWidth;
constexpr double kAboveTable = 2.5 * kRule;
constexpr double kBelowTable = 3 * kRule;

QFont FontOf(const DocxRunFormat& f)
{
    QFont font;
    font.setFamilies({kBodyFont});
    font.setPointSizeF(f.sizePt);
    font.setWeight(f.bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Lines of long texts laid out one at a time and kept for the document. A table's at-least lists are tails of one
// list, and greedy line breaking of a tail goes on from each line's end as it would for the tail starting there:
// each line is laid out once for the whole table instead of once for every row that shows it.
class LineCache {
public:
    struct Line {
        std::unique_ptr<QTextLayout> layout; // its first line
        qsizetype next = 0;                  // where the next line starts
        double height = 0;
    };

    // The lines of text from `from` on at `width`; empty when the text holds tabs or line breaks, which this does
    // not lay out.
    std::vector<const Line*> lines(const QString& text, qsizetype from, double width, const QFont& font,
                                   QPaintDevice* device)
    {
        std::vector<const Line*> lines;
        for (qsizetype at = from; at < text.size();) {
            const Key key{text.constData(), at, qRound(width * 64), font.pointSizeF(), font.bold()};
            auto found = m_lines.find(key);
            if (found == m_lines.end()) {
                std::optional<Line> line = lay(text, at, width, font, device);
                if (!line)
                    return {};
                found = m_lines.emplace(key, std::move(*line)).first;
            }
            lines.push_back(&found->second);
            at = found->second.next;
        }
        return lines;
    }

private:
    using Key = std::tuple<const QChar*, qsizetype, int, double, bool>;

    static std::optional<Line> lay(const QString& text, qsizetype at, double width, const QFont& font,
                                   QPaintDevice* device)
    {
        // A few lines' worth is enough to break the first one where the whole text would.
        constexpr qsizetype kEnough = 512;
        for (qsizetype take = std::min(kEnough, text.size() - at);; take = text.size() - at) {
            const QStringView part = QStringView(text).sliced(at, take);
            if (part.contains(u'\t') || part.contains(u'\v'))
                return std::nullopt;
            Line line;
            line.layout = std::make_unique<QTextLayout>(part.toString(), font, device);
            QTextOption option(Qt::AlignLeft);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            line.layout->setTextOption(option);
            line.layout->setCacheEnabled(true);
            line.layout->beginLayout();
            QTextLine first = line.layout->createLine();
            first.setLeadingIncluded(true);
            first.setLineWidth(width);
            first.setPosition(QPointF(0, 0));
            line.layout->endLayout();
            const qsizetype length = std::max(first.textLength(), 1);
            if (at + take < text.size() && length > take - 64)
                continue; // the line may want more than was taken
            line.next = at + length;
            line.height = first.height();
            return line;
        }
    }

    std::map<Key, Line> m_lines;
};

// One paragraph (or the part of one between page breaks) laid out at a width: its lines, or a picture. The
// lines go down the page one by one; a picture is one line as high as the picture, on the text's baseline.
class LaidParagraph {
public:
    // In a table cell the text stands at the left, as the PDF has always shown it.
    // A cell's long text of one run takes its lines from the cache.
    LaidParagraph(const DocxParagraph& p, size_t firstRun, size_t endRun, const DocxDocument& document, double width,
                  QPaintDevice* device, bool inCell = false, LineCache* cache = nullptr)
        : m_alignment(p.alignment == DocxAlignment::Centre && !inCell ? Qt::AlignHCenter : Qt::AlignLeft),
          m_width(width)
    {
        constexpr qsizetype kLong = 200;
        if (cache && endRun == firstRun + 1 && p.runs[firstRun].kind == DocxRun::Kind::Text &&
            p.runs[firstRun].view().size() > kLong) {
            const DocxRun& run = p.runs[firstRun];
            m_cached = cache->lines(run.text, run.from, width, FontOf(run.format), device);
            if (!m_cached.empty())
                return;
        }
        QString text;
        struct Span {
            int start, length;
            const DocxRunFormat* format;
        };
        std::vector<Span> spans;
        const DocxRunFormat* single = nullptr; // the format of every run, when they share one
        bool mixed = false;
        for (size_t r = firstRun; r < endRun; ++r) {
            const DocxRun& run = p.runs[r];
            if (run.kind == DocxRun::Kind::Picture) {
                if (run.picture >= 0 && run.picture < int(document.pictures.size()))
                    m_pictures.push_back(&document.pictures[size_t(run.picture)]);
                continue;
            }
            if (run.kind != DocxRun::Kind::Text && run.kind != DocxRun::Kind::Field)
                continue;
            const int start = int(text.size());
            text += run.view();
            spans.push_back({start, int(text.size()) - start, &run.format});
            if (single && (single->sizePt != run.format.sizePt || single->bold != run.format.bold))
                mixed = true;
            single = &run.format;
        }
        if (text.contains(QLatin1Char('\v')))
            text.replace(QLatin1Char('\v'), QChar::LineSeparator);
        if (!m_pictures.empty()) {
            const QFontMetricsF metrics(FontOf(p.mark), device);
            m_descent = metrics.descent();
            m_ascent = metrics.ascent();
        }

        if (!m_pictures.empty() && text.isEmpty())
            return;
        // Text of one format is laid out in that font, without format ranges (most cells).
        m_layout = std::make_unique<QTextLayout>(text, single && !mixed ? FontOf(*single) : FontOf(p.mark), device);
        QTextOption option(m_alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        if (mixed) {
            QList<QTextLayout::FormatRange> formats;
            for (const Span& span : spans) {
                QTextLayout::FormatRange range;
                range.start = span.start;
                range.length = span.length;
                range.format.setFont(FontOf(*span.format));
                formats.append(range);
            }
            m_layout->setFormats(formats);
        }
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        double y = 0;
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
    }

    // Pictures first (as alone in their paragraph, as the documents have them), then text lines.
    int lineCount() const
    {
        return int(m_pictures.size()) + int(m_cached.size()) + (m_layout ? m_layout->lineCount() : 0);
    }
    double lineHeight(int i) const
    {
        if (i < int(m_pictures.size()))
            return std::max(pictureSize(i).height(), m_ascent) + m_descent;
        if (!m_cached.empty())
            return m_cached[size_t(i)]->height;
        return m_layout->lineAt(i - int(m_pictures.size())).height();
    }
    double height() const
    {
        double h = 0;
        for (int i = 0; i < lineCount(); ++i)
            h += lineHeight(i);
        return h;
    }

    // Draws line i with its top at `top`; x is the left of the paragraph's width.
    void drawLine(QPainter& painter, int i, double x, double top) const
    {
        if (i < int(m_pictures.size())) {
            const QSizeF size = pictureSize(i);
            const double left = m_alignment == Qt::AlignHCenter ? x + (m_width - size.width()) / 2 : x;
            const double baseline = top + std::max(size.height(), m_ascent);
            const DocxPicture& picture = *m_pictures[size_t(i)];
            const QRectF target(left, baseline - size.height(), size.width(), size.height());
            if (picture.image.valid())
                painter.drawImage(target, picture.image.get());
            else
                painter.drawImage(target, QImage::fromData(picture.png, "PNG"));
            return;
        }
        if (!m_cached.empty()) {
            m_cached[size_t(i)]->layout->lineAt(0).draw(&painter, QPointF(x, top));
            return;
        }
        const QTextLine line = m_layout->lineAt(i - int(m_pictures.size()));
        line.draw(&painter, QPointF(x, top - line.y()));
    }

private:
    QSizeF pictureSize(int i) const
    {
        const DocxPicture& p = *m_pictures[size_t(i)];
        return {double(p.widthEmu) / docxEmuPerPoint * kUnitsPerPoint,
                double(p.heightEmu) / docxEmuPerPoint * kUnitsPerPoint};
    }

    Qt::Alignment m_alignment;
    double m_width;
    double m_ascent = 0;
    double m_descent = 0;
    std::vector<const DocxPicture*> m_pictures;
    std::unique_ptr<QTextLayout> m_layout;
    std::vector<const LineCache::Line*> m_cached;
};

// A table row around text of this height, in whole device pixels as the rules fall on them.
double RowHeight(double content)
{
    return std::round(content + 2 * kCellPadding + kRule);
}

// A paragraph split at its page breaks: what follows a break starts a page of its own.
struct Piece {
    const DocxParagraph* paragraph;
    size_t firstRun;
    size_t endRun;
    bool breakBefore;
};

std::vector<Piece> PiecesOf(const DocxParagraph& p)
{
    std::vector<Piece> pieces;
    size_t start = 0;
    bool breakBefore = false;
    for (size_t r = 0; r < p.runs.size(); ++r) {
        if (p.runs[r].kind != DocxRun::Kind::PageBreak)
            continue;
        pieces.push_back({&p, start, r, breakBefore});
        start = r + 1;
        breakBefore = true;
    }
    pieces.push_back({&p, start, p.runs.size(), breakBefore});
    return pieces;
}

// One row of a table laid out at its column widths: each cell's paragraphs one under the other.
class LaidRow {
public:
    LaidRow(const DocxTableData& t, int row, const std::vector<double>& columns, const DocxDocument& document,
            QPaintDevice* device, LineCache* cache = nullptr)
    {
        for (int c = 0; c < t.columns; ++c) {
            Cell cell;
            const double width = std::max(1.0, columns[size_t(c)] - 2 * kCellPadding);
            for (const DocxParagraph& p : t.cell(row, c))
                for (const Piece& piece : PiecesOf(p))
                    cell.paragraphs.push_back(std::make_unique<LaidParagraph>(p, piece.firstRun, piece.endRun, document,
                                                                              width, device, true, cache));
            for (const auto& p : cell.paragraphs)
                for (int i = 0; i < p->lineCount(); ++i)
                    cell.lines.push_back(p->lineHeight(i));
            m_cells.push_back(std::move(cell));
        }
    }

    // The height of the row's text: its tallest cell.
    double contentHeight() const
    {
        double tallest = 0;
        for (const Cell& c : m_cells)
            tallest = std::max(tallest, std::accumulate(c.lines.begin(), c.lines.end(), 0.0));
        return tallest;
    }
    double height() const { return RowHeight(contentHeight()); }
    // With the rule under it that closes a table or a page's part of it.
    double closedHeight() const { return height() + kRule; }

    // Draws the lines of every cell from line `from[c]` on that fit in `room` below `top`, and moves `from` past
    // them; returns the height used. On an empty page a cell's next line goes on even when taller than the room.
    double draw(QPainter& painter, const std::vector<double>& lefts, double top, double room, std::vector<size_t>& from,
                bool emptyPage) const
    {
        double used = 0;
        for (size_t c = 0; c < m_cells.size(); ++c) {
            const Cell& cell = m_cells[c];
            double y = 0;
            size_t line = from[c];
            while (line < cell.lines.size() && (y + cell.lines[line] <= room || (emptyPage && line == from[c]))) {
                drawCellLine(painter, cell, line, lefts[c] + kCellPadding, top + y);
                y += cell.lines[line];
                ++line;
            }
            from[c] = line;
            used = std::max(used, y);
        }
        return used;
    }

    bool done(const std::vector<size_t>& from) const
    {
        for (size_t c = 0; c < m_cells.size(); ++c)
            if (from[c] < m_cells[c].lines.size())
                return false;
        return true;
    }

private:
    struct Cell {
        std::vector<std::unique_ptr<LaidParagraph>> paragraphs;
        std::vector<double> lines; // heights, in order over the paragraphs
    };

    static void drawCellLine(QPainter& painter, const Cell& cell, size_t line, double x, double top)
    {
        size_t i = line;
        for (const auto& p : cell.paragraphs) {
            if (i < size_t(p->lineCount())) {
                p->drawLine(painter, int(i), x, top);
                return;
            }
            i -= size_t(p->lineCount());
        }
    }

    std::vector<Cell> m_cells;
};

// Lays the document out page by page and draws each page as it is filled: every paragraph, row and picture is
// laid out once, and what must stay with what follows it (keepNext) is decided as the page fills.
class Paginator {
public:
    Paginator(const DocxDocument& d, QPdfWriter& writer, QPainter& painter, QSizeF page)
        : m_docx(d), m_writer(writer), m_painter(painter), m_page(page)
    {
    }

    void run()
    {
        for (size_t b = 0; b < m_docx.blocks.size(); ++b) {
            if (const auto* p = std::get_if<DocxParagraph>(&m_docx.blocks[b]))
                paragraph(*p, b);
            else
                table(std::get<DocxTableData>(m_docx.blocks[b]));
        }
    }

private:
    double room() const { return m_page.height() - m_y; }

    void newPage()
    {
        m_writer.newPage();
        m_y = 0;
    }

    void paragraph(const DocxParagraph& p, size_t block)
    {
        const std::vector<Piece> pieces = PiecesOf(p);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            if (piece.breakBefore && m_y > 0)
                newPage();
            const LaidParagraph laid(p, piece.firstRun, piece.endRun, m_docx, m_page.width(), &m_writer);
            // A paragraph that keeps with the next moves to the next page with it, unless it starts a page.
            const bool last = i + 1 == pieces.size();
            if (last && p.keepNext && m_y > 0 && laid.height() + followerStart(block + 1, 0) > room())
                newPage();
            for (int line = 0; line < laid.lineCount(); ++line) {
                const double h = laid.lineHeight(line);
                if (m_y > 0 && h > room())
                    newPage();
                laid.drawLine(m_painter, line, 0, m_y);
                m_y += h;
            }
        }
    }

    // How much of the page the block's start takes: a paragraph's first line (and, when it keeps with the next,
    // its whole height and its follower's start); a table's heading rows and first row, which go together.
    double followerStart(size_t block, int depth) const
    {
        if (block >= m_docx.blocks.size() || depth > 8)
            return 0;
        if (const auto* p = std::get_if<DocxParagraph>(&m_docx.blocks[block])) {
            const std::vector<Piece> pieces = PiecesOf(*p);
            if (pieces.front().breakBefore)
                return 0;
            const LaidParagraph laid(*p, pieces.front().firstRun, pieces.front().endRun, m_docx, m_page.width(),
                                     &m_writer);
            if (p->keepNext && pieces.size() == 1)
                return laid.height() + followerStart(block + 1, depth + 1);
            return laid.lineCount() > 0 ? laid.lineHeight(0) : 0;
        }
        const DocxTableData& t = std::get<DocxTableData>(m_docx.blocks[block]);
        const std::vector<double> columns = columnWidths(t);
        double h = kAboveTable + kRule; // the space above and the closing rule
        const int first = std::min(std::max(t.headingRows, 0), t.rows - 1);
        for (int r = 0; r <= first && r < t.rows; ++r)
            h += LaidRow(t, r, columns, m_docx, &m_writer).height();
        return h;
    }

    std::vector<double> columnWidths(const DocxTableData& t) const
    {
        // The table spans the text width; its columns share it by the table's weights, as in the .docx, with
        // a column widened to its longest word kept whole beside this padding and rule.
        constexpr double kTwipsPerUnit = 1440.0 / kResolution;
        const int textTwips = std::max(1, int(std::lround(m_page.width() * kTwipsPerUnit)));
        const int cellMarginTwips = int(std::ceil((kCellPadding + kRule) * kTwipsPerUnit));
        const std::vector<int> twips = docxColumnTwips(t, textTwips, cellMarginTwips);
        std::vector<double> widths;
        const double available = m_page.width() - kRule;
        for (int w : twips)
            widths.push_back(available * w / double(textTwips));
        return widths;
    }

    // The rules of a row: its top and the columns' sides; the bottom is the next row's top, or closeTable's.
    // The table's frame (its sides, and its top on each page) is drawn wider.
    void drawRules(const std::vector<double>& lefts, const std::vector<double>& columns, double top, double height,
                   bool topOfFrame)
    {
        const double right = lefts.back() + columns.back();
        const QPen inner(Qt::black, kRuleWidth, Qt::SolidLine, Qt::SquareCap);
        const QPen outer(Qt::black, kOuterRuleWidth, Qt::SolidLine, Qt::SquareCap);
        m_painter.setPen(topOfFrame ? outer : inner);
        m_painter.drawLine(QPointF(lefts.front(), top), QPointF(right, top));
        m_painter.setPen(inner);
        for (size_t c = 1; c < lefts.size(); ++c)
            m_painter.drawLine(QPointF(lefts[c], top), QPointF(lefts[c], top + height));
        m_painter.setPen(outer);
        m_painter.drawLine(QPointF(lefts.front(), top), QPointF(lefts.front(), top + height));
        m_painter.drawLine(QPointF(right, top), QPointF(right, top + height));
    }

    void closeTable(const std::vector<double>& lefts, const std::vector<double>& columns)
    {
        m_painter.setPen(QPen(Qt::black, kOuterRuleWidth, Qt::SolidLine, Qt::SquareCap));
        m_painter.drawLine(QPointF(lefts.front(), m_y + kRule / 2),
                           QPointF(lefts.back() + columns.back(), m_y + kRule / 2));
        m_y += kRule;
    }

    // Draws a whole row (or what of it fits) at m_y; returns whether the row is done.
    bool drawRow(const LaidRow& row, const std::vector<double>& lefts, const std::vector<double>& columns,
                 std::vector<size_t>& from, bool topOfFrame)
    {
        const double top = m_y;
        const double used = row.draw(m_painter, lefts, top + kRule + kCellPadding,
                                     room() - 2 * kRule - 2 * kCellPadding, from, m_y == 0);
        const double height = RowHeight(used);
        drawRules(lefts, columns, top + kRule / 2, height, topOfFrame);
        m_y += height;
        return row.done(from);
    }

    void table(const DocxTableData& t)
    {
        if (t.rows <= 0 || t.columns <= 0)
            return;
        const std::vector<double> columns = columnWidths(t);
        std::vector<double> lefts;
        double x = kRule / 2;
        for (double w : columns) {
            lefts.push_back(x);
            x += w;
        }
        const int headings = std::min(std::max(t.headingRows, 0), t.rows - 1);
        std::vector<std::unique_ptr<LaidRow>> heading;
        double headingHeight = 0;
        for (int r = 0; r < headings; ++r) {
            heading.push_back(std::make_unique<LaidRow>(t, r, columns, m_docx, &m_writer));
            headingHeight += heading.back()->height();
        }
        // Draws the heading rows at the top of the table or of a page it continues on.
        const auto drawHeading = [&] {
            bool top = true;
            for (const auto& row : heading) {
                std::vector<size_t> from(size_t(t.columns), 0);
                drawRow(*row, lefts, columns, from, top);
                top = false;
            }
        };

        bool first = true;
        for (int r = headings; r < t.rows; ++r) {
            const LaidRow row(t, r, columns, m_docx, &m_writer, &m_lines);
            const double need = row.closedHeight() + (first ? headingHeight + kAboveTable : 0);
            // A row that fits on a page is not cut in two: it starts the next page, under the heading again.
            if (m_y > 0 && need > room() && need <= m_page.height()) {
                if (!first)
                    closeTable(lefts, columns);
                newPage();
                if (!first)
                    drawHeading();
            }
            if (first) {
                m_y += kAboveTable;
                drawHeading();
                first = false;
            }
            std::vector<size_t> from(size_t(t.columns), 0);
            while (!drawRow(row, lefts, columns, from, heading.empty() && m_y == 0)) {
                closeTable(lefts, columns);
                newPage();
                drawHeading();
            }
        }
        if (first) { // a table of heading rows only
            m_y += kAboveTable;
            drawHeading();
        }
        closeTable(lefts, columns);
        m_y += kBelowTable;
    }

    const DocxDocument& m_docx;
    QPdfWriter& m_writer;
    QPainter& m_painter;
    QSizeF m_page;
    double m_y = 0;
    LineCache m_lines;
};

} // namespace

QByteArray DocxToPdf(const DocxDocument& document, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Зарнель"));
        writer.setResolution(kResolution);
        const DocxPageSetup& page = document.page;
        const QPageLayout layout(
            QPageSize(QPageSize::A4), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(page.leftTwips / 20.0, page.topTwips / 20.0, page.rightTwips / 20.0, page.bottomTwips / 20.0),
            QPageLayout::Point);
        writer.setPageLayout(layout);
        const QRectF area = writer.pageLayout().paintRectPixels(kResolution);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing, false);
        Paginator(document, writer, painter, area.size()).run();
    }
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("Не удалось создать документ PDF.");
    return bytes;
}
