#pragma once
// CSV files and pasted text: the encoding (UTF-8 with or without BOM, UTF-16 with BOM, else Windows-1251) and the
// delimiter (';', ',' or tab) are detected; quoted fields may hold delimiters, doubled quotes and line breaks.

#include "core/SheetData.h"

#include <QByteArray>
#include <QChar>
#include <QStringList>
#include <QVector>
#include <optional>

namespace zarnel {

// UTF-16 when the bytes start with its BOM (little or big endian, as Excel's «Текст Юникод» writes it), UTF-8 (a
// BOM dropped) when they are valid UTF-8, otherwise Windows-1251. Nothing when they are in none of them: broken
// UTF-8 or UTF-16, control characters no text file holds, UTF-32.
std::optional<QString> DecodeCsvBytes(const QByteArray& bytes);

// The encodings DecodeCsvBytes reads, for the user: "UTF-8, UTF-16 (с BOM) или Windows-1251".
QString SupportedCsvEncodings();

// The delimiter of the text: the one of ';', tab and ',' that splits the first lines into the most equal
// number of fields (outside quotes), ';' first on a tie as Russian Excel writes it.
QChar DetectDelimiter(const QString& text);

// Splits text into rows of text cells; a trailing line end adds no row. Fields right of kMaxSheetColumns are
// skipped; reading stops as soon as the rows pass the caps of SheetData (marked truncated).
SheetData ParseDelimited(const QString& text, QChar delimiter);

// A text a spreadsheet would run as a formula or take for a number sign (=, +, -, @, a tab or a carriage return
// first) gets a leading apostrophe, and so does one that starts with an apostrophe: it is shown as text.
QString FormulaSafeText(const QString& text);
// The text FormulaSafeText was given: one leading apostrophe before such a character goes.
QString FormulaSafeTextReversed(const QString& text);

// Writes one field, quoted when it holds the delimiter, a quote or a line break.
QString QuoteField(const QString& field, QChar delimiter);

// A number as a field: the shortest text that reads back as the same Double, with a decimal comma.
QString CsvNumber(double v);

// Writes the rows as Russian Excel reads them (UTF-8 with BOM, ';', CR LF), each field quoted where needed, through
// a temporary file in the target's folder renamed over it when whole; false with the reason otherwise.
bool WriteCsvFile(const QString& path, const QVector<QStringList>& rows, QString* error);

} // namespace zarnel
