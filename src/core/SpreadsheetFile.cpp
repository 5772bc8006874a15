#include "core/SpreadsheetFile.h"

#include "core/DelimitedText.h"
#include "core/Formats.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <ixion/address.hpp>
#include <ixion/cell.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>

namespace zarnel {

namespace {

const QString kNotATable = QStringLiteral(
    "Файл не является таблицей Excel (.xlsx), LibreOffice (.ods) или CSV (.csv).");
const QString kDamaged = QStringLiteral("Файл поврежден или не является таблицей Excel (.xlsx) или LibreOffice (.ods).");
const QString kProtected =
    QStringLiteral("Файл защищен паролем или сохранен в формате Excel 97-2003 (.xls). Снимите пароль или сохраните "
                   "таблицу в формате .xlsx и повторите импорт.");

// What a workbook may take, whatever its zip directory declares: the file, each part inflated, all parts inflated
// together, the number of parts, and the cells array formulas cover (the reader fills each of them).
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kMaxFileBytes = 32 * kMiB;
constexpr qint64 kMaxPartBytes = 32 * kMiB;
constexpr qint64 kMaxInflatedBytes = 64 * kMiB;
constexpr int kMaxParts = 10000;
constexpr qint64 kMaxArrayFormulaCells = 262144;

QString tooLarge()
{
    return QStringLiteral("Файл слишком велик: программа читает таблицы не больше %1 МБ (книгу — не больше %2 МБ "
                          "после распаковки, каждую ее часть — не больше %3 МБ). Сохраните в отдельном файле только "
                          "лист сценариев и повторите импорт.")
        .arg(kMaxFileBytes / kMiB)
        .arg(kMaxInflatedBytes / kMiB)
        .arg(kMaxPartBytes / kMiB);
}

QString notInSupportedEncoding()
{
    return QStringLiteral("Текст файла не в поддерживаемой кодировке. Сохраните таблицу в формате CSV в кодировке ") +
           SupportedCsvEncodings() + QStringLiteral(" и повторите импорт.");
}

enum class Format { Xlsx, Ods, Csv, Protected, Unknown };

using Parts = QVector<QPair<QString, QByteArray>>;

struct Unzipped {
    std::optional<Parts> parts; // nothing: no zip archive, or error says why it is refused
    QString error;
};

// Inflates every part, each read until its end (never trusting the sizes the directory declares) and refused as
// soon as a cap is passed.
Unzipped unzip(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    Parts parts;
    QSet<QString> names;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (parts.size() == kMaxParts || !zip.getCurrentFileInfo(&info) || names.contains(info.name))
            return {std::nullopt, kDamaged};
        names.insert(info.name);
        if (info.uncompressedSize > quint64(kMaxPartBytes))
            return {std::nullopt, tooLarge()};
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return {std::nullopt, kDamaged};
        QByteArray content;
        char chunk[65536];
        for (qint64 n; (n = file.read(chunk, sizeof chunk)) > 0;) {
            if (content.size() + n > kMaxPartBytes || total + content.size() + n > kMaxInflatedBytes)
                return {std::nullopt, tooLarge()};
            content.append(chunk, n);
        }
        file.close();
        if (file.getZipError() != 0 || quint64(content.size()) != info.uncompressedSize)
            return {std::nullopt, kDamaged};
        total += content.size();
        parts.append({info.name, content});
    }
    return {parts, {}};
}

const QByteArray* partNamed(const Parts& parts, const QString& name)
{
    for (const auto& [n, content] : parts)
        if (n == name)
            return &content;
    return nullptr;
}

bool startsWithUtf16Bom(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

Format detect(const QByteArray& bytes, const std::optional<Parts>& parts)
{
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Protected; // an OLE container: an encrypted OOXML workbook or an old .xls
    if (parts) {
        if (partNamed(*parts, QStringLiteral("xl/workbook.xml")))
            return Format::Xlsx;
        if (const QByteArray* mime = partNamed(*parts, QStringLiteral("mimetype"));
            mime && mime->startsWith("application/vnd.oasis.opendocument.spreadsheet")) {
            const QByteArray* manifest = partNamed(*parts, QStringLiteral("META-INF/manifest.xml"));
            return manifest && manifest->contains("encryption-data") ? Format::Protected : Format::Ods;
        }
        return Format::Unknown;
    }
    return Format::Csv;
}

// Relationship targets written as absolute part names (/xl/worksheets/sheet1.xml, as openpyxl does) become
// relative to the part that holds them, which is what the reader resolves.
QByteArray relativeTargets(const QString& relsName, const QByteArray& xml)
{
    // xl/_rels/workbook.xml.rels describes xl/workbook.xml: its targets are relative to "xl/".
    QString base = relsName.section(u'/', 0, -3);
    if (!base.isEmpty())
        base += u'/';
    QString text = QString::fromUtf8(xml);
    static const QRegularExpression absolute(QStringLiteral("Target=\"/([^\"]*)\""));
    QString out;
    qsizetype last = 0;
    for (auto it = absolute.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString target = m.captured(1);
        if (!base.isEmpty() && target.startsWith(base)) {
            target = target.mid(base.size());
        } else {
            for (int up = int(base.count(u'/')); up > 0; --up)
                target.prepend(QStringLiteral("../"));
        }
        out += text.mid(last, m.capturedStart() - last) + QStringLiteral("Target=\"") + target + u'"';
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out.toUtf8();
}

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// The elements <name ...>...</name> of xml, each given to edit with its start tag and its content; edit returns
// the replacement of the whole element, or nothing to keep it. Works on the bytes: a sheet part may be large.
QByteArray
editElements(const QByteArray& xml, const QByteArray& name,
             const std::function<std::optional<QByteArray>(QByteArrayView tag, QByteArrayView content)>& edit)
{
    const QByteArray open = '<' + name;
    const QByteArray close = "</" + name + '>';
    QByteArray out;
    qsizetype last = 0;
    for (qsizetype at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + 1)) {
        const qsizetype after = at + open.size();
        if (after >= xml.size() || !isNameEnd(xml[after]))
            continue; // a longer name
        const qsizetype tagEnd = xml.indexOf('>', after);
        if (tagEnd < 0)
            break;
        if (xml[tagEnd - 1] == '/')
            continue;
        const qsizetype end = xml.indexOf(close, tagEnd);
        if (end < 0)
            break;
        const QByteArrayView tag(xml.constData() + at, tagEnd + 1 - at);
        const QByteArrayView content(xml.constData() + tagEnd + 1, end - tagEnd - 1);
        if (const std::optional<QByteArray> replaced = edit(tag, content)) {
            if (out.isEmpty())
                out.reserve(xml.size());
            out.append(xml.constData() + last, at - last).append(*replaced);
            last = end + close.size();
        }
        at = end;
    }
    if (last == 0)
        return xml;
    return out.append(xml.constData() + last, xml.size() - last);
}

// Inline strings (t="inlineStr", as openpyxl writes every text) become entries of the shared strings, which is
// the only form the reader takes text cells in. <is> and <si> hold the same content.
bool sharedInlineStrings(Parts& parts)
{
    const QString sharedName = QStringLiteral("xl/sharedStrings.xml");
    QByteArray* shared = nullptr;
    for (auto& [name, content] : parts)
        if (name == sharedName)
            shared = &content;
    int next = shared ? int(shared->count("<si>") + shared->count("<si ")) : 0;
    QByteArray added;
    for (auto& [name, content] : parts) {
        if (!name.startsWith(QStringLiteral("xl/worksheets/")) || !content.contains("inlineStr"))
            continue;
        content =
            editElements(content, "c", [&](QByteArrayView tag, QByteArrayView inner) -> std::optional<QByteArray> {
                if (!tag.contains(QByteArrayView(" t=\"inlineStr\"")))
                    return std::nullopt;
                const qsizetype from = inner.indexOf(QByteArrayView("<is>"));
                const qsizetype to = inner.lastIndexOf(QByteArrayView("</is>"));
                if (from < 0 || to < from)
                    return std::nullopt;
                added += "<si>" + inner.sliced(from + 4, to - from - 4).toByteArray() + "</si>";
                QByteArray cell = tag.toByteArray();
                cell.replace(" t=\"inlineStr\"", " t=\"s\"");
                return cell + "<v>" + QByteArray::number(next++) + "</v></c>";
            });
    }
    if (added.isEmpty())
        return false;
    if (shared) {
        const qsizetype end = shared->lastIndexOf("</sst>");
        shared->insert(end < 0 ? shared->size() : end, added);
        return true;
    }
    parts.append({sharedName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://"
                              "schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                  added + "</sst>"});
    for (auto& [name, content] : parts) {
        if (name == QStringLiteral("xl/_rels/workbook.xml.rels"))
            content.replace("</Relationships>",
                            "<Relationship Id=\"rIdZarnelStrings\" Type=\"http://schemas.openxmlformats.org/"
                            "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                            "</Relationships>");
        else if (name == QStringLiteral("[Content_Types].xml"))
            content.replace("</Types>", "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                                        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>");
    }
    return true;
}

// The cells a range reference such as "A3:BZ1048576" covers; 1 for a single cell, 0 when it cannot be read.
qint64 cellsOf(QByteArrayView ref)
{
    static const QRegularExpression range(
        QStringLiteral("^\\$?([A-Z]{1,3})\\$?(\\d{1,7})(?::\\$?([A-Z]{1,3})\\$?(\\d{1,7}))?$"));
    const QRegularExpressionMatch m = range.match(QString::fromLatin1(ref));
    if (!m.hasMatch())
        return 0;
    const auto column = [](const QString& letters) {
        qint64 n = 0;
        for (const QChar ch : letters)
            n = n * 26 + (ch.unicode() - u'A' + 1);
        return n;
    };
    if (m.captured(3).isEmpty())
        return 1;
    const qint64 columns = std::abs(column(m.captured(3)) - column(m.captured(1))) + 1;
    const qint64 rows = std::abs(m.captured(4).toLongLong() - m.captured(2).toLongLong()) + 1;
    return columns * rows;
}

// The reader fills every cell an array formula covers: their area is capped like the inflated size.
bool arrayFormulasFit(const Parts& parts)
{
    static const QRegularExpression refAttribute(QStringLiteral("\\sref=\"([^\"]*)\""));
    qint64 cells = 0;
    for (const auto& [name, content] : parts) {
        if (!name.startsWith(QStringLiteral("xl/worksheets/")) || !content.contains("\"array\""))
            continue;
        for (qsizetype at = content.indexOf("<f"); at >= 0; at = content.indexOf("<f", at + 2)) {
            if (at + 2 >= content.size() || !isNameEnd(content[at + 2]))
                continue;
            const qsizetype end = content.indexOf('>', at);
            if (end < 0)
                break;
            const QByteArrayView tag(content.constData() + at, end - at);
            if (!tag.contains(QByteArrayView("t=\"array\"")))
                continue;
            const QRegularExpressionMatch m = refAttribute.match(QString::fromLatin1(tag));
            cells += m.hasMatch() ? cellsOf(QByteArrayView(m.captured(1).toLatin1())) : 1;
            if (cells > kMaxArrayFormulaCells)
                return false;
        }
    }
    return true;
}

// Rewrites the values of attribute name="..." in xml; replace returns nothing to keep one.
QByteArray editAttribute(const QByteArray& xml, const QByteArray& name,
                         const std::function<std::optional<QByteArray>(QByteArrayView value)>& replace)
{
    const QByteArray needle = ' ' + name + "=\"";
    QByteArray out;
    qsizetype last = 0;
    for (qsizetype at = xml.indexOf(needle); at >= 0; at = xml.indexOf(needle, at + 1)) {
        const qsizetype from = at + needle.size();
        const qsizetype to = xml.indexOf('"', from);
        if (to < 0)
            break;
        if (const auto value = replace(QByteArrayView(xml.constData() + from, to - from))) {
            if (out.isEmpty())
                out.reserve(xml.size());
            out.append(xml.constData() + last, from - last).append(*value);
            last = to;
        }
        at = to;
    }
    if (last == 0)
        return xml;
    return out.append(xml.constData() + last, xml.size() - last);
}

// An OpenDocument sheet as the reader should see it: a run of repeated cells is filled cell by cell, so no run goes
// past the columns read (the cells after it stay right of them); date and time cells become their text as shown,
// which the import refuses in a number column by what the user sees.
void boundedContent(Parts& parts)
{
    for (auto& [name, content] : parts) {
        if (name != QStringLiteral("content.xml"))
            continue;
        content =
            editAttribute(content, "table:number-columns-repeated", [](QByteArrayView v) -> std::optional<QByteArray> {
                bool ok = false;
                const qint64 n = v.toByteArray().toLongLong(&ok);
                if (ok && n <= kMaxSheetColumns)
                    return std::nullopt;
                return QByteArray::number(kMaxSheetColumns);
            });
        content = editAttribute(content, "office:value-type", [](QByteArrayView v) -> std::optional<QByteArray> {
            if (v == QByteArrayView("date") || v == QByteArrayView("time"))
                return QByteArray("string");
            return std::nullopt;
        });
    }
}

// The parts in a new archive of the reader's liking: stored, sizes exact, nothing but what was inflated and checked.
std::optional<QByteArray> repacked(const Parts& parts)
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return std::nullopt;
    for (const auto& [name, content] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0 /* stored */) ||
            file.write(content) != content.size())
            return std::nullopt;
        file.close();
    }
    zip.close();
    if (zip.getZipError() != 0)
        return std::nullopt;
    return out;
}

// The reader turns decimal texts into Doubles only to within an ulp ("2.5e-06" can come back a hair above).
// Spreadsheets keep 15 significant digits: a value one ulp from a 15-digit decimal is that decimal.
double decimalValue(double v)
{
    if (!std::isfinite(v) || v == 0)
        return v;
    const double d = std::strtod(QByteArray::number(v, 'g', 15).constData(), nullptr);
    return std::fabs(d - v) <= std::fabs(std::nextafter(v, 0.0) - v) ? d : v;
}

// What a number format shows: a date, a time of day, both, or a plain number.
struct DateFormat {
    bool date = false;
    bool time = false;
};

// The letters of a format code outside quoted text, escapes and [colour] or [$-locale] brackets; [h], [mm], [ss]
// (elapsed time) are a time.
DateFormat dateFormatOfCode(std::string_view code)
{
    bool day = false;
    bool month = false;
    bool time = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            i = code.find('"', i + 1);
            if (i == std::string_view::npos)
                break;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const size_t end = code.find(']', i);
            const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
            time = time || (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos);
            if (end == std::string_view::npos)
                break;
            i = end;
        } else {
            switch (c) {
            case 'd':
            case 'D':
            case 'y':
            case 'Y':
                day = true;
                break;
            case 'm':
            case 'M':
                month = true;
                break;
            case 'h':
            case 'H':
            case 's':
            case 'S':
                time = true;
                break;
            case 'A':
            case 'a': // AM/PM, A/P
                time = time || code.substr(i, 5) == "AM/PM" || code.substr(i, 3) == "A/P" ||
                       code.substr(i, 5) == "am/pm" || code.substr(i, 3) == "a/p";
                break;
            default:
                break;
            }
        }
    }
    // m is minutes beside hours or seconds, else a month.
    return {day || (month && !time), time};
}

DateFormat dateFormatOf(const orcus::spreadsheet::document& doc, const orcus::spreadsheet::sheet& sheet, int row,
                        int col)
{
    const orcus::spreadsheet::styles& styles = doc.get_styles();
    const orcus::spreadsheet::cell_format_t* cell = styles.get_cell_format(sheet.get_cell_format(row, col));
    if (!cell)
        return {};
    const size_t id = cell->number_format; // the file's numFmtId
    // The built-in formats of the OOXML standard: dates, times, both, and the dates of the East Asian locales.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return {true, false};
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return {false, true};
    if (id == 22)
        return {true, true};
    for (size_t i = 0; i < styles.get_number_format_count(); ++i) {
        const orcus::spreadsheet::number_format_t* format = styles.get_number_format(i);
        if (format && format->identifier == id)
            return dateFormatOfCode(format->format_string);
    }
    return {};
}

// A date or time cell as a spreadsheet shows it in Russia: 01.01.2024, 12:30:00 (serial days since 1899-12-30,
// with the 1900 leap day that never was).
QString dateText(double serial, DateFormat format)
{
    if (!(serial >= 0 && serial < 2958466))
        return PlainNumber(serial);
    const qint64 days = qint64(std::floor(serial));
    const QDate date = days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addMSecs(int(std::llround((serial - double(days)) * 86400000.0) % 86400000));
    QStringList parts;
    if (format.date)
        parts << (days == 60 ? QStringLiteral("29.02.1900") : date.toString(QStringLiteral("dd.MM.yyyy")));
    if (format.time)
        parts << time.toString(QStringLiteral("HH:mm:ss"));
    return parts.join(u' ');
}

// At most kMaxCellTextLength characters of a text (4 bytes of UTF-8 at most each).
QString keptText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.substr(0, size_t(4) * kMaxCellTextLength)).left(kMaxCellTextLength);
}

class SheetReader {
public:
    SheetReader(const orcus::spreadsheet::document& doc, orcus::spreadsheet::sheet_t index)
        : m_doc(doc), m_sheet(*doc.get_sheet(index)), m_cx(doc.get_model_context()), m_index(index)
    {
    }

    // Only the rows that hold a cell in the columns read are looked at: the halves of an empty range are never
    // visited, whatever extent the sheet claims.
    SheetData read()
    {
        const ixion::abs_range_t range = m_sheet.get_data_range();
        if (!range.valid())
            return m_data;
        m_columns = std::min(int(range.last.column) + 1, kMaxSheetColumns);
        visit(0, std::min(int(range.last.row), kMaxSheetRows - 1));
        return m_data;
    }

private:
    qint64 cellsIn(int first, int last) const
    {
        const ixion::abs_range_t r(m_index, first, 0, last - first + 1, m_columns);
        const ixion::values_t empty(ixion::value_empty);
        return qint64(last - first + 1) * m_columns - qint64(m_cx.count_range(r, empty));
    }

    void visit(int first, int last)
    {
        if (m_data.truncated || cellsIn(first, last) == 0)
            return;
        if (first == last) {
            readRow(first);
            return;
        }
        const int middle = first + (last - first) / 2;
        visit(first, middle);
        visit(middle + 1, last);
    }

    void readRow(int row)
    {
        QVector<SheetCell> cells(m_columns);
        int used = 0;
        for (int col = 0; col < m_columns; ++col) {
            SheetCell& cell = cells[col];
            // A formula without a cached result reads as empty.
            try {
                cell = cellAt(row, col);
            } catch (const std::exception&) {
            }
            const orcus::spreadsheet::range_t merged = m_sheet.get_merge_cell_range(row, col);
            cell.merged = merged.first.row != merged.last.row || merged.first.column != merged.last.column;
            if (cell.kind != SheetCell::Empty || cell.merged)
                used = col + 1;
        }
        cells.resize(used);
        if (std::all_of(cells.begin(), cells.end(), [](const SheetCell& c) { return c.isBlank(); }))
            return;
        if (++m_kept > kMaxSheetDataRows) {
            m_data.truncated = true;
            return;
        }
        m_data.rows.resize(row + 1);
        m_data.rows[row] = cells;
    }

    SheetCell number(double v, int row, int col) const
    {
        const DateFormat format = dateFormatOf(m_doc, m_sheet, row, col);
        if (format.date || format.time)
            return SheetCell::ofText(dateText(v, format));
        return SheetCell::ofNumber(decimalValue(v));
    }

    SheetCell cellAt(int row, int col)
    {
        const ixion::abs_address_t a(m_index, row, col);
        switch (m_cx.get_celltype(a)) {
        case ixion::celltype_t::numeric:
            return number(m_cx.get_numeric_value(a), row, col);
        case ixion::celltype_t::string:
            return SheetCell::ofText(keptText(m_cx.get_string_value(a)));
        case ixion::celltype_t::boolean:
            return SheetCell::ofText(m_cx.get_numeric_value(a) != 0 ? QStringLiteral("ИСТИНА")
                                                                    : QStringLiteral("ЛОЖЬ"));
        case ixion::celltype_t::formula: {
            const ixion::formula_cell* f = m_cx.get_formula_cell(a);
            if (!f)
                return {};
            const ixion::formula_result r = f->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
            if (r.get_type() == ixion::formula_result::result_type::value)
                return number(r.get_value(), row, col);
            if (r.get_type() == ixion::formula_result::result_type::string)
                return SheetCell::ofText(keptText(r.get_string()));
            return SheetCell::ofText(QStringLiteral("#ОШИБКА"));
        }
        default:
            return {};
        }
    }

    const orcus::spreadsheet::document& m_doc;
    const orcus::spreadsheet::sheet& m_sheet;
    const ixion::model_context& m_cx;
    const orcus::spreadsheet::sheet_t m_index;
    int m_columns = 0;
    int m_kept = 0; // non-blank rows
    SheetData m_data;
};

SheetRead readWorkbook(QByteArray bytes, Format format, const QString& sheet)
{
    orcus::spreadsheet::document doc{orcus::spreadsheet::range_size_t{kMaxSheetRows, 16384}};
    orcus::spreadsheet::import_factory factory(doc);
    try {
        std::unique_ptr<orcus::iface::import_filter> filter;
        if (format == Format::Xlsx)
            filter = std::make_unique<orcus::orcus_xlsx>(&factory);
        else
            filter = std::make_unique<orcus::orcus_ods>(&factory);
        filter->read_stream(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception&) {
        return {std::nullopt, kDamaged};
    }
    bytes = QByteArray(); // the document holds what was read
    if (!sheet.isEmpty()) {
        const QByteArray name = sheet.toUtf8();
        const auto index = doc.get_sheet_index(std::string_view(name.constData(), size_t(name.size())));
        if (index < 0)
            return {std::nullopt, QStringLiteral("В книге нет листа ") + sheet + u'.'};
        return {SheetReader(doc, index).read(), {}};
    }
    for (size_t i = 0; i < doc.get_sheet_count(); ++i) {
        SheetData data = SheetReader(doc, orcus::spreadsheet::sheet_t(i)).read();
        if (!data.rows.isEmpty() || data.truncated)
            return {data, {}};
    }
    return {SheetData{}, {}};
}

// Reverses the CSV export's protection of texts a spreadsheet would take for a formula: "'=1+2" is "=1+2".
void unprotectFormulaTexts(SheetData& data)
{
    for (QVector<SheetCell>& row : data.rows)
        for (SheetCell& cell : row)
            if (cell.kind == SheetCell::Text)
                cell.text = FormulaSafeTextReversed(cell.text);
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

SheetRead ReadSpreadsheetFile(const QString& path, const QString& sheet)
{
    // Only a regular file: a device (/dev/zero), a pipe or a folder never ends or never opens.
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, QStringLiteral("Файл «%1» не найден.").arg(shownPath(path))};
    if (!info.isFile())
        return {std::nullopt, QStringLiteral("«%1» — не файл (папка или устройство): импортируются только файлы "
                                             "таблиц.")
                                  .arg(shownPath(path))};
    if (info.size() > kMaxFileBytes)
        return {std::nullopt, tooLarge()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Не удалось открыть файл «%1»: нет права чтения или файл занят другой "
                                             "программой.")
                                  .arg(shownPath(path))};
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    file.close();
    if (bytes.size() > kMaxFileBytes)
        return {std::nullopt, tooLarge()};
    if (bytes.isEmpty())
        return {std::nullopt, QStringLiteral("Файл пуст.")};

    Unzipped zip = bytes.startsWith("PK") ? unzip(bytes) : Unzipped{};
    if (!zip.error.isEmpty())
        return {std::nullopt, zip.error};
    const QString suffix = info.suffix().toLower();
    const Format format = detect(bytes, zip.parts);
    if (format == Format::Protected)
        return {std::nullopt, kProtected};
    if (format == Format::Unknown)
        return {std::nullopt, kNotATable};
    if (format == Format::Csv) {
        // A NUL byte means a binary file, unless it is UTF-16 text; a .csv full of them is text in another encoding.
        if (!startsWithUtf16Bom(bytes) && bytes.contains('\0'))
            return {std::nullopt, suffix == u"csv" || suffix == u"txt" ? notInSupportedEncoding() : kNotATable};
        if (suffix == u"xlsx" || suffix == u"ods" || suffix == u"xls")
            return {std::nullopt, kNotATable};
        const std::optional<QString> text = DecodeCsvBytes(bytes);
        bytes.clear();
        if (!text)
            return {std::nullopt, notInSupportedEncoding()};
        SheetData data = ParseDelimited(*text, DetectDelimiter(*text));
        unprotectFormulaTexts(data);
        return {data, {}};
    }
    bytes.clear();
    Parts& parts = *zip.parts;
    if (format == Format::Xlsx) {
        if (!arrayFormulasFit(parts))
            return {std::nullopt, QStringLiteral("Формулы массива в книге охватывают больше %1 ячеек: такую книгу "
                                                 "программа не читает. Замените их значениями и повторите импорт.")
                                      .arg(kMaxArrayFormulaCells)};
        for (auto& [name, content] : parts)
            if (name.endsWith(QStringLiteral(".rels")) && content.contains("Target=\"/"))
                content = relativeTargets(name, content);
        sharedInlineStrings(parts);
    } else {
        boundedContent(parts);
    }
    std::optional<QByteArray> archive = repacked(parts);
    zip.parts.reset();
    if (!archive)
        return {std::nullopt, kDamaged};
    return readWorkbook(std::move(*archive), format, sheet);
}

} // namespace zarnel
