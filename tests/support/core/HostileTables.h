#pragma once
// Table files made to hurt a reader, written as they are needed (none is committed): each is small on disk, many
// are large or long once read. The tests write small ones, the import benchmark the full sizes.

#include <QString>

namespace testing {

// A workbook with the exchange's header, one scenario row and one number cell at XFD1048576.
void writeFarCellWorkbook(const QString& path);
// A workbook whose sheet inflates to inflatedBytes: the header, one scenario row, then blanks. With declaredBytes
// the zip directory claims that size instead of the true one.
void writeInflatingWorkbook(const QString& path, qint64 inflatedBytes, qint64 declaredBytes = -1);
// A workbook whose sheet claims in the zip directory to inflate to almost 4 GiB but holds a few bytes.
void writeLyingWorkbook(const QString& path);
// A workbook of parts parts: the workbook's own and empty ones.
void writeManyPartsWorkbook(const QString& path, int parts);
// A workbook with the header, one scenario row and an array formula over range ("A3:XFD1048576").
void writeArrayFormulaWorkbook(const QString& path, const QString& range);
// A workbook of the header and rows scenario rows (numbers as the exchange writes them).
void writeScenarioWorkbook(const QString& path, int rows);
// A workbook of the header and rows scenario rows, each with columns - 2 more cells of distinct shared texts.
void writeWideWorkbook(const QString& path, int rows, int columns);
// A workbook whose classification-number cells all refer to one shared text of chars characters.
void writeSharedTextWorkbook(const QString& path, int chars, int rows);
// An OpenDocument sheet: the header, then rows rows that each repeat a number cell over columns columns.
void writeRepeatedCellsSheet(const QString& path, int rows, int columns);
// A CSV of the exchange's header and rows scenario rows.
void writeScenarioCsv(const QString& path, int rows);
// A CSV of the exchange's header and rows scenario rows, each with columns - 3 more fields of cellChars letters.
void writeWideCsv(const QString& path, int rows, int columns, int cellChars);

} // namespace testing
