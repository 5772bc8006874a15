/*
 * Generates spreadsheet and CSV files for reader tests, streaming large contents in pieces so the
 * test process never holds a whole inflated sheet. Zip wraps a QuaZip archive: its add takes a
 * fill callback that is handed a write function, and each piece goes straight into the open entry.
 * writeWorkbook builds the fixed parts of a one-sheet workbook (content types, relationships,
 * workbook) and leaves the sheet rows and the optional shared strings to its caller.
 * declareSheetSize rewrites size fields in the finished archive, so it has to run after
 * writeWorkbook returns and the archive is closed. The CSV writers go through writeFile instead.
 */
#include "HostileTables.h"

#include <QFile>
#include <QtEndian>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <functional>

namespace testing {

namespace {

// Every generated XML part starts with this declaration: package parts, sheets, shared strings and
// the OpenDocument content.
const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the xmlns:r namespace and as the prefix of relationship Type values, e.g. kRel +
// "/worksheet".
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Writes a zip archive part by part; a part's content may come in pieces (a writer of many megabytes).
class Zip {
public:
    explicit Zip(const QString& path) : m_zip(path)
    {
        // A failure aborts the whole test process through qFatal, so a test never runs against a
        // fixture that was only partly written.
        if (!m_zip.open(QuaZip::mdCreate))
            qFatal("cannot create %s", qPrintable(path));
    }
    // Closing writes the archive's central directory, so the file is a complete zip only once the
    // Zip is destroyed.
    ~Zip() { m_zip.close(); }
    void add(const QString& name, const QByteArray& content)
    {
        // The whole-content form wraps the content in a fill that calls write exactly once.
        add(name, [&](const std::function<void(const QByteArray&)>& write) { write(content); });
    }
    // fill may call write any number of times, so at most one piece of the entry is held in memory
    // at a time.
    void add(const QString& name, const std::function<void(const std::function<void(const QByteArray&)>&)>& fill)
    {
        QuaZipFile file(&m_zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            qFatal("cannot add %s", qPrintable(name));
        fill([&](const QByteArray& piece) {
            // A short write aborts rather than leaving a truncated part inside the archive.
            if (file.write(piece) != piece.size())
                qFatal("cannot write %s", qPrintable(name));
        });
        file.close();
    }

private:
    QuaZip m_zip;
};

QByteArray inlineText(const QByteArray& ref, const QString& text)
{
    // Inline-string cells need no shared strings part. The text is HTML-escaped so that &, < or
    // quotes in it keep the XML well-formed.
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
}

QByteArray headerRow()
{
    return "<row r=\"1\">" + inlineText("A1", QStringLiteral("Классификационный номер")) +
           inlineText("B1", QStringLiteral("Частота, 1/год")) + inlineText("C1", QStringLiteral("Погибшие, чел.")) +
           "</row>";
}

QByteArray scenarioRow(int row)
{
    const QByteArray r = QByteArray::number(row);
    // Row r holds the number С(r-1), the frequency 1E-5 and r % 7 dead. For example, row 2 gives
    // С1, 1E-5, 2 and row 7 gives С6, 1E-5, 0. Data starts at row 2 because row 1 is the header.
    return "<row r=\"" + r + "\">" + inlineText("A" + r, QStringLiteral("С%1").arg(row - 1)) + "<c r=\"B" + r +
           "\"><v>1E-5</v></c><c r=\"C" + r + "\"><v>" + QByteArray::number(row % 7) + "</v></c></row>";
}

// A workbook of one sheet; sheet writes the content of <sheetData>, after is what follows it in the sheet.
void writeWorkbook(const QString& path, const std::function<void(const std::function<void(const QByteArray&)>&)>& rows,
                   const QByteArray& after = {}, const QByteArray& sharedStrings = {})
{
    Zip zip(path);
    // The Types element is left open so that the shared strings override can be appended; it is
    // closed when the part is added.
    QByteArray types =
        kXmlHead + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                   "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                   "officedocument.spreadsheetml.sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    QByteArray rels = kXmlHead +
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" +
                      kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // The shared strings part is declared, linked and added only when it is given. Otherwise the
    // sheet has to rely on inline strings.
    if (!sharedStrings.isEmpty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                 "officedocument.spreadsheetml.sharedStrings+xml\"/>";
        rels += "<Relationship Id=\"rId2\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    }
    zip.add(QStringLiteral("[Content_Types].xml"), types + "</Types>");
    zip.add(QStringLiteral("_rels/.rels"),
            kXmlHead +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" +
                kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    // The single sheet is linked through rId1, which matches the relationship written into rels
    // above.
    zip.add(QStringLiteral("xl/workbook.xml"), kXmlHead + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                                                   "\"><sheets><sheet name=\"Сценарии\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                   "</sheets></workbook>");
    zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    if (!sharedStrings.isEmpty())
        zip.add(QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
    // The sheet is added last and streamed: first the head up to <sheetData>, then the caller's
    // rows, then after and the closing tags.
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), [&](const std::function<void(const QByteArray&)>& write) {
        write(kXmlHead + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheetData>");
        rows(write);
        write("</sheetData>" + after + "</worksheet>");
    });
}

void writeFile(const QString& path, const std::function<void(QFile&)>& fill)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The QFile closes when f goes out of scope after fill returns.
    fill(f);
}

// Puts size as the sheet's uncompressed size into its local header and its entry of the central directory.
void declareSheetSize(const QString& path, quint32 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot patch %s", qPrintable(path));
    // The whole archive is read into memory, which works because these fixtures are small on disk.
    QByteArray zip = f.readAll();
    const QByteArray name = "xl/worksheets/sheet1.xml";
    const auto patch = [&](const QByteArray& signature, int nameAt, int sizeAt) {
        // Every occurrence of the signature is checked. Searching again from at + 4 skips the
        // signature just found, and only entries whose name starts at nameAt get size written
        // little-endian at sizeAt.
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, name.size()) == name)
                qToLittleEndian<quint32>(size, zip.data() + at + sizeAt);
    };
    // In a zip local file header the name starts at byte 30 and the uncompressed size sits at byte
    // 22.
    patch(QByteArray("PK\x03\x04", 4), 30, 22);
    // In a central directory entry the name starts at byte 46 and the uncompressed size sits at
    // byte 24.
    patch(QByteArray("PK\x01\x02", 4), 46, 24);
    f.seek(0);
    // Only 4-byte fields changed, so rewriting from the start over the same length leaves the file
    // size as it was.
    f.write(zip);
}

} // namespace

void writeFarCellWorkbook(const QString& path)
{
    writeWorkbook(path, [](const auto& write) {
        // XFD1048576 is the last column and last row the format allows, far away from the two real
        // rows.
        write(headerRow() + scenarioRow(2) + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
    });
}

void writeInflatingWorkbook(const QString& path, qint64 inflatedBytes, qint64 declaredBytes)
{
    writeWorkbook(path, [&](const auto& write) {
        write(headerRow() + scenarioRow(2));
        const QByteArray blanks(1 << 20, ' ');
        // Blanks are written in pieces of 1 MiB until at least inflatedBytes have been written.
        // For example, 3 MiB + 1 byte takes four pieces, and 0 writes none.
        for (qint64 done = 0; done < inflatedBytes; done += blanks.size())
            write(blanks);
    });
    // The default of -1 keeps the true sizes. Any other value is cut to 32 bits by quint32.
    if (declaredBytes >= 0)
        declareSheetSize(path, quint32(declaredBytes));
}

void writeLyingWorkbook(const QString& path)
{
    writeWorkbook(path, [](const auto& write) { write(headerRow() + scenarioRow(2)); });
    // The patch runs after writeWorkbook has closed the archive; the sheet's real content is only
    // the header and one row.
    declareSheetSize(path, 0xFFFFFF00u);
}

void writeManyPartsWorkbook(const QString& path, int parts)
{
    // The far-cell workbook has five parts: content types, package rels, workbook, workbook rels
    // and sheet. This is why parts - 5 empty entries are added, and none when parts is 5 or less.
    writeFarCellWorkbook(path);
    QuaZip zip(path);
    // mdAdd appends entries to the existing archive instead of replacing it.
    if (!zip.open(QuaZip::mdAdd))
        qFatal("cannot open %s", qPrintable(path));
    for (int i = 0; i < parts - 5; ++i) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/media/empty%1.bin").arg(i)));
        file.close();
    }
    zip.close();
}

void writeArrayFormulaWorkbook(const QString& path, const QString& range)
{
    writeWorkbook(path, [&](const auto& write) {
        // The anchor cell is the text before the colon, e.g. A3 for "A3:XFD1048576". A range
        // without a colon gives the whole string as the anchor.
        const QByteArray first = range.section(u':', 0, 0).toLatin1();
        write(headerRow() + scenarioRow(2) + "<row r=\"3\"><c r=\"" + first + "\"><f t=\"array\" ref=\"" +
              range.toLatin1() + "\">1</f><v>1</v></c></row>");
    });
}

void writeScenarioWorkbook(const QString& path, int rows)
{
    writeWorkbook(path, [&](const auto& write) {
        write(headerRow());
        QByteArray chunk;
        // Scenario rows run from 2 to rows + 1. They are buffered and flushed whenever the buffer
        // passes 1 MiB, and the final write sends the remainder, which may be empty.
        for (int r = 2; r <= rows + 1; ++r) {
            chunk += scenarioRow(r);
            if (chunk.size() > (1 << 20)) {
                write(chunk);
                chunk.clear();
            }
        }
        write(chunk);
    });
}

void writeWideWorkbook(const QString& path, int rows, int columns)
{
    // Shared string indices 0 and 1 are the two header texts, so the generated texts start at
    // index 2.
    QByteArray strings = kXmlHead + "<sst xmlns=\"" + kMain + "\"><si><t>Шифр</t></si><si><t>Частота</t></si>";
    int next = 2;
    // Unlike the other workbooks, this sheet is built whole in memory and written with a single
    // write.
    QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    for (int r = 2; r <= rows + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\"><v>1E-5</v></c>";
        for (int c = 2; c < columns; ++c) {
            // Columns from 26 get an "A" prefix, e.g. c = 2 gives C and c = 27 gives AB.
            sheet += "<c r=\"" + QByteArray(1, char('A' + c % 26)).prepend(c >= 26 ? "A" : "") + n + "\" t=\"s\"><v>" +
                     QByteArray::number(next) + "</v></c>";
            // Every text is distinct and padded on the left to 12 characters, e.g. index 2 becomes
            // "xxxxxxxxxxx2".
            strings += "<si><t>" + QByteArray::number(next++).rightJustified(12, 'x') + "</t></si>";
        }
        sheet += "</row>";
    }
    writeWorkbook(
        path, [&](const auto& write) { write(sheet); }, {}, strings + "</sst>");
}

void writeSharedTextWorkbook(const QString& path, int chars, int rows)
{
    // Index 2 is the single long text that every data row refers to. The header refers to indices
    // 0 and 1.
    const QByteArray strings = kXmlHead + "<sst xmlns=\"" + kMain +
                               "\"><si><t>Классификационный номер</t></si><si><t>Частота, 1/год</t></si>"
                               "<si><t>" +
                               QByteArray(chars, 'x') + "</t></si></sst>";
    writeWorkbook(
        path,
        [&](const auto& write) {
            write("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>");
            QByteArray chunk;
            for (int r = 2; r <= rows + 1; ++r) {
                const QByteArray n = QByteArray::number(r);
                // Each classification cell holds the shared index 2, so one string of chars
                // characters stands for all rows.
                chunk += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>2</v></c><c r=\"B" + n +
                         "\"><v>1E-5</v></c></row>";
                if (chunk.size() > (1 << 20)) {
                    write(chunk);
                    chunk.clear();
                }
            }
            write(chunk);
        },
        {}, strings);
}

void writeRepeatedCellsSheet(const QString& path, int rows, int columns)
{
    Zip zip(path);
    // The mimetype entry is added first, as OpenDocument packages expect.
    zip.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    zip.add(QStringLiteral("META-INF/manifest.xml"),
            kXmlHead + "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                       "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/"
                       "vnd.oasis.opendocument.spreadsheet\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
                       "manifest:media-type=\"text/xml\"/></manifest:manifest>");
    zip.add(QStringLiteral("content.xml"), [&](const std::function<void(const QByteArray&)>& write) {
        write(kXmlHead +
              "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\"><office:body>"
              "<office:spreadsheet><table:table table:name=\"Сценарии\"><table:table-row>"
              "<table:table-cell office:value-type=\"string\"><text:p>Шифр</text:p></table:table-cell>"
              "<table:table-cell office:value-type=\"string\"><text:p>Частота</text:p></table:table-cell>"
              "</table:table-row>");
        // The row is built once and reused. Each row is a single element that expands to columns
        // cells, so rows × columns cells come from a few bytes per row.
        const QByteArray row = "<table:table-row><table:table-cell table:number-columns-repeated=\"" +
                               QByteArray::number(columns) +
                               "\" office:value-type=\"float\" office:value=\"1\"/></table:table-row>";
        for (int r = 0; r < rows; ++r)
            write(row);
        write("</table:table></office:spreadsheet></office:body></office:document-content>");
    });
}

// Fields are separated by semicolons and encoded in UTF-8. Data rows are numbered from С1, carry r
// % 7 dead, and are buffered into writes of about 1 MiB.
void writeScenarioCsv(const QString& path, int rows)
{
    writeFile(path, [&](QFile& f) {
        f.write(QStringLiteral("Классификационный номер;Частота, 1/год;Погибшие, чел.\n").toUtf8());
        QByteArray chunk;
        for (int r = 1; r <= rows; ++r) {
            chunk += QStringLiteral("С%1;1E-5;%2\n").arg(r).arg(r % 7).toUtf8();
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    });
}

void writeWideCsv(const QString& path, int rows, int columns, int cellChars)
{
    writeFile(path, [&](QFile& f) {
        f.write(QStringLiteral("Классификационный номер;Частота, 1/год;Погибшие, чел.").toUtf8());
        // The extra header fields are named after their column index, starting at 3.
        for (int c = 3; c < columns; ++c)
            f.write(";Примечание " + QByteArray::number(c));
        f.write("\n");
        const QByteArray filler = ';' + QByteArray(cellChars, 'x');
        // Each data line is built whole before it is written, so one line takes about columns ×
        // (cellChars + 1) bytes.
        for (int r = 1; r <= rows; ++r) {
            QByteArray line = QStringLiteral("С%1;1E-5;1").arg(r).toUtf8();
            for (int c = 3; c < columns; ++c)
                line += filler;
            f.write(line + '\n');
        }
    });
}

} // namespace testing
