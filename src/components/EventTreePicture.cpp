/*
 * Lays an event tree out as a drawing in logical pixels, in columns for the initiating event, each
 * branching level, the outcome frequencies and the scenarios. The constructor runs layOut once,
 * which fills lists of lines, texts and hit areas keyed by tree elements, building the body from y
 * = 0 and then shifting it below the header. elementAt and rectOf map between points and elements
 * through those areas. paint and paintBand draw the stored items; image renders them at a scale,
 * and documentImages fits the drawing to a page, splitting it into parts of whole outcome rows
 * when it would become too small to read.
 */
#include "components/EventTreePicture.h"

#include "core/Formats.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zarnel {

namespace {

// kMargin surrounds the whole picture; kPad keeps texts off their column's edges.
constexpr double kMargin = 12;
constexpr double kPad = 4;
// Column widths in logical pixels: the initiating event's, a level's, and the outcome cells' bounds.
constexpr double kEventMin = 110;
constexpr double kEventMax = 170;
constexpr double kLevelMin = 80;
constexpr double kLevelMax = 140;
constexpr double kScenarioMin = 70;
constexpr double kScenarioMax = 420;
constexpr double kTitleWidth = 330; // of a scenario title after its number, in the window
constexpr int kNameLines = 2;       // a branch name wraps to this many lines above its line
// An initiating event's name wraps to at most this many lines in its box.
constexpr int kEventLines = 4;

// Fill behind the selected element.
const QColor kHighlight(255, 236, 160);
// Pen for placeholder texts and for outcomes without a scenario.
const QColor kGrey(128, 128, 128);

// The height of the text wrapped into the width, at most lines lines.
double wrappedHeight(const QFontMetricsF& fm, const QString& text, double width, int lines)
{
    // The huge height lets the text wrap freely; the result is kept between one line and `lines`
    // lines, so an empty text still takes a line and a long one is limited.
    const double h = fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    return std::clamp(h, fm.height(), lines * fm.height());
}

// The widest word: a wrapped text needs at least that much.
double widestWord(const QFontMetricsF& fm, const QString& text)
{
    double w = 0;
    // Consecutive spaces give no empty words.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        w = std::max(w, fm.horizontalAdvance(word));
    return w;
}

// Collects branches by depth into out[level - 1], depth first, so each level lists its branches in
// the order they are drawn from top to bottom.
void branchesAtLevel(const std::vector<TreeBranch>& branches, int level, QVector<QVector<const TreeBranch*>>& out)
{
    for (const TreeBranch& b : branches) {
        // The list grows when a level is first reached; level starts at 1.
        if (out.size() < level)
            out.resize(level);
        out[level - 1].append(&b);
        branchesAtLevel(b.branches, level + 1, out);
    }
}

} // namespace

QFont EventTreePicture::font()
{
    // Layout and painting both use this font, so measured widths match the drawn text.
    QFont f;
    f.setFamilies({QStringLiteral("Times New Roman")});
    f.setPixelSize(13);
    return f;
}

EventTreePicture::EventTreePicture(const EventTree& tree, const TreePictureOptions& options)
{
    layOut(tree, options);
}

void EventTreePicture::layOut(const EventTree& tree, const TreePictureOptions& options)
{
    const QFont regular = font();
    QFont bold = regular;
    bold.setBold(true);
    const QFontMetricsF fm(regular);
    const QFontMetricsF bm(bold);
    const double lineH = fm.height();
    const int depth = TreeDepth(tree);
    const QVector<TreeOutcome> outcomes = TreeOutcomes(tree);

    // Columns.
    const QString frequencyText = FormatRiskValue(tree.frequency) + QStringLiteral(" 1/год");
    // Half the name's width suffices because the name wraps in its box; the bold header and the
    // frequency line must fit on one line.
    const double eventW = std::clamp(std::max({fm.horizontalAdvance(tree.name) / 2 + 20,
                                               bm.horizontalAdvance(QStringLiteral("Исходное событие")) + 16,
                                               fm.horizontalAdvance(frequencyText) + 24}),
                                     kEventMin, kEventMax);
    QVector<QVector<const TreeBranch*>> byLevel;
    branchesAtLevel(tree.branches, 1, byLevel);
    QVector<double> levelW;
    bool twoLineNames = false;
    for (int l = 0; l < byLevel.size(); ++l) {
        const QVector<const TreeBranch*>& level = byLevel[l];
        // questions.value gives an empty text for a level without a question.
        double need = widestWord(bm, tree.questions.value(l)) + 2 * kPad + 4;
        for (const TreeBranch* b : level)
            need =
                std::max({need, fm.horizontalAdvance(b->name) / kNameLines + 16, widestWord(fm, b->name) + 2 * kPad + 4,
                          fm.horizontalAdvance(PlainNumber(b->probability)) + 16});
        levelW.append(std::clamp(need, kLevelMin, kLevelMax));
        // One name that overflows its level's column makes every row tall enough for two-line
        // names.
        for (const TreeBranch* b : level)
            twoLineNames = twoLineNames || fm.horizontalAdvance(b->name) > levelW.last() - 2 * kPad;
    }
    const QString frequencyHeader = QStringLiteral("Частота, 1/год");
    const QString scenarioHeader = QStringLiteral("Сценарий");
    // Wide enough for the header or for a frequency as wide as this sample.
    const double frequencyW = std::max(bm.horizontalAdvance(frequencyHeader), fm.horizontalAdvance("9,999E-99")) + 16;
    QVector<QString> outcomeTexts;
    double scenarioW = bm.horizontalAdvance(scenarioHeader) + 16;
    for (const TreeOutcome& o : outcomes) {
        QString text = o.scenario;
        // A title is added only to a named scenario, elided to kTitleWidth.
        if (!text.isEmpty() && options.scenarioTitles.contains(o.scenarioId)) {
            const QString title = options.scenarioTitles.value(o.scenarioId);
            if (!title.isEmpty())
                text += QStringLiteral(" — ") + fm.elidedText(title, Qt::ElideRight, kTitleWidth);
        }
        if (text.isEmpty() && options.placeholders)
            text = QStringLiteral("нет сценария");
        outcomeTexts.append(text);
        scenarioW = std::max(scenarioW, fm.horizontalAdvance(text) + 16);
    }
    scenarioW = std::clamp(scenarioW, kScenarioMin, kScenarioMax);

    const double eventX = kMargin;
    QVector<double> forkX; // forkX[l]: where the branches of level l + 1 start; the last one is the outcomes'
    double x = eventX + eventW;
    // With eventX 12, eventW 150 and levels 100 and 120 wide, forkX becomes 162, 262 and 382, and
    // outX is 382.
    for (double w : levelW) {
        forkX.append(x);
        x += w;
    }
    const double outX = x;
    forkX.append(outX);
    const double scenarioX = outX + frequencyW;
    const double width = scenarioX + scenarioW + kMargin;

    // Header.
    const auto addText = [&](const QRectF& rect, const QString& text, int flags, bool isBold = false,
                             bool grey = false) {
        m_texts.append({rect, text, flags, isBold, grey});
    };
    const double headerTop = kMargin;
    double headerH = lineH;
    // Each header is added with height 0 and aligned to the bottom; the heights are set once the
    // tallest is known.
    const auto header = [&](double left, double w, const QString& text, bool grey, int level) {
        const double h = wrappedHeight(bm, text, w - 2 * kPad, 4);
        headerH = std::max(headerH, h);
        addText(QRectF(left + kPad, headerTop, w - 2 * kPad, 0), text,
                Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, true, grey);
        // Only question headers become hit areas, keyed by their level.
        if (level > 0)
            m_areas.append({TreeElement{TreeElement::Question, {}, level}, QRectF(left, headerTop, w, 0)});
    };
    header(eventX, eventW, QStringLiteral("Исходное событие"), false, 0);
    for (int level = 1; level <= depth; ++level) {
        const QString question = tree.questions.value(level - 1);
        // An empty question is shown greyed as a placeholder when the options ask for
        // placeholders.
        const bool placeholder = question.isEmpty() && options.placeholders;
        header(forkX[level - 1], levelW[level - 1],
               placeholder ? QStringLiteral("вопрос уровня %1").arg(level) : question, placeholder, level);
    }
    header(outX, frequencyW, frequencyHeader, false, 0);
    header(scenarioX, scenarioW, scenarioHeader, false, 0);
    // The header texts share one bottom line.
    for (Text& t : m_texts)
        t.rect.setHeight(headerH);
    // Only header texts and areas exist so far, so these loops touch nothing else.
    for (Area& a : m_areas)
        a.rect.setHeight(headerH);
    const double headerBottom = headerTop + headerH + 4;
    m_lines.append(QLineF(eventX, headerBottom, width - kMargin, headerBottom));

    // Body, first at y = 0, moved down below the header when complete.
    const int bodyFirstLine = int(m_lines.size());
    const int bodyFirstText = int(m_texts.size());
    const int bodyFirstArea = int(m_areas.size());
    // nameH leaves room for two lines above every branch line when any name needs them; rowH adds
    // the probability line below and 8 px of space. With lineH 15 and two-line names a row is 53
    // px.
    const double nameH = (twoLineNames ? kNameLines : 1) * lineH;
    const double rowH = nameH + lineH + 8;
    // The next outcome row; ends take rows in the order the walk reaches them.
    int next = 0;
    // Places the branches of one level, recursing into sub-branches, and returns the y of the fork
    // they hang from. path holds the index of each branch from the root, pushed and popped around
    // each child.
    const std::function<double(const std::vector<TreeBranch>&, int, BranchPath&)> place =
        [&](const std::vector<TreeBranch>& branches, int level, BranchPath& path) {
            QVector<double> ys;
            const double left = forkX[level - 1];
            const double w = levelW[level - 1];
            for (int i = 0; i < int(branches.size()); ++i) {
                const TreeBranch& b = branches[size_t(i)];
                path.append(i);
                double y;
                if (b.isEnd()) {
                    // An end takes the next row and sits in its middle: row 2 with rowH 53 lies at
                    // y = 132.5. Its outcome is outcomes[row], so outcomes are matched to ends in
                    // the order of this walk.
                    const int row = next++;
                    y = rowH * (row + 0.5);
                    const QRectF frequencyCell(outX + kPad, y - lineH / 2, frequencyW - 2 * kPad, lineH);
                    addText(frequencyCell, FormatRiskValue(outcomes[row].frequency), Qt::AlignRight | Qt::AlignVCenter);
                    addText(QRectF(scenarioX + kPad, y - lineH / 2, scenarioW - 2 * kPad, lineH), outcomeTexts[row],
                            Qt::AlignLeft | Qt::AlignVCenter, false, outcomes[row].scenario.isEmpty());
                    m_areas.append({TreeElement{TreeElement::Outcome, path, 0},
                                    QRectF(outX, y - rowH / 2, frequencyW + scenarioW, rowH)});
                } else {
                    // An inner branch sits at the fork of its own sub-branches.
                    y = place(b.branches, level + 1, path);
                }
                ys.append(y);
                // An outcome's line runs on to the outcome columns.
                m_lines.append(QLineF(left, y, b.isEnd() ? outX - 6 : left + w, y));
                const QRectF nameRect(left + kPad, y - nameH - 1, w - 2 * kPad, nameH);
                // Elided to the width of kNameLines lines before wrapping, so a long name is
                // shortened with an ellipsis to about the space of the name lines.
                const QString name = fm.elidedText(b.name, Qt::ElideRight, kNameLines * (w - 2 * kPad));
                addText(nameRect, name, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap);
                m_areas.append({TreeElement{TreeElement::BranchName, path, 0}, nameRect});
                const QRectF probabilityRect(left + kPad, y + 1, w - 2 * kPad, lineH);
                addText(probabilityRect, PlainNumber(b.probability), Qt::AlignHCenter | Qt::AlignTop);
                m_areas.append({TreeElement{TreeElement::BranchProbability, path, 0}, probabilityRect});
                path.removeLast();
            }
            // A vertical line joins the first and last branch; the fork lies halfway between them,
            // whatever rows lie in between.
            m_lines.append(QLineF(left, ys.first(), left, ys.last()));
            return (ys.first() + ys.last()) / 2;
        };
    BranchPath path;
    // At least one row, so a tree without outcomes still has a body.
    const double rows = std::max<qsizetype>(1, outcomes.size());
    // A tree without branches puts the event in the middle of that one row.
    const double rootY = tree.branches.empty() ? rowH / 2 : place(tree.branches, 1, path);

    // The box is 10 px narrower than its column, leaving room for the line to the first fork.
    const double boxW = eventW - 10;
    const double eventNameH = wrappedHeight(fm, tree.name, boxW - 2 * kPad, kEventLines);
    const double boxH = eventNameH + lineH + 3 * kPad;
    // The box is centred on the root fork's y.
    m_eventBox = QRectF(eventX, rootY - boxH / 2, boxW, boxH);
    const QRectF nameRect(eventX + kPad, m_eventBox.top() + kPad, boxW - 2 * kPad, eventNameH);
    addText(nameRect, tree.name, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    m_areas.append({TreeElement{TreeElement::EventName, {}, 0}, nameRect});
    const QRectF frequencyRect(eventX + kPad, nameRect.bottom() + kPad, boxW - 2 * kPad, lineH);
    addText(frequencyRect, frequencyText, Qt::AlignHCenter | Qt::AlignTop);
    m_areas.append({TreeElement{TreeElement::EventFrequency, {}, 0}, frequencyRect});
    if (!tree.branches.empty())
        m_lines.append(QLineF(m_eventBox.right(), rootY, forkX.first(), rootY));

    // Below the header, and low enough for the event's box to fit.
    const double shift = headerBottom + 6 + std::max(0.0, boxH / 2 - rootY);
    // Only what the body added is moved, from the indices recorded before it.
    for (int i = bodyFirstLine; i < m_lines.size(); ++i)
        m_lines[i].translate(0, shift);
    for (int i = bodyFirstText; i < m_texts.size(); ++i)
        m_texts[i].rect.translate(0, shift);
    for (int i = bodyFirstArea; i < m_areas.size(); ++i)
        m_areas[i].rect.translate(0, shift);
    m_eventBox.translate(0, shift);
    // The body ends after its last row or below the event's box, whichever is lower.
    double bottom = std::max(shift + rows * rowH, m_eventBox.bottom() + kPad);

    // The sum of the outcomes under their frequencies.
    if (!outcomes.isEmpty()) {
        double sum = 0;
        for (const TreeOutcome& o : outcomes)
            sum += o.frequency;
        // The rule and the sum sit just under the last row, in the frequency column; the label
        // fills the columns to its left.
        m_lines.append(QLineF(outX + kPad, bottom + 2, outX + frequencyW - kPad, bottom + 2));
        addText(QRectF(outX + kPad, bottom + 4, frequencyW - 2 * kPad, lineH), FormatRiskValue(sum),
                Qt::AlignRight | Qt::AlignVCenter);
        addText(QRectF(eventX, bottom + 4, outX - eventX - kPad, lineH), QStringLiteral("Сумма частот исходов"),
                Qt::AlignRight | Qt::AlignVCenter);
        bottom += lineH + 6;
    }
    m_size = QSizeF(std::ceil(width), std::ceil(bottom + kMargin));
    // The header band ends 3 px below the rule drawn at headerBottom, so the rule with its pen
    // falls inside it.
    m_headerBottom = headerBottom + 3;
    // Row r of the body spans from m_bodyTop + r × m_rowH to the next row; documentImages cuts its
    // parts at these lines.
    m_bodyTop = shift;
    m_rowH = rowH;
    m_rows = int(rows);
    // Taken after every area has its final place.
    m_highlight = rectOf(options.selected);
}

TreeElement EventTreePicture::elementAt(const QPointF& point) const
{
    // Searched from the last area added, so where areas overlap the later one wins; a point in no
    // area gives a default element.
    for (auto a = m_areas.crbegin(); a != m_areas.crend(); ++a)
        if (a->rect.contains(point))
            return a->element;
    return {};
}

QRectF EventTreePicture::rectOf(const TreeElement& element) const
{
    if (element.kind == TreeElement::None)
        return {};
    // The first area equal to the element gives its rectangle; an element without an area gives an
    // empty one.
    for (const Area& a : m_areas)
        if (a.element == element)
            return a.rect;
    return {};
}

void EventTreePicture::paint(QPainter& painter) const
{
    // An infinite band: nothing is clipped and every text is drawn.
    paintBand(painter, -qInf(), qInf());
}

void EventTreePicture::paintBand(QPainter& painter, double top, double bottom) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Without a painter clip the whole picture counts as visible.
    QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(QPointF(0, 0), m_size);
    // 2 px of slack so a line whose pen reaches past its bounds is not skipped.
    const auto visible = [&](const QRectF& r) { return r.adjusted(-2, -2, 2, 2).intersects(clip); };
    // The lines are cut at the band's edges; a text goes whole into the band its middle lies in.
    painter.save();
    // Only a finite band clips; paint passes infinities.
    if (std::isfinite(top)) {
        clip = clip.intersected(QRectF(0, top, m_size.width(), bottom - top));
        painter.setClipRect(clip, Qt::IntersectClip);
    }
    // The highlight goes first so lines and texts are drawn over it.
    if (!m_highlight.isNull())
        painter.fillRect(m_highlight, kHighlight);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::NoBrush);
    for (const QLineF& l : m_lines)
        if (visible(QRectF(l.p1(), l.p2()).normalized()))
            painter.drawLine(l);
    painter.drawRect(m_eventBox);
    // Restoring removes the band clip before the texts are drawn.
    painter.restore();
    QFont regular = font();
    QFont bold = regular;
    bold.setBold(true);
    for (const Text& t : m_texts) {
        const double middle = t.rect.center().y();
        // A text is drawn only in the band holding its middle; top is inclusive and bottom
        // exclusive, so a text on a cut appears in exactly one part.
        if (t.text.isEmpty() || !visible(t.rect) || middle < top || middle >= bottom)
            continue;
        painter.setFont(t.bold ? bold : regular);
        painter.setPen(t.grey ? kGrey : QColor(Qt::black));
        painter.drawText(t.rect, t.flags, t.text);
    }
    painter.restore();
}

QImage EventTreePicture::image(double scale) const
{
    scale = std::clamp(scale, 0.05, 20.0);
    // At least one pixel each way, even for a tiny scale.
    QImage img(qMax(1, qCeil(m_size.width() * scale)), qMax(1, qCeil(m_size.height() * scale)), QImage::Format_RGB32);
    img.fill(Qt::white);
    // The resolution makes the image's physical size the logical size at 96 dpi: scale 2 gives 192
    // dpi, 7559 dots per metre.
    const int dotsPerMeter = qRound(96 * scale / 0.0254);
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&img);
    p.scale(scale, scale);
    paint(p);
    return img;
}

QVector<QImage> EventTreePicture::documentImages(double widthPt, double heightPt, int dpi) const
{
    dpi = std::clamp(dpi, 24, 1200);
    // A logical pixel is 3/4 pt. Text below about 6 pt (13 px at 0.6) is not read: below that, the tree goes on
    // over several parts instead.
    constexpr double kLegible = 0.6;
    // The natural size in points, at 3/4 pt per logical pixel.
    const double naturalW = m_size.width() * 0.75;
    const double naturalH = m_size.height() * 0.75;
    // The picture is never enlarged; the width must always fit, while the height may be given up
    // down to kLegible.
    const double byWidth = std::min(1.0, widthPt / naturalW);
    const double whole = std::min(byWidth, heightPt / naturalH);
    // Example: a 450 × 1500 pt picture on a 450 × 700 pt page gives byWidth 1, whole 0.467 and
    // factor 0.6, too small to fit whole, so the tree is split.
    const double factor = std::min(byWidth, std::max(kLegible, whole));
    // Logical pixels to image pixels: factor × 0.75 pt each, times dpi / 72; at factor 0.6 and 150
    // dpi that is 0.9375.
    const double scale = factor * 0.75 * dpi / 72.0;
    const int dotsPerMeter = qRound(dpi / 0.0254);
    const auto stamped = [&](QImage img) {
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    };
    // One image when the whole picture fits at this factor, or when there is only one row and
    // nothing to split.
    if (factor <= whole || m_rows <= 1)
        return {stamped(image(scale))};

    // Parts of whole outcome rows under the headers; the first from the body's top, the last to the picture's end.
    // A text at a cut goes whole into one part: a margin of a line above and below the rows keeps it in the image.
    const double margin = QFontMetricsF(font()).height();
    // The page height in logical pixels, less the repeated header and a margin above and below the
    // rows. Continuing the example: 700 / 0.45 ≈ 1555.6; with m_headerBottom 60 and a 15 px line,
    // 1465.6 px remain, 27 rows of 53 px.
    const double band = heightPt / (0.75 * factor) - m_headerBottom - 2 * margin;
    // At least one row per part, even when a row is taller than the space.
    const int rowsPerPart = std::max(1, int(band / m_rowH));
    QVector<QImage> parts;
    for (int first = 0; first < m_rows; first += rowsPerPart) {
        // The first part starts right under the header and the last runs to the picture's end, so
        // the sum below the rows is kept.
        const double top = first == 0 ? m_headerBottom : m_bodyTop + first * m_rowH;
        const double bottom =
            first + rowsPerPart >= m_rows ? m_size.height() : m_bodyTop + (first + rowsPerPart) * m_rowH;
        const double height = m_headerBottom + 2 * margin + bottom - top;
        QImage img(qMax(1, qCeil(m_size.width() * scale)), qMax(1, qCeil(height * scale)), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(scale, scale);
        // Each part repeats the header, then the band is moved to start a margin below it.
        paintBand(p, 0, m_headerBottom);
        p.translate(0, m_headerBottom + margin - top);
        paintBand(p, top, bottom);
        // Painting is finished before the image is stamped and stored.
        p.end();
        parts.append(stamped(img));
    }
    return parts;
}

} // namespace zarnel
