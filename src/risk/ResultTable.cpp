/*
 * Keeps each cell either as a plain string or as the tail of a shared list text, and every reader
 * (text, textView, sharedText, textLength) resolves the tail column the same way. Building goes
 * through setHeader, appendRow, setText or setSharedTail, and fitRowHeight. Equality and
 * CompactAtLeastColumn read only through text(), so a shared tail and an equal plain cell compare
 * alike.
 */
#include "risk/ResultTable.h"

#include <algorithm>

namespace zarnel {

int WantedRowHeight(qsizetype textLength)
{
    // The grid keeps row heights in 16 bits; longer lists than about 5900 characters get the tallest row.
    const qint64 wanted = (qint64(textLength) / 45 + 1) * 250;
    return int(std::min<qint64>(wanted, 32767));
}

QString ResultTable::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= Columns)
        return QString();
    const Row& r = m_rows[row];
    if (column == r.tailColumn)
        return r.tailOffset == 0 ? r.tail : r.tail.sliced(r.tailOffset);
    return r.cells[column];
}

QStringView ResultTable::textView(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= Columns)
        return {};
    const Row& r = m_rows[row];
    if (column == r.tailColumn)
        return QStringView(r.tail).sliced(r.tailOffset);
    return r.cells[column];
}

std::pair<QString, qsizetype> ResultTable::sharedText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= Columns)
        return {QString(), 0};
    const Row& r = m_rows[row];
    if (column == r.tailColumn)
        return {r.tail, r.tailOffset};
    return {r.cells[column], 0};
}

qsizetype ResultTable::textLength(int row, int column) const
{
    // Uses sharedText so the length is counted without copying a tail out of its shared text.
    const auto [text, from] = sharedText(row, column);
    return text.size() - from;
}

int ResultTable::rowHeight(int row) const
{
    if (row == 0)
        return headerHeight;
    // Negative rows and rows past the end answer 0, the grid's default.
    return row > 0 && row < m_rows.size() ? m_rows[row].height : 0;
}

void ResultTable::setHeader(const std::array<QString, Columns>& texts)
{
    // Row 0 always exists, because the table starts with two rows.
    m_rows[0].cells = texts;
}

int ResultTable::appendRow()
{
    m_rows.append(Row{});
    return int(m_rows.size()) - 1;
}

void ResultTable::setText(int row, int column, QString text)
{
    Row& r = m_rows[row];
    // Dropping the tail makes the plain cell visible again; otherwise text() would keep returning
    // the shared list.
    if (r.tailColumn == column) {
        r.tailColumn = -1;
        r.tail.clear();
    }
    r.cells[column] = std::move(text);
}

void ResultTable::setSharedTail(int row, int column, const QString& shared, qsizetype offset)
{
    Row& r = m_rows[row];
    r.cells[column].clear();
    r.tailColumn = column;
    r.tail = shared;
    // The clamp keeps the later sliced() inside the text, so an offset past the end gives an empty
    // cell.
    r.tailOffset = std::min(offset, shared.size());
}

void ResultTable::fitRowHeight(int row, qsizetype textLength)
{
    // Heights only grow, so a row fitted for several lists keeps the height of the longest.
    m_rows[row].height = std::max(m_rows[row].height, WantedRowHeight(textLength));
}

bool ResultTable::operator==(const ResultTable& other) const
{
    if (columnWidths != other.columnWidths || headerHeight != other.headerHeight || rowCount() != other.rowCount())
        return false;
    for (int r = 0; r < rowCount(); ++r) {
        if (rowHeight(r) != other.rowHeight(r))
            return false;
        for (int c = 0; c < Columns; ++c)
            if (text(r, c) != other.text(r, c))
                return false;
    }
    return true;
}

QVector<QString> CompactAtLeastColumn(const ResultTable& table, bool damage)
{
    constexpr int AtLeast = 3;
    QVector<QString> column(table.rowCount());
    // The rows of one value end with the row that carries its lists; the value stands in the group's first row.
    QVector<int> listRows;
    QVector<int> firstRows;
    int first = 1;
    // Example: lists in rows 2 and 5 give groups 1–2 and 3–5. Row 2 gets its column 1 text plus
    // the reference to row 3's column 0 value. Row 5, the last list row, gets its column 1 text
    // alone.
    for (int row = 1; row < table.rowCount(); ++row) {
        if (table.textLength(row, AtLeast) == 0)
            continue;
        listRows.append(row);
        firstRows.append(first);
        first = row + 1;
    }
    const QString reference = damage ? QStringLiteral(" и сценарии с g ≥ %1 (строки ниже)")
                                     : QStringLiteral(" и сценарии с n ≥ %1 (строки ниже)");
    for (qsizetype i = 0; i < listRows.size(); ++i) {
        QString text = table.text(listRows[i], 1);
        if (i + 1 < listRows.size())
            text += reference.arg(table.text(firstRows[i + 1], 0));
        column[listRows[i]] = text;
    }
    return column;
}

} // namespace zarnel
