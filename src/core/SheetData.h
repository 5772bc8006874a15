#pragma once
// What a spreadsheet file, a CSV or pasted text holds, as plain cells: the reading adapters fill it, the
// scenario exchange interprets it. No library type leaks past this header.

#include <QString>
#include <QVector>
#include <optional>

namespace zarnel {

struct SheetCell {
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    QString text;
    bool merged = false; // part of a merged range (its first cell included)

    static SheetCell ofNumber(double v) { return {Number, v, {}, false}; }
    static SheetCell ofText(const QString& t) { return {t.isEmpty() ? Empty : Text, 0, t, false}; }
    bool isBlank() const { return kind == Empty || (kind == Text && text.trimmed().isEmpty()); }
};

// What a reader takes from a file from outside, whatever the file declares: the columns A..BL (cells right of
// them are skipped), at most a spreadsheet's 1 048 576 rows, and the non-blank rows an import could ever take
// (32 767 scenarios below a header row and a few title rows); it stops at the next non-blank row.
inline constexpr int kMaxSheetColumns = 64;
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetDataRows = 32767 + 64;
// The characters of a cell's text a reader keeps: no field of the exchange takes a longer text (it is refused by
// its length all the same), and a text shared by many cells is not copied into each of them whole.
inline constexpr int kMaxCellTextLength = 1024;

// Rows of the first sheet from row 1 on (index 0); rows may differ in length, a blank row may have no cells.
struct SheetData {
    QVector<QVector<SheetCell>> rows;
    bool truncated = false; // the reader stopped: the table has more non-blank rows than kMaxSheetDataRows
};

// A table read from a file, or the reason it cannot be read, for the user.
struct SheetRead {
    std::optional<SheetData> data;
    QString error;
};

} // namespace zarnel
