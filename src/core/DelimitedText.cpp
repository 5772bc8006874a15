/*
 * Turns CSV bytes into text, text into rows of cells, and rows back into a CSV file.
 * DecodeCsvBytes chooses the encoding: first a BOM, then strict UTF-8, and last a Windows-1251
 * fallback. That fallback is allowed only when looksLikeUtf8 says no and every byte passes
 * windows1251Text. DetectDelimiter scores each candidate with fieldCounts over the first 20 lines.
 * ParseDelimited then reads the text with that delimiter into a SheetData, keeping to the column,
 * cell-length and row caps. On the way out, QuoteField and CsvNumber shape single fields, and
 * WriteCsvFile joins them with ';' and CR LF and saves through QSaveFile.
 */
#include "core/DelimitedText.h"

#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace zarnel {

namespace {

// Windows-1251, bytes 0x80..0xFF; 0x98 is unassigned.
constexpr std::array<char16_t, 128> kCp1251High{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C,
    0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A,
    0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9,
    0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// Bytes below 0x80 keep their code point; each higher byte indexes the table at b - 0x80, so 0xC0
// reads entry 64, the first after the marked row.
QString decodeCp1251(QByteArrayView bytes)
{
    QString s;
    // Every byte yields exactly one UTF-16 unit, because each table entry is a single char16_t.
    s.reserve(bytes.size());
    for (const char ch : bytes) {
        // The cast matters where char is signed: 0xC0 would otherwise be negative, pass the < 0x80
        // test and never reach the table.
        const auto b = static_cast<unsigned char>(ch);
        s += b < 0x80 ? QChar(b) : QChar(kCp1251High[b - 0x80]);
    }
    return s;
}

// A byte a Windows-1251 text may hold: no control character but tab and line ends, no unassigned 0x98.
bool windows1251Text(unsigned char b)
{
    // DEL is refused along with the other control characters; every byte from 0x80 up, except
    // 0x98, passes.
    return (b >= 0x20 && b != 0x7F && b != 0x98) || b == '\t' || b == '\n' || b == '\r';
}

// More well-formed multi-byte UTF-8 sequences than bytes that fit none: a UTF-8 text with a few broken bytes.
// Windows-1251 Russian text has its letters at 0xC0..0xFF, mostly followed by another letter, which no UTF-8
// sequence allows.
bool looksLikeUtf8(QByteArrayView b)
{
    qsizetype good = 0;
    qsizetype bad = 0;
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        // follow is how many continuation bytes the lead byte announces. Bare continuation bytes
        // 0x80..0xBF, 0xC0, 0xC1 and 0xF5..0xFF get -1 and count as bad. Example: the pair 0xE0
        // 0xE1 announces two followers, but 0xE1 & 0xC0 is 0xC0, not 0x80, so it is bad.
        const int follow = c < 0x80                 ? 0
                           : c >= 0xC2 && c <= 0xDF ? 1
                           : c >= 0xE0 && c <= 0xEF ? 2
                           : c >= 0xF0 && c <= 0xF4 ? 3
                                                    : -1;
        if (follow == 0) {
            ++i;
            continue;
        }
        // The last announced byte must lie inside the view, so a sequence cut off at the end of
        // the data counts as bad.
        bool wellFormed = follow > 0 && i + follow < b.size();
        for (int k = 1; wellFormed && k <= follow; ++k)
            wellFormed = (static_cast<unsigned char>(b[i + k]) & 0xC0) == 0x80;
        if (wellFormed) {
            ++good;
            i += follow + 1;
        } else {
            ++bad;
            // Only the lead byte is skipped, so the bytes after it are examined again as possible
            // leads.
            ++i;
        }
    }
    // A tie, including none of either, counts as UTF-8.
    return good >= bad;
}

// Fields per line of the first lines, quotes respected.
QVector<int> fieldCounts(const QString& text, QChar delimiter, int maxLines)
{
    QVector<int> counts;
    int fields = 1;
    bool quoted = false;
    // Each '"' flips the quoted state, so a doubled quote inside a quoted field flips twice and
    // leaves it unchanged. A '\r' is ordinary content here, so CR LF lines still end at their
    // '\n'.
    for (qsizetype i = 0; i < text.size() && counts.size() < maxLines; ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == delimiter)
            ++fields;
        else if (!quoted && c == u'\n') {
            counts.append(fields);
            fields = 1;
        }
    }
    // A last line without a line end is counted too; an empty text gives an empty vector. Example:
    // "a;b\nc;d" with ';' gives {2, 2}.
    if (counts.size() < maxLines && !text.endsWith(u'\n') && !text.isEmpty())
        counts.append(fields);
    return counts;
}

} // namespace

std::optional<QString> DecodeCsvBytes(const QByteArray& bytes)
{
    // UTF-32 starts like UTF-16 LE: it is told first, and refused.
    if (bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return std::nullopt;
    // UTF-16 is taken only with a BOM: the first two bytes choose little or big endian and are
    // then dropped.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto utf16 = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                    QStringDecoder::Flag::Stateless);
        QString text = utf16(QByteArrayView(bytes).sliced(2));
        // An odd byte count cannot be whole UTF-16 units, and a NUL character is refused as no
        // text file holds one.
        if (utf16.hasError() || bytes.size() % 2 != 0 || text.contains(QChar(0)))
            return std::nullopt;
        return text;
    }
    // A UTF-8 BOM is cut off before decoding; the later checks look at the body without it.
    const QByteArrayView body =
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    // Valid UTF-8 wins, with or without BOM, unless it decodes to a NUL character.
    if (!utf8.hasError())
        return text.contains(QChar(0)) ? std::nullopt : std::optional<QString>(text);
    // A BOM or a majority of well-formed sequences says UTF-8: its broken bytes are no Windows-1251 text.
    if (bytes.startsWith("\xEF\xBB\xBF") || looksLikeUtf8(body))
        return std::nullopt;
    // A single control byte other than tab, CR or LF, or a 0x98 byte, refuses the whole input.
    if (std::any_of(body.begin(), body.end(), [](char ch) { return !windows1251Text(static_cast<unsigned char>(ch)); }))
        return std::nullopt;
    return decodeCp1251(body);
}

QString SupportedCsvEncodings()
{
    return QStringLiteral("UTF-8, UTF-16 (с BOM) или Windows-1251");
}

QChar DetectDelimiter(const QString& text)
{
    // ';' is returned when no candidate splits the first line into at least two fields, for
    // example a one-column text.
    QChar best = u';';
    int bestScore = -1;
    // The order ';', tab, ',' combined with the strict > below keeps the earlier candidate on an
    // equal score.
    for (const QChar d : {QChar(u';'), QChar(u'\t'), QChar(u',')}) {
        const QVector<int> counts = fieldCounts(text, d, 20);
        if (counts.isEmpty() || counts.first() < 2)
            continue;
        // Lines that agree with the first one, then the number of fields.
        int agreeing = 0;
        for (const int n : counts)
            agreeing += n == counts.first() ? 1 : 0;
        // Agreement outweighs the field count as long as the first line has fewer than 1000
        // fields. Example: 20 lines of "a;b,c,d" give ';' 20 * 1000 + 2 = 20002 and ',' 20 * 1000
        // + 3 = 20003, so ',' wins.
        const int score = agreeing * 1000 + counts.first();
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

SheetData ParseDelimited(const QString& text, QChar delimiter)
{
    SheetData data;
    QVector<SheetCell> row;
    QString field;
    bool fieldStarted = false; // also for a skipped field, whose characters are not kept
    bool quoted = false;
    // Tells whether the current line holds anything, so that a line end at the very end of the
    // text adds no empty row after the loop.
    bool lineHasContent = false;
    int kept = 0; // non-blank rows
    // Fields right of the columns read are skipped, not gathered; a field's text past the kept length too.
    const auto keepsField = [&] { return row.size() < kMaxSheetColumns; };
    const auto gathering = [&] { return keepsField() && field.size() < kMaxCellTextLength; };
    // Past the column cap the field is dropped, but it is still cleared and ended so that the next
    // delimiter starts fresh.
    const auto endField = [&] {
        if (keepsField())
            row.append(SheetCell::ofText(field));
        field.clear();
        fieldStarted = false;
    };
    // False when the caps are reached: the rest of the text is not read.
    const auto endRow = [&] {
        // A blank row is stored as an empty vector and does not count toward kMaxSheetDataRows, so
        // blank lines keep their place without using up the cap. The row that passes the cap is
        // not stored.
        const bool blank = std::all_of(row.begin(), row.end(), [](const SheetCell& c) { return c.isBlank(); });
        if (!blank && ++kept > kMaxSheetDataRows) {
            data.truncated = true;
            return false;
        }
        data.rows.append(blank ? QVector<SheetCell>() : row);
        row.clear();
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is one literal quote, and i skips its second
                // half.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    if (gathering())
                        field += u'"';
                    ++i;
                } else {
                    // After the closing quote the field stays started, so any text before the next
                    // delimiter is appended unquoted: "ab"c gives abc.
                    quoted = false;
                }
            } else if (gathering()) {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; in a"b it is kept as a plain
        // character. Line breaks inside quotes never reach the branches below.
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            lineHasContent = true;
        } else if (c == delimiter) {
            endField();
            lineHasContent = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF is consumed as one line end, and a lone CR also ends a line.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endField();
            if (!endRow())
                return data;
            lineHasContent = false;
            // kMaxSheetRows counts blank rows too; the result is marked truncated only when text
            // remains after this line end.
            if (data.rows.size() == kMaxSheetRows && i + 1 < text.size()) {
                data.truncated = true;
                return data;
            }
        } else {
            if (gathering())
                field += c;
            fieldStarted = true;
            lineHasContent = true;
        }
    }
    // The last line without a line end is flushed here; the cap result no longer matters because
    // nothing follows.
    if (lineHasContent || fieldStarted) {
        endField();
        endRow();
    }
    return data;
}

namespace {

bool formulaStart(QChar c)
{
    // The apostrophe is in the set, so a text already starting with one gets a second, and the
    // reversal stays one-to-one.
    return QStringView(u"=+-@\t\r'").contains(c);
}

} // namespace

QString FormulaSafeText(const QString& text)
{
    // Example: "=1+2" becomes "'=1+2" and "'x" becomes "''x".
    return !text.isEmpty() && formulaStart(text[0]) ? u'\'' + text : text;
}

QString FormulaSafeTextReversed(const QString& text)
{
    // Example: "''x" becomes "'x", while "'abc" stays as it is because 'a' is not a formula start.
    return text.size() > 1 && text[0] == u'\'' && formulaStart(text[1]) ? text.mid(1) : text;
}

QString QuoteField(const QString& field, QChar delimiter)
{
    // A field with no delimiter, quote or line break goes out as it is.
    if (!field.contains(delimiter) && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString q = field;
    // Inner quotes are doubled before wrapping: a"b becomes "a""b".
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString CsvNumber(double v)
{
    // The C locale gives no group separators and a '.' point, which is then swapped for a comma:
    // 2.5 becomes "2,5".
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest).replace(u'.', u',');
}

bool WriteCsvFile(const QString& path, const QVector<QStringList>& rows, QString* error)
{
    const QChar d = u';';
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row)
            fields << QuoteField(field, d);
        // Each field is quoted for ';', and every row, the last included, ends with CR LF.
        text += fields.join(d) + QStringLiteral("\r\n");
    }
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QSaveFile file(path);
    // A short write counts as failure. Only commit replaces the target; an uncommitted QSaveFile
    // leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zarnel
