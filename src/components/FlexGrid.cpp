/*
 * Offers a grid addressed by row and column over QTableView: a model holds either its own texts in
 * one row-by-row vector, or shows a shared GridCells without copying it until the first write,
 * with colours and tool tips in hashes keyed by row and column. Row 0 serves as the header row and
 * is drawn at one font size, lowered until every header fits its cell. Column widths can follow
 * the texts, sharing the viewport's width through ShareColumnWidths, and rows can grow to hold
 * wrapped texts. Clicks, double clicks, key moves and Enter record the current cell and emit
 * Click, DblClick or EnterPressed.
 */
#include "components/FlexGrid.h"

#include "components/Twips.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

namespace zarnel {

namespace {

// Background of the header row and of the fixed columns.
const QColor kFixedBackground(224, 224, 224);

quint64 key(int row, int col)
{
    // Row in the high 32 bits, column in the low ones: row 2, column 5 give 0x0000000200000005;
    // dropOutside splits a key the same way.
    return (quint64(quint32(row)) << 32) | quint32(col);
}

// Height of text wrapped at word boundaries into width; sets *fits to false when a word is wider than the line
// and would be cut.
qreal wrappedHeight(const QString& text, const QFont& font, int width, bool* fits = nullptr)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    qreal h = 0;
    bool whole = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A line wider than width holds a word that could not be broken.
        whole = whole && line.naturalTextWidth() <= width;
        h += line.height();
    }
    layout.endLayout();
    if (fits)
        *fits = whole;
    return h;
}

// True when text, wrapped at word boundaries as the item view wraps it, fits width × height.
bool fitsWrapped(const QString& text, const QFont& font, int width, int height)
{
    bool fits = true;
    const qreal h = wrappedHeight(text, font, width, &fits);
    return fits && h <= height;
}

// The widest word of a text: a header may wrap between words, never inside one.
int widestWord(const QString& text, const QFontMetrics& fm)
{
    int widest = 0;
    // Words are split only at spaces, matching where a header may wrap.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// The width of a text as the sum of its characters' advances, each measured once: near the shaped width (which
// kerning makes a little smaller) at a fraction of its cost.
class CharWidths {
public:
    // One entry per UTF-16 unit, -1 until that unit is first measured.
    explicit CharWidths(const QFont& font) : m_fm(font), m_widths(0x10000, -1.f) {}
    qreal width(QStringView text)
    {
        qreal w = 0;
        for (const QChar ch : text) {
            float& known = m_widths[ch.unicode()];
            if (known < 0)
                known = float(m_fm.horizontalAdvance(ch));
            w += known;
        }
        return w;
    }

private:
    QFontMetricsF m_fm;
    std::vector<float> m_widths;
};

// Paints the header row with the font that lets each header fit its cell.
class HeaderDelegate : public QStyledItemDelegate {
public:
    explicit HeaderDelegate(FlexGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only row 0 takes the header font; other rows keep the grid's font.
        if (index.row() == 0)
            option->font = m_grid->headerFont();
    }

private:
    FlexGrid* m_grid;
};

} // namespace

// The cells of a grid: its own, written through the vocabulary, or cells it shows without owning them.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // While cells are shown, the sizes are theirs; m_rows and m_cols hold only for the grid's
        // own cells.
        return parent.isValid() ? 0 : (m_view ? m_view->rowCount() : m_rows);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : (m_view ? m_view->columnCount() : m_cols);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return text(r, c);
        case Qt::ForegroundRole: {
            const auto it = m_fore.constFind(key(r, c));
            return it == m_fore.cend() ? QVariant() : QVariant(QBrush(*it));
        }
        case Qt::BackgroundRole:
            // Row 0 and the first m_fixedCols columns are grey, every other cell white.
            return QBrush(r < 1 || c < m_fixedCols ? kFixedBackground : QColor(Qt::white));
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    bool inRange(int r, int c) const { return r >= 0 && c >= 0 && r < rowCount() && c < columnCount(); }

    QString text(int r, int c) const
    {
        if (!inRange(r, c))
            return {};
        return m_view ? m_view->text(r, c) : m_texts[qsizetype(r) * m_cols + c];
    }
    qsizetype textLength(int r, int c) const
    {
        if (!inRange(r, c))
            return 0;
        // Length and head let long texts be measured without copying them whole out of shown
        // cells.
        return m_view ? m_view->textLength(r, c) : m_texts[qsizetype(r) * m_cols + c].size();
    }
    QString textHead(int r, int c, qsizetype n) const
    {
        if (!inRange(r, c))
            return {};
        return m_view ? m_view->textHead(r, c, n) : m_texts[qsizetype(r) * m_cols + c].left(n);
    }

    void setText(int r, int c, const QString& text)
    {
        // Called before the range check: a write to shown cells turns them into empty own cells of
        // the same size even when the cell is out of range.
        ownCells();
        if (!inRange(r, c))
            return;
        m_texts[qsizetype(r) * m_cols + c] = text;
        const QModelIndex i = index(r, c);
        Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
    }

    void setRows(int n)
    {
        ownCells();
        n = std::max(n, 0);
        if (n > m_rows) {
            beginInsertRows({}, m_rows, n - 1);
            // Storage is row by row, so the empty strings added at the end are exactly the new
            // rows.
            m_texts.resize(qsizetype(n) * m_cols);
            m_rows = n;
            endInsertRows();
        } else if (n < m_rows) {
            beginRemoveRows({}, n, m_rows - 1);
            m_texts.resize(qsizetype(n) * m_cols);
            m_rows = n;
            // Colours and tips of the removed rows are dropped before the removal is announced.
            dropOutside();
            endRemoveRows();
        }
    }

    void setCols(int n)
    {
        ownCells();
        n = std::max(n, 0);
        if (n == m_cols)
            return;
        // The stride changes with the column count, so texts move to a new vector: with 3 columns
        // going to 2, cell (1, 1) moves from index 4 to 3.
        QVector<QString> texts(qsizetype(m_rows) * n);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < std::min(n, m_cols); ++c)
                texts[qsizetype(r) * n + c] = std::move(m_texts[qsizetype(r) * m_cols + c]);
        if (n > m_cols) {
            beginInsertColumns({}, m_cols, n - 1);
            m_texts = std::move(texts);
            m_cols = n;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, n, m_cols - 1);
            m_texts = std::move(texts);
            m_cols = n;
            dropOutside();
            endRemoveColumns();
        }
    }

    void clear()
    {
        ownCells();
        // Keeps the size and the fixed columns; only texts, colours and tips go.
        std::fill(m_texts.begin(), m_texts.end(), QString());
        m_fore.clear();
        m_tips.clear();
        if (m_rows > 0 && m_cols > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }

    void show(std::shared_ptr<const GridCells> cells)
    {
        beginResetModel();
        // Showing cells drops the grid's own texts, colours and tips.
        m_view = std::move(cells);
        m_texts.clear();
        m_fore.clear();
        m_tips.clear();
        endResetModel();
    }

    void setForeground(int r, int c, const QColor& colour)
    {
        if (!inRange(r, c))
            return;
        m_fore.insert(key(r, c), colour);
        const QModelIndex i = index(r, c);
        Q_EMIT dataChanged(i, i, {Qt::ForegroundRole});
    }
    // Black where no colour was set.
    QColor foreground(int r, int c) const { return m_fore.value(key(r, c), QColor(Qt::black)); }

    void setToolTip(int r, int c, const QString& tip)
    {
        // No signal: tool tips are read only when one is asked for.
        if (inRange(r, c))
            m_tips.insert(key(r, c), tip);
    }
    QString toolTip(int r, int c) const { return m_tips.value(key(r, c)); }

    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n)
    {
        m_fixedCols = n;
        // Only backgrounds change with the fixed columns.
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    }

private:
    // Writing after showCells starts the grid's own cells anew, empty, with the shown size.
    void ownCells()
    {
        if (!m_view)
            return;
        const int rows = m_view->rowCount();
        const int cols = m_view->columnCount();
        beginResetModel();
        m_view.reset();
        m_rows = rows;
        m_cols = cols;
        m_texts = QVector<QString>(qsizetype(rows) * cols);
        endResetModel();
    }

    void dropOutside()
    {
        // A key belongs to a cell outside the grid when its row or column is at or past the
        // current count.
        const auto outside = [this](quint64 k) { return int(k >> 32) >= m_rows || int(k & 0xFFFFFFFFu) >= m_cols; };
        for (auto it = m_fore.begin(); it != m_fore.end();)
            it = outside(it.key()) ? m_fore.erase(it) : std::next(it);
        for (auto it = m_tips.begin(); it != m_tips.end();)
            it = outside(it.key()) ? m_tips.erase(it) : std::next(it);
    }

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedCols = 1;
    QVector<QString> m_texts; // row by row
    QHash<quint64, QColor> m_fore;
    QHash<quint64, QString> m_tips;
    std::shared_ptr<const GridCells> m_view;
};

// Starts every column at has and hands out spare = room minus their sum, where wants[c] is the
// extra width column c may take; with no spare the widths stay has, even when they overflow the
// room. Example: has {50, 50, 50}, wants {10, 100, 200}, room 300: spare 150, part 50 meets column
// 0's 10; then part 70 meets neither other want, so each gets 70, giving {60, 120, 120}.
QVector<int> ShareColumnWidths(const QVector<int>& has, const QVector<int>& wants, int room)
{
    qint64 spare = room;
    for (int w : has)
        spare -= w;
    QVector<int> widths(has);
    QVector<int> pending;
    for (int c = 0; c < has.size(); ++c)
        if (wants.value(c) > 0)
            pending.append(c);
    // The smaller wants are met whole first; the columns that want more than an equal part share the rest
    // equally: short numbers are shown whole before a long title gets more of its width.
    while (spare > 0 && !pending.isEmpty()) {
        const qint64 part = spare / pending.size();
        QVector<int> still;
        for (int c : pending) {
            const int lack = wants[c] - (widths[c] - has[c]);
            if (lack <= part) {
                widths[c] += lack;
                spare -= lack;
            } else {
                still.append(c);
            }
        }
        if (still.size() == pending.size()) {
            for (int i = 0; i < still.size(); ++i)
                widths[still[i]] += int(part + (i < spare % still.size() ? 1 : 0));
            break;
        }
        pending = still;
    }
    return widths;
}

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    // The model's row 0 plays the header, so the view's own headers are hidden.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    setItemDelegate(new HeaderDelegate(this));
    // 255 twips per row by default.
    verticalHeader()->setDefaultSectionSize(TwipsToPixelsY(255));
    verticalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setMinimumSectionSize(0);
    // A new grid has 2 × 2 empty cells.
    m_model->setRows(2);
    m_model->setCols(2);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // The cell is recorded before Click so that its handlers find it in m_row and m_col.
        m_row = i.row();
        m_col = i.column();
        Q_EMIT Click();
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        m_row = i.row();
        m_col = i.column();
        Q_EMIT DblClick();
    });
    // Keyboard and program moves of the current index keep the recorded cell; an invalid index
    // leaves it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid()) {
            m_row = i.row();
            m_col = i.column();
        }
    });
    // The header font follows the header cells' sizes and texts.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { invalidateHeaderFont(); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row) {
        if (row == 0)
            invalidateHeaderFont();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from) {
        // The header font depends only on row 0, so other changes leave it.
        if (from.row() == 0)
            invalidateHeaderFont();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { invalidateHeaderFont(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { invalidateHeaderFont(); });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { invalidateHeaderFont(); });
}

int FlexGrid::Rows() const
{
    return m_model->rowCount();
}

void FlexGrid::setRows(int n)
{
    m_model->setRows(n);
    if (m_row >= n)
        m_row = n - 1;
}

int FlexGrid::Cols() const
{
    return m_model->columnCount();
}

void FlexGrid::setCols(int n)
{
    m_model->setCols(n);
    if (m_col >= n)
        m_col = n - 1;
}

int FlexGrid::FixedCols() const
{
    return m_model->fixedCols();
}

void FlexGrid::setFixedCols(int n)
{
    m_model->setFixedCols(n);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    m_model->setText(row, col, text);
}

void FlexGrid::showCells(std::shared_ptr<const GridCells> cells)
{
    // Column widths and hidden columns belong to the view and survive the reset only when the count stays.
    QVector<int> widths(Cols());
    for (int c = 0; c < Cols(); ++c)
        widths[c] = isColumnHidden(c) ? 0 : columnWidth(c);
    m_model->show(std::move(cells));
    // Widths are put back on the columns both counts share.
    for (int c = 0; c < std::min(Cols(), int(widths.size())); ++c) {
        setColumnHidden(c, widths[c] <= 0);
        if (widths[c] > 0)
            setColumnWidth(c, widths[c]);
    }
    // A grid emptied by the new cells leaves the recorded cell at -1.
    m_row = std::min(m_row, Rows() - 1);
    m_col = std::min(m_col, Cols() - 1);
}

int FlexGrid::ColWidth(int col) const
{
    return isColumnHidden(col) ? 0 : PixelsToTwipsX(columnWidth(col));
}

void FlexGrid::setColWidth(int col, int twips)
{
    // A width of zero or less hides the column.
    setColumnHidden(col, twips <= 0);
    if (twips > 0)
        setColumnWidth(col, TwipsToPixelsX(twips));
    if (col >= 0) {
        if (col >= m_setWidths.size())
            m_setWidths.resize(col + 1);
        // The asked-for width is kept, as the design width fitColumnsToTexts honours; a negative
        // column is not recorded.
        m_setWidths[col] = std::max(twips, 0);
    }
}

int FlexGrid::RowHeight(int row) const
{
    return PixelsToTwipsY(rowHeight(row));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    QTableView::setRowHeight(row, TwipsToPixelsY(twips));
}

int FlexGrid::defaultRowHeightTwips() const
{
    return PixelsToTwipsY(verticalHeader()->defaultSectionSize());
}

// Rows only grow: a row already taller than its texts need keeps its height.
void FlexGrid::growRowsToTexts(int fromRow)
{
    // Above this length a text is measured by a sample of its characters.
    constexpr qsizetype kExactLength = 600;
    const QFontMetrics fm(font());
    const int hMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int vMargin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    const int oneLine = fm.height() + 2 * vMargin;
    CharWidths chars(font());
    const int rows = Rows();
    const int cols = Cols();
    QVector<int> widths(cols);
    for (int c = 0; c < cols; ++c)
        widths[c] = isColumnHidden(c) ? 0 : std::max(columnWidth(c) - 2 * hMargin, 1);
    for (int r = fromRow; r < rows; ++r) {
        int wanted = 0;
        for (int c = 0; c < cols; ++c) {
            if (widths[c] == 0)
                continue;
            const qsizetype length = m_model->textLength(r, c);
            if (length == 0)
                continue;
            const int width = widths[c];
            int height = oneLine;
            // The per-character sum runs a little wider than shaped text, so a sum below 95% of
            // the width surely fits one line without shaping.
            if (length <= kExactLength) {
                const QString text = m_model->text(r, c);
                // Shaping a text is slow; one that is clearly narrower than its column is on one line.
                if (chars.width(text) > width * 0.95 && fm.horizontalAdvance(text) > width)
                    height = fm.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text).height() +
                             2 * vMargin;
            } else {
                // Whole names move to the next line, wasting part of each: a tenth more lines, and one for the tail.
                const QString head = m_model->textHead(r, c, kExactLength);
                const double perChar = chars.width(head) / double(head.size());
                // Example: 6000 characters of 7 pixels on average in a 300-pixel column give
                // ceil(140 × 1.1) + 1 = 155 lines; the 1e7 cap keeps the conversion to int in
                // range.
                const double lines = std::ceil(double(length) * perChar / width * 1.1) + 1;
                height = int(std::min(lines * fm.lineSpacing(), 1e7)) + 2 * vMargin;
            }
            wanted = std::max(wanted, height);
        }
        // setRowHeight of the base view takes pixels, unlike the grid's twips setter.
        if (wanted > rowHeight(r))
            QTableView::setRowHeight(r, wanted);
    }
}

void FlexGrid::fitColumnsToTexts()
{
    const int cols = Cols();
    const int rows = Rows();
    if (cols == 0 || m_fitting)
        return;
    // A call made while the columns are being resized returns at once.
    m_fitting = true;
    const QFontMetrics fm(font());
    // The cell's margins, its grid line and a pixel for the rounding of a laid-out text's width.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 3;
    // Only the longest texts of a column are measured: a column of thousands of rows costs what a screenful does.
    constexpr int kMeasured = 32;
    QVector<int> design(cols), words(cols), wants(cols);
    for (int c = 0; c < cols; ++c) {
        if (isColumnHidden(c))
            continue;
        // The design width is the one setColWidth gave, else the column's current width.
        design[c] = c < m_setWidths.size() && m_setWidths[c] > 0 ? TwipsToPixelsX(m_setWidths[c]) : columnWidth(c);
        // The widest header word plus margins is the narrowest width at which the header wraps
        // only between words; wants starts there and rises with the texts.
        words[c] = widestWord(m_model->text(0, c), fm) + margin;
        wants[c] = words[c];
        QVector<std::pair<qsizetype, int>> longest;
        for (int r = 1; r < rows; ++r) {
            const qsizetype length = m_model->textLength(r, c);
            if (length == 0)
                continue;
            // A min-heap of the kMeasured longest texts: its front is the shortest kept, which a
            // longer text replaces; a text of equal length does not.
            if (longest.size() < kMeasured) {
                longest.append({length, r});
                std::push_heap(longest.begin(), longest.end(), std::greater<>());
            } else if (length > longest.front().first) {
                std::pop_heap(longest.begin(), longest.end(), std::greater<>());
                longest.back() = {length, r};
                std::push_heap(longest.begin(), longest.end(), std::greater<>());
            }
        }
        for (const auto& [length, r] : longest)
            wants[c] = std::max(wants[c], fm.horizontalAdvance(m_model->textHead(r, c, 2000)) + margin);
    }
    // How much each column's wanted width exceeds its width, never below zero.
    const auto lacking = [](const QVector<int>& widths, const QVector<int>& wanted) {
        QVector<int> lack(widths.size());
        for (int c = 0; c < widths.size(); ++c)
            lack[c] = std::max(0, wanted[c] - widths[c]);
        return lack;
    };
    const int room = viewport()->width();
    // Every text whole where the room allows, and what is left to the columns narrower than the window set them;
    // otherwise the headers' words first, so that the headers keep the grid's font, and the texts share the rest.
    const QVector<int> widths = std::accumulate(wants.cbegin(), wants.cend(), 0) <= room
                                    ? ShareColumnWidths(wants, lacking(wants, design), room)
                                    : ShareColumnWidths(words, lacking(words, wants), room);
    for (int c = 0; c < cols; ++c)
        if (!isColumnHidden(c))
            setColumnWidth(c, widths[c]);
    // The headers at the grid's own font, wrapped between words.
    const int hMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int vMargin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    int header = 0;
    for (int c = 0; c < cols; ++c) {
        const QString text = m_model->text(0, c);
        if (isColumnHidden(c) || text.isEmpty())
            continue;
        // The same text width headerFont wraps into.
        const int width = columnWidth(c) - (showGrid() ? 1 : 0) - 2 * hMargin - 1;
        header = std::max(header, int(std::ceil(wrappedHeight(text, font(), width))) + 2 * vMargin + 2);
    }
    if (rows > 0)
        QTableView::setRowHeight(0, std::max(header, verticalHeader()->defaultSectionSize()));
    m_fitting = false;
    // wrapLastColumn listens for this to refit the rows.
    Q_EMIT ColumnsFitted();
}

void FlexGrid::setColumnsFollowTexts(bool on)
{
    m_followTexts = on;
    if (on)
        fitColumnsToTexts();
}

void FlexGrid::wrapLastColumn()
{
    // A second call would connect the signals twice, so it returns.
    if (m_lastColumnWraps)
        return;
    m_lastColumnWraps = true;
    connect(this, &FlexGrid::ColumnsFitted, this, &FlexGrid::fitRowsToLastColumn);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // Only a resize of the last column changes how its texts wrap.
        if (column == Cols() - 1)
            fitRowsToLastColumn();
    });
    // The last column takes the viewport's width left over, so it wraps whatever the other columns
    // leave.
    horizontalHeader()->setStretchLastSection(true);
    fitRowsToLastColumn();
}

void FlexGrid::fitRowsToLastColumn()
{
    // A text longer than the column's width wraps onto more lines.
    const int column = Cols() - 1;
    if (column < 0)
        return;
    const QFontMetrics fm(font());
    const int hMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int vMargin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this) + 1;
    const int width = std::max(columnWidth(column) - 2 * hMargin, 1);
    const int oneLine = verticalHeader()->defaultSectionSize();
    // Row 0, the header, keeps its height.
    for (int r = 1; r < Rows(); ++r) {
        const QString text = TextMatrix(r, column);
        const int height =
            text.isEmpty()
                ? oneLine
                : fm.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text).height() + 2 * vMargin;
        // Unlike growRowsToTexts this sets the height outright, shrinking rows too, never below
        // one line.
        verticalHeader()->resizeSection(r, std::max(oneLine, height));
    }
}

void FlexGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    // Widths that follow the texts follow the viewport's width as well.
    if (m_followTexts)
        fitColumnsToTexts();
}

void FlexGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        invalidateHeaderFont();
}

void FlexGrid::AddItem(const QString& text)
{
    setRows(Rows() + 1);
    // The text goes to column 0 of the new last row.
    setTextMatrix(Rows() - 1, 0, text);
}

void FlexGrid::Clear()
{
    // The grid keeps its rows, columns and widths.
    m_model->clear();
}

void FlexGrid::setRow(int row)
{
    // Sets only the cell setCellForeColor writes to; the current index does not move.
    m_row = row;
}

void FlexGrid::setCol(int col)
{
    m_col = col;
}

void FlexGrid::setCurrentCell(int row, int col)
{
    const QModelIndex i = m_model->index(row, col);
    if (!i.isValid()) {
        // A cell outside the grid leaves no current cell.
        selectionModel()->clearCurrentIndex();
        return;
    }
    setCurrentIndex(i);
}

void FlexGrid::setCellForeColor(const QColor& c)
{
    m_model->setForeground(m_row, m_col, c);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    return m_model->foreground(row, col);
}

void FlexGrid::setCellToolTip(int row, int col, const QString& text)
{
    m_model->setToolTip(row, col, text);
}

QFont FlexGrid::fontOfRow(int row) const
{
    return row == 0 ? headerFont() : font();
}

QSize FlexGrid::textArea(int row, int col) const
{
    const int hMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int grid = showGrid() ? 1 : 0;
    // The width less the grid line and both margins, the height less the grid line: the room the
    // item view gives a text.
    return QSize(columnWidth(col) - grid - 2 * hMargin, rowHeight(row) - grid);
}

bool FlexGrid::cellShowsWholeText(int row, int col) const
{
    if (!m_model->inRange(row, col) || isColumnHidden(col))
        return false;
    const QString text = m_model->text(row, col);
    // An empty cell counts as showing its whole text.
    if (text.isEmpty())
        return true;
    const QSize area = textArea(row, col);
    bool fits = true;
    const QFont font = fontOfRow(row);
    const qreal height = wrappedHeight(text, font, area.width(), &fits);
    // The item view draws a first line whatever the cell's height, and cuts the lines below it that do not fit.
    return fits && (height <= area.height() || height <= QFontMetricsF(font).height() * 1.5);
}

QString FlexGrid::cellToolTip(int row, int col) const
{
    const QString own = m_model->toolTip(row, col);
    if (!own.isEmpty())
        return own;
    // A tool tip set on the cell comes first; otherwise the text itself, only when the cell cuts
    // it.
    return cellShowsWholeText(row, col) ? QString() : m_model->text(row, col);
}

bool FlexGrid::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex i = indexAt(help->pos());
        const QString tip = i.isValid() ? cellToolTip(i.row(), i.column()) : QString();
        if (tip.isEmpty()) {
            // Hides a tip left over from another cell; the event is still taken, as true below
            // says.
            QToolTip::hideText();
            e->ignore();
        } else {
            // As rich text the tooltip wraps a long text instead of running off the screen.
            QToolTip::showText(help->globalPos(), QStringLiteral("<p>") + tip.toHtmlEscaped() + QStringLiteral("</p>"),
                               viewport(), visualRect(i));
        }
        return true;
    }
    return QTableView::viewportEvent(e);
}

QFont FlexGrid::headerFont() const
{
    if (m_headerFontValid)
        return m_headerFont;
    // One size for the whole header row, the largest at which every header fits: a row of mixed sizes reads badly.
    QFont f = font();
    // A font sized in pixels reports a point size of -1 and is used as it is.
    if (f.pointSizeF() > 0) {
        // The item view paints a cell one grid line smaller and keeps a margin on either side of its text; one
        // pixel more allows for the rounding of the text's width.
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        const int grid = showGrid() ? 1 : 0;
        const int height = rowHeight(0) - grid - 1;
        constexpr qreal kSmallest = 5;
        // size carries from column to column, so each header starts at the size the earlier ones
        // left and the result is the largest that fits all: 10 pt lowered to 9 for one header
        // starts the next at 9.
        qreal size = f.pointSizeF();
        for (int c = 0; c < Cols(); ++c) {
            const QString text = m_model->text(0, c);
            if (text.isEmpty() || isColumnHidden(c))
                continue;
            const int width = columnWidth(c) - grid - 2 * margin - 1;
            QFont candidate = f;
            candidate.setPointSizeF(size);
            // Steps of half a point down to 5 pt; a header that does not fit at 5 pt is drawn cut.
            while (size > kSmallest && !fitsWrapped(text, candidate, width, height)) {
                size = qMax(kSmallest, size - 0.5);
                candidate.setPointSizeF(size);
            }
        }
        f.setPointSizeF(size);
    }
    // Kept until the cache is marked stale.
    m_headerFont = f;
    m_headerFontValid = true;
    return f;
}

void FlexGrid::setSelectionByRow(bool byRow)
{
    setSelectionBehavior(byRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void FlexGrid::clickCell(int row, int col)
{
    // A click made by the program: the cell becomes current and Click is emitted as for the mouse.
    setCurrentCell(row, col);
    m_row = row;
    m_col = col;
    Q_EMIT Click();
}

void FlexGrid::doubleClickCell(int row, int col)
{
    setCurrentCell(row, col);
    m_row = row;
    m_col = col;
    Q_EMIT DblClick();
}

void FlexGrid::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter is taken here and never reaches the base view.
        Q_EMIT EnterPressed();
        return;
    }
    const int oldRow = m_row;
    const int oldCol = m_col;
    QTableView::keyPressEvent(e);
    // Moving with the keys is a click on the new cell.
    const QModelIndex i = currentIndex();
    // Comparing with the cell recorded before the key tells a real move from a key that left the
    // cell.
    if (i.isValid() && (i.row() != oldRow || i.column() != oldCol)) {
        m_row = i.row();
        m_col = i.column();
        Q_EMIT Click();
    }
}

} // namespace zarnel
