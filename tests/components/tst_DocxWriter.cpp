/*
 * Checks DocxWriter by scripting it as the report and chart export do, reading the package back
 * with DocxReader and comparing paragraphs, tables, borders, column grids and pictures.
 * Data-driven tests pair a _data slot with a slot of the same name, and formatting runs stored
 * Script lambdas on a fresh writer. Save tests write into temporary folders and check the error
 * text, the folder listing and the file modes. They also check that a failed write leaves an
 * existing file untouched. Two tests print the document through LibreOffice and inspect the PDF
 * with poppler's tools; they skip when those programs are not on PATH.
 */
#include "components/DocxWriter.h"
#include "gui/DocxReader.h"
#include "gui/Helpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using Script = std::function<void(DocxWriter&)>;
// Both declarations let a Script and a weight vector be QTest data columns read with QFETCH.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(std::vector<double>)

namespace {

bool readBack(const DocxWriter& writer, DocxReader& reader)
{
    QString error;
    const QByteArray bytes = writer.toDocx(&error);
    if (bytes.isEmpty()) {
        qWarning("toDocx failed: %s", qPrintable(error));
        return false;
    }
    if (!reader.loadData(bytes)) {
        qWarning("cannot read the package back: %s", qPrintable(reader.errorString()));
        return false;
    }
    return true;
}

// "text|mark|size|alignment", bold runs between asterisks, so one string shows what a paragraph looks like.
QString describe(const DocxReader::Paragraph& paragraph)
{
    QString text;
    for (const DocxReader::Run& run : paragraph.runs)
        text += run.bold ? u'*' + run.text + u'*' : run.text;
    // The mark column is B when the paragraph mark is bold, else -. For example, a bold 12-point
    // centred «Раздел» reads «*Раздел*|B|12|center», and an empty plain 10-point left paragraph
    // reads «|-|10|left».
    QString line = QStringLiteral("%1|%2|%3|%4")
                       .arg(text, paragraph.markBold ? QStringLiteral("B") : QStringLiteral("-"))
                       .arg(paragraph.sizePt)
                       .arg(paragraph.alignment);
    // A page break in the paragraph shows as a leading <break>, so break and text are checked in
    // one string.
    if (paragraph.pageBreak)
        line.prepend(QStringLiteral("<break>"));
    return line;
}

// One describe line per paragraph that reader.paragraphs() returns, in that order.
QStringList describeParagraphs(const DocxReader& reader)
{
    QStringList lines;
    for (const DocxReader::Paragraph& paragraph : reader.paragraphs())
        lines.append(describe(paragraph));
    return lines;
}

// A white picture with a frame and a diagonal; the tests check its size and placement, not its
// content. size is in pixels.
QImage chartImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(image.rect().adjusted(20, 20, -20, -20));
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawLine(30, size.height() - 30, size.width() - 30, 30);
    return image;
}

// PNG compresses noise badly: a large package from a small picture.
QImage noiseImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Each pixel is a random 32-bit value, so 200 by 200 pixels give a package over 100000 bytes
    // in failedWriteKeepsExistingFile.
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random->generate());
    return image;
}

// The rule set of the report's tables.
void ruleLikeTheReport(DocxTable& table)
{
    using B = DocxTable::Border;
    using S = DocxTable::LineStyle;
    // Outer borders are 0.5 pt single lines and inner ones 0.75 pt, read back as sizes 4 and 6 in
    // eighths of a point. The diagonals are set to none and the shadow is switched off, and
    // tableAtCollapsedRange checks each of these.
    for (B side : {B::Left, B::Right, B::Top, B::Bottom})
        table.setBorder(side, S::Single, 0.5);
    table.setBorder(B::InsideHorizontal, S::Single, 0.75);
    table.setBorder(B::InsideVertical, S::Single, 0.75);
    table.setBorder(B::DiagonalDown, S::None, 0.5);
    table.setBorder(B::DiagonalUp, S::None, 0.5);
    table.setShadow(false);
}

// A table added at the end of a 10-point block, as the report adds its tables.
DocxTable tableAtEnd(DocxWriter& writer, int rows, int columns)
{
    // collapseToEnd moves the range to the document's end, so addTable places the table after
    // everything written so far.
    writer.newBlock(10);
    writer.collapseToEnd();
    return writer.addTable(rows, columns);
}

// The report's narrowest headers in their grids' proportions, with a row below each: a result table and a
// contribution table.
void HeaderTables(DocxWriter& w)
{
    // Each entry pairs rows, header first and one data row after it, with the column weights of
    // the grid it imitates; the column count comes from the header row.
    const std::vector<std::pair<std::vector<QStringList>, std::vector<double>>> tables{
        {{{"Число погибших, n человек", "Аварийные сценарии со смертельными поражениями равными n человек",
           "Частота событий (число случаев/год), в которых погибло ровно n человек",
           "Аварийные сценарии со смертельными поражениями не менее n человек",
           "Частота событий (число случаев/год), в которых погибло не менее n человек"},
          {"1", "С3, С4", "0,690E-03", "С1, С2, С3, С4, С6, С7, С9", "1,162E-03"}},
         {1350, 3600, 2700, 3600, 2700}},
        {{{"Классификационный номер", "Наименование", "Число погибших, n человек", "Частота сценария, 1/год",
           "Вклад, чел./год", "Доля, %"},
          {"С1", "Разгерметизация железнодорожной цистерны, огненный шар", "12", "1,200E-05", "1,440E-04", "12,4"}},
         {1500, 3600, 1500, 1500, 1500, 900}},
    };
    for (const auto& [rows, weights] : tables) {
        const int columns = int(rows.front().size());
        w.newBlock(12);
        w.append(QStringLiteral("Таблица 1 – Показатели\r\n"));
        // Keep-with-next is set on the caption's block so the caption stays with what follows it.
        w.setKeepWithNext(true);
        DocxTable t = tableAtEnd(w, int(rows.size()), columns);
        t.setAllowAutoFit(true);
        ruleLikeTheReport(t);
        t.setHeadingRows(1);
        t.setRowsBreakAcrossPages(false);
        t.setColumnWeights(weights);
        // Rows in the list are 0-based and table cells 1-based, hence r + 1 and c + 1.
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < columns; ++c)
                t.cell(r + 1, c + 1).append(rows[size_t(r)][c]);
        // Fitting comes after the weights, so the weighted widths are spread over the text width;
        // columnWidths shows how weights turn into twips.
        t.fitToWindow();
        w.newBlock(12);
        w.append(QStringLiteral("\r\n"));
    }
}

// The document as LibreOffice prints it, into a PDF beside it; empty when the conversion fails.
QString printedByLibreOffice(const QString& soffice, const QString& docx)
{
    const QFileInfo file(docx);
    const QDir dir = file.dir();
    // A private profile and HOME: works as root and beside a running LibreOffice.
    QProcess convert;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    convert.setProcessEnvironment(env);
    // Output and errors are merged so the warning below can show whatever LibreOffice printed when
    // no PDF appears.
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                                QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"), dir.path(), docx});
    // Two minutes allow for a first start with a fresh profile; on timeout an empty path is
    // returned.
    if (!convert.waitForFinished(120000)) {
        qWarning("LibreOffice did not finish converting within 120 s");
        return QString();
    }
    // LibreOffice names the PDF after the document, so report.docx gives report.pdf in the same
    // folder.
    const QString pdf = dir.filePath(file.completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf)) {
        qWarning("LibreOffice wrote no PDF: %s", convert.readAll().constData());
        return QString();
    }
    return pdf;
}

QStringList folderEntries(const QString& path)
{
    // Hidden and system entries are listed too, so a temporary file left behind by a save would
    // show in comparisons; . and .. are left out.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Each slot with a matching _data slot runs once per row that slot adds; QTest pairs them by name.
class tst_DocxWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pageSetup_data();
    void pageSetup();
    void formatting_data();
    void formatting();
    void tableAtCollapsedRange();
    void tableLayout_data();
    void tableLayout();
    void tableEdgeCases();
    void columnWidths_data();
    void columnWidths();
    void rowsAcrossPages();
    void pictures();
    void pictureInputs();
    void pageBreakStartsTheNextText();
    void escaping_data();
    void escaping();
    void saveWritesPackageAndReplacesOldFile();
    void saveFailures_data();
    void saveFailures();
    void failedWriteKeepsExistingFile();
    void libreOfficeRendersTheDocument();
    void headersBreakBetweenWords_data();
    void headersBreakBetweenWords();
};

void tst_DocxWriter::pageSetup_data()
{
    QTest::addColumn<double>("marginPt");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("marginTwips");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("pageHeight");

    // Margins convert at 20 twips a point, rounded half up: 42.525 pt is 850.5 twips, giving 851,
    // and 42.52 pt is 850.4, giving 850. 11906 by 16838 twips is the A4 sheet.
    QTest::newRow("chart export 42.525 pt rounds half up") << 42.525 << false << 851 << 11906 << 16838;
    QTest::newRow("report 42.6 pt") << 42.6 << false << 852 << 11906 << 16838;
    QTest::newRow("just below a half twip") << 42.52 << false << 850 << 11906 << 16838;
    QTest::newRow("landscape swaps the A4 sides") << 42.6 << true << 852 << 16838 << 11906;
}

void tst_DocxWriter::pageSetup()
{
    QFETCH(double, marginPt);
    QFETCH(bool, landscape);

    DocxWriter writer;
    // One value sets all four sides, so each side is compared with the same marginTwips.
    writer.setMargins(marginPt);
    if (landscape)
        writer.setOrientation(DocxWriter::Orientation::Landscape);
    DocxReader reader;
    QVERIFY(readBack(writer, reader));

    QFETCH(int, marginTwips);
    for (const char* side : {"top", "right", "bottom", "left"})
        QCOMPARE(reader.marginsTwips().value(QString::fromLatin1(side)), marginTwips);
    QTEST(reader.pageWidthTwips(), "pageWidth");
    QTEST(reader.pageHeightTwips(), "pageHeight");
    // Orientation is stored as a word as well as through the swapped sizes, and both are checked.
    QCOMPARE(reader.orientation(), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
}

void tst_DocxWriter::formatting_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("expected");

    // «…\r\n\r\n» ends two paragraphs and leaves a third, empty one; the bold and centring set
    // afterwards cover all three.
    const Script title = [](DocxWriter& w) {
        w.newBlock(12);
        w.boldOn();
        w.append(QStringLiteral("Показатели \"Склад\"\r\n\r\n"));
        w.centre();
    };
    QTest::newRow("bold and centre reach every paragraph split off")
        << title << QStringList{"*Показатели \"Склад\"*|B|12|center", "|B|12|center", "|B|12|center"};

    // newBlock starts in the title's trailing empty paragraph, so the two paragraphs of the second
    // block make 3 + 2 − 1 = 4. Only the last two turn plain and left-aligned.
    QTest::newRow("font bold off and left change only the last block")
        << Script([title](DocxWriter& w) {
               title(w);
               w.newBlock(12);
               w.fontBoldOff();
               w.append(QStringLiteral("Таблица ___ - Аварийные сценарии\r\n"));
               w.left();
           })
        << QStringList{"*Показатели \"Склад\"*|B|12|center", "|B|12|center",
                       "Таблица ___ - Аварийные сценарии|-|12|left", "|-|12|left"};

    // Centring is set while the second block holds only the empty paragraph after Слева, and the
    // paragraphs appended after it keep the centring.
    QTest::newRow("alignment set before appending is inherited") << Script([](DocxWriter& w) {
        w.newBlock(12);
        w.append(QStringLiteral("Слева\r\n"));
        w.newBlock(12);
        w.centre();
        w.append(QStringLiteral("\r\nРис. ____ - подпись\r\n"));
        w.boldOff();
    }) << QStringList{"Слева|-|12|left", "|-|12|center", "Рис. ____ - подпись|-|12|center", "|-|12|center"};

    // newBlock(10) begins in the paragraph that already holds «текст», so that text takes 10
    // points while «Заголовок» keeps 16.
    QTest::newRow("block size applies to the last paragraph only, text included") << Script([](DocxWriter& w) {
        w.newBlock(16);
        w.append(QStringLiteral("Заголовок\r\nтекст"));
        w.newBlock(10);
    }) << QStringList{"Заголовок|-|16|left", "текст|-|10|left"};

    // The empty paragraph after Раздел becomes the second block, so boldOff clears it and «текст»
    // but leaves «Раздел» bold.
    QTest::newRow("bold off after appending spares earlier blocks") << Script([](DocxWriter& w) {
        w.newBlock(12);
        w.boldOn();
        w.append(QStringLiteral("Раздел\r\n"));
        w.newBlock(12);
        w.append(QStringLiteral("текст\r\n"));
        w.boldOff();
    }) << QStringList{"*Раздел*|B|12|left", "текст|-|12|left", "|-|12|left"};

    // Only «жирный» turns bold; the paragraph mark is reported bold too.
    QTest::newRow("collapsed range formats only what follows") << Script([](DocxWriter& w) {
        w.newBlock(12);
        w.append(QStringLiteral("обычный "));
        w.collapseToEnd();
        w.boldOn();
        w.append(QStringLiteral("жирный"));
    }) << QStringList{"обычный *жирный*|B|12|left"};

    // \r, \n and \r\n each end a paragraph, so three breaks give four paragraphs, the last one
    // empty.
    QTest::newRow("lone CR and LF end paragraphs too") << Script([](DocxWriter& w) {
        w.newBlock(12);
        w.append(QStringLiteral("а\rб\nв\r\n"));
    }) << QStringList{"а|-|12|left", "б|-|12|left", "в|-|12|left", "|-|12|left"};
}

void tst_DocxWriter::formatting()
{
    QFETCH(Script, script);
    DocxWriter writer;
    // The script runs on a fresh writer, and the readback must match expected line for line, with
    // the count included.
    script(writer);
    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    QTEST(describeParagraphs(reader), "expected");
}

// Replays the report's table sequence: a caption, a 10-point block collapsed at the end, then a 3
// by 3 table with a two-line cell and one cell left empty.
void tst_DocxWriter::tableAtCollapsedRange()
{
    DocxWriter writer;
    writer.newBlock(12);
    writer.append(QStringLiteral("Таблица ___ - Аварийные сценарии на объекте Склад\r\n"));
    writer.newBlock(10);
    writer.fontBoldOff();
    writer.collapseToEnd();
    DocxTable table = writer.addTable(3, 3);
    table.setAllowAutoFit(true);
    ruleLikeTheReport(table);
    const QStringList header = {"№ п/п", "Классификационный номер", "Наименование"};
    for (int c = 1; c <= 3; ++c)
        QVERIFY(table.cell(1, c).append(header[c - 1]));
    table.cell(2, 1).append("1");
    table.cell(2, 2).append("С-1");
    // A CR LF inside a cell splits it into two paragraphs, read back as one text joined by \n.
    table.cell(2, 3).append("Разлив\r\nс возгоранием");
    table.cell(3, 1).append("2");
    table.cell(3, 2).append("С-2");
    table.fitToWindow();
    writer.newBlock(12);
    writer.append(QStringLiteral("\r\nКоличество людей - 12\r\n"));
    writer.left();

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    const auto& blocks = reader.blocks();
    // The table takes the place of the empty paragraph R was in; a paragraph follows it.
    QCOMPARE(blocks.size(), 5);
    QVERIFY(!blocks[0].isTable && blocks[1].isTable && !blocks[2].isTable);
    QCOMPARE(blocks[0].paragraph.text, QStringLiteral("Таблица ___ - Аварийные сценарии на объекте Склад"));
    // blocks[2] is the paragraph after the table. The 12-point block starts there and its leading
    // CR LF ends it, so it reads empty, 12 points and left.
    QCOMPARE(describe(blocks[2].paragraph), QStringLiteral("|-|12|left"));
    QCOMPARE(blocks[3].paragraph.text, QStringLiteral("Количество людей - 12"));

    const DocxReader::Table& t = blocks[1].table;
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.columnCount(), 3);
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(t.cellText(1, c), header[c - 1]);
    QCOMPARE(t.cellText(2, 3), QStringLiteral("Разлив\nс возгоранием"));
    QCOMPARE(t.cellText(3, 2), QStringLiteral("С-2"));
    QCOMPARE(t.cellText(3, 3), QString());
    // Every cell's first paragraph is plain, 10 points and left, the settings of the block the
    // table was added in; section(u'|', 1) drops the text part.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(describe(t.cellParagraph(r, c)).section(u'|', 1), QStringLiteral("-|10|left"));
    // cells is 0-based: row 2, column 3, second paragraph, which is the «с возгоранием» line.
    QCOMPARE(describe(t.cells[1][2][1]), QStringLiteral("с возгоранием|-|10|left"));

    // Sizes are in eighths of a point: 0.5 pt gives 4 and 0.75 pt gives 6. The diagonals set to
    // none come out with size 0.
    const QMap<QString, QString> expectedBorders = {
        {"top", "single/4/auto"},   {"left", "single/4/auto"},    {"bottom", "single/4/auto"},
        {"right", "single/4/auto"}, {"insideH", "single/6/auto"}, {"insideV", "single/6/auto"},
        {"tl2br", "none/0/auto"},   {"tr2bl", "none/0/auto"},
    };
    QMap<QString, QString> borders;
    for (auto it = t.borders.cbegin(); it != t.borders.cend(); ++it) {
        // No border may carry a shadow, since ruleLikeTheReport turns it off.
        QVERIFY2(!it->shadow, qPrintable(it.key()));
        borders.insert(it.key(), QStringLiteral("%1/%2/%3").arg(it->style).arg(it->size).arg(it->colour));
    }
    QCOMPARE(borders, expectedBorders);
}

void tst_DocxWriter::tableLayout_data()
{
    QTest::addColumn<bool>("allowAutoFit");
    QTest::addColumn<bool>("fitToWindow");
    QTest::addColumn<QString>("widthType");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("layout");

    // An untouched table has an automatic width and a fixed layout. fitToWindow sets 5000
    // fiftieths of a percent, the full text width, and switches to autofit whether or not auto-fit
    // was allowed.
    QTest::newRow("new table keeps its columns") << false << false << "auto" << 0 << "fixed";
    QTest::newRow("auto-fit allowed") << true << false << "auto" << 0 << "autofit";
    QTest::newRow("fitted to the window spans the text width") << true << true << "pct" << 5000 << "autofit";
    QTest::newRow("fitting implies auto-fit") << false << true << "pct" << 5000 << "autofit";
}

void tst_DocxWriter::tableLayout()
{
    QFETCH(bool, allowAutoFit);
    QFETCH(bool, fitToWindow);
    DocxWriter writer;
    DocxTable table = tableAtEnd(writer, 2, 2);
    table.setAllowAutoFit(allowAutoFit);
    if (fitToWindow)
        table.fitToWindow();

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    QCOMPARE(reader.tables().size(), 1);
    const DocxReader::Table t = reader.tables().first();
    QTEST(t.widthType, "widthType");
    QTEST(t.width, "width");
    QTEST(t.layout, "layout");
}

void tst_DocxWriter::columnWidths_data()
{
    QTest::addColumn<std::vector<double>>("weights");
    QTest::addColumn<QList<int>>("expected"); // twips of a 9355-twip text width

    // Boundaries are rounded, not single widths: 9355/3 is 3118.33, and the boundaries 3118 and
    // 6237 give 3118, 3119 and 3118, which sum to 9355.
    QTest::newRow("no weights: equal columns") << std::vector<double>{} << QList<int>{3118, 3119, 3118};
    // The weights sum to 7650. 9355 × 1350/7650 = 1650.9 rounds to 1651, the next boundary 9355 ×
    // 4950/7650 = 6053.2 rounds to 6053 and gives 4402, and 9355 − 6053 = 3302.
    QTest::newRow("a results grid") << std::vector<double>{1350, 3600, 2700} << QList<int>{1651, 4402, 3302};
    // The zero weight becomes the mean of the others, 1500, so the sum is 4500. The boundaries
    // 2078.9 → 2079 and 5197.2 → 5197 give 2079, 3118 and 4158.
    QTest::newRow("a hidden column takes the average")
        << std::vector<double>{1000, 0, 2000} << QList<int>{2079, 3118, 4158};
    // A weight list shorter than the column count is ignored and the columns come out equal.
    QTest::newRow("fewer weights than columns") << std::vector<double>{1000} << QList<int>{3118, 3119, 3118};
}

void tst_DocxWriter::columnWidths()
{
    QFETCH(std::vector<double>, weights);
    QFETCH(QList<int>, expected);
    // Each case runs with and without fitToWindow, and the widths must not depend on it.
    for (const bool fitted : {false, true}) {
        DocxWriter writer;
        DocxTable table = tableAtEnd(writer, 2, 3);
        table.setColumnWeights(weights);
        if (fitted)
            table.fitToWindow();

        DocxReader reader;
        QVERIFY(readBack(writer, reader));
        const DocxReader::Table t = reader.tables().first();
        QCOMPARE(t.gridColumns, expected);
        // Word lays out by the cells' widths, LibreOffice by the grid: both must agree.
        for (const QList<int>& row : t.cellWidths)
            QCOMPARE(row, expected);
    }
}

void tst_DocxWriter::rowsAcrossPages()
{
    DocxWriter writer;
    DocxTable table = tableAtEnd(writer, 4, 2);
    table.setHeadingRows(1);
    table.setRowsBreakAcrossPages(false);
    table.cell(1, 1).append(QStringLiteral("Заголовок"));
    table.cell(2, 2).append(QStringLiteral("С0001, ").repeated(10));
    // Several pages of names in one cell: kept whole, the row would be cut off at the page's foot.
    table.cell(3, 2).append(QStringLiteral("С0001, ").repeated(4000));

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    const DocxReader::Table t = reader.tables().first();
    QCOMPARE(t.headerRows, (QList<bool>{true, false, false, false}));
    // With setRowsBreakAcrossPages(false) every row is cantSplit except the third, whose 4000
    // names run over several pages; the short and empty rows stay whole.
    QCOMPARE(t.cantSplit, (QList<bool>{true, true, false, true}));

    // By default rows break where the page ends and none repeats, as a new table of the word processor does.
    DocxWriter plain;
    tableAtEnd(plain, 2, 2);
    QVERIFY(readBack(plain, reader));
    QCOMPARE(reader.tables().first().headerRows, (QList<bool>{false, false}));
    QCOMPARE(reader.tables().first().cantSplit, (QList<bool>{false, false}));
}

void tst_DocxWriter::tableEdgeCases()
{
    DocxWriter writer;
    writer.newBlock(12);
    // A table with no rows or no columns is not added: the handle is null and lastTable still
    // finds none.
    QVERIFY(writer.addTable(0, 3).isNull());
    QVERIFY(writer.addTable(2, 0).isNull());
    QVERIFY(writer.lastTable().isNull());

    // Without an empty paragraph to take, the table follows the text instead of swallowing it.
    writer.boldOn();
    // No CR LF ends Заголовок, so the paragraph holds text and the table goes after it.
    writer.append(QStringLiteral("Заголовок"));
    DocxTable table = writer.addTable(1, 2);
    QVERIFY(!table.isNull());
    // Cells are 1-based and bounded by the table's 1 by 2 size; append returns false for each
    // address outside it.
    for (const auto& [row, column] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 3}})
        QVERIFY2(!table.cell(row, column).append("x"), qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
    QVERIFY(table.cell(1, 2).append("b"));
    QCOMPARE(writer.lastTable().rows(), 1);
    QCOMPARE(writer.lastTable().columns(), 2);

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    // The blocks are the paragraph, the table and a paragraph after it, so the text was not
    // swallowed.
    QCOMPARE(reader.blocks().size(), 3);
    QCOMPARE(describe(reader.blocks()[0].paragraph), QStringLiteral("*Заголовок*|B|12|left"));
    const DocxReader::Table t = reader.blocks()[1].table;
    QCOMPARE(t.cellText(1, 1), QString());
    QCOMPARE(t.cellText(1, 2), QStringLiteral("b"));
    // A new table is ruled like Word's, without diagonals.
    QCOMPARE(t.borders.value("insideV").style, QStringLiteral("single"));
    QCOMPARE(t.borders.value("insideV").size, 4);
    QVERIFY(!t.borders.contains("tl2br"));
    QVERIFY(!reader.blocks()[2].isTable);
}

void tst_DocxWriter::pictures()
{
    // The chart export: picture, then its caption below it, both centred.
    DocxWriter writer;
    writer.setMargins(42.525);
    writer.newBlock(12);
    QVERIFY(writer.pastePicture(chartImage(QSize(800, 600))));
    // The width is in points and the height follows the 800 by 600 pixel ratio: 425.2 × 600/800 =
    // 318.9 pt. At 12700 EMU a point that is 5400040 by 4050030.
    QVERIFY(writer.setFirstInlinePictureWidth(425.2));
    writer.newBlock(12);
    // The caption's leading CR LF closes the picture's paragraph. Centring then covers the whole
    // block, picture paragraph included, which is why paragraph 0 reads center.
    writer.append(QStringLiteral("\r\nРис. ____ - Многоугольник распределения"));
    writer.centre();
    writer.boldOff();
    // A second figure: R's first picture is the new one, not the document's first.
    writer.newBlock();
    writer.append(QStringLiteral("\r\n"));
    writer.newBlock();
    QVERIFY(writer.pastePicture(chartImage(QSize(400, 100))));
    QVERIFY(writer.setFirstInlinePictureWidth(200));
    writer.newBlock(12);
    writer.append(QStringLiteral("\r\nРис. ____ - вторая"));
    writer.newBlock();
    QVERIFY(!writer.setFirstInlinePictureWidth(100)); // the last paragraph holds no picture

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    const auto paragraphs = reader.paragraphs();
    // The four paragraphs are the first picture, its caption, the second picture and its caption;
    // the last newBlock starts in the second caption and adds none.
    QCOMPARE(paragraphs.size(), 4);
    QCOMPARE(paragraphs[0].alignment, QStringLiteral("center"));
    QCOMPARE(paragraphs[0].pictures.size(), 1);
    const DocxReader::Picture first = paragraphs[0].pictures.first();
    QCOMPARE(first.widthPt, 425.2);
    QCOMPARE(first.heightPt, 318.9);
    QCOMPARE(first.pixelSize, QSize(800, 600));
    QVERIFY(reader.entry("word/document.xml").contains("cx=\"5400040\" cy=\"4050030\""));
    QCOMPARE(describe(paragraphs[1]), QStringLiteral("Рис. ____ - Многоугольник распределения|-|12|center"));

    QCOMPARE(paragraphs[2].pictures.size(), 1);
    QCOMPARE(paragraphs[2].pictures.first().widthPt, 200.0);
    QCOMPARE(paragraphs[2].pictures.first().heightPt, 50.0);
    QCOMPARE(paragraphs[2].pictures.first().pixelSize, QSize(400, 100));
    // Each pasted picture gets a media part of its own.
    QVERIFY(first.part != paragraphs[2].pictures.first().part);
}

void tst_DocxWriter::pictureInputs()
{
    DocxWriter writer;
    writer.newBlock();
    // An empty image and bytes that are no image are refused, and with no picture pasted there is
    // nothing to size.
    QVERIFY(!writer.pastePicture(QImage()));
    QVERIFY(!writer.pastePicture(QByteArray("not a picture")));
    QVERIFY(!writer.setFirstInlinePictureWidth(100));

    // PNG bytes go into the package as they are; 192 dpi halves the natural size.
    QImage image = chartImage(QSize(300, 150));
    // 7559 dots per metre is 192 dpi (7559 × 0.0254 ≈ 192), so 300 by 150 pixels become 1.5625 by
    // 0.78125 inches, or 112.5 by 56.25 pt.
    image.setDotsPerMeterX(7559);
    image.setDotsPerMeterY(7559);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    QVERIFY(writer.pastePicture(png));

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    const DocxReader::Picture picture = reader.paragraphs().first().pictures.value(0);
    // The stored part equals the PNG bytes, and a single media entry shows no second copy was
    // added.
    QCOMPARE(reader.entry(picture.part), png);
    QVERIFY(qAbs(picture.widthPt - 112.5) < 0.1);
    QVERIFY(qAbs(picture.heightPt - 56.25) < 0.1);
    QCOMPARE(reader.entryNames().filter("media/").size(), 1);
}

void tst_DocxWriter::pageBreakStartsTheNextText()
{
    DocxWriter writer;
    writer.newBlock(12);
    writer.append(QStringLiteral("Раздел 1\r\n"));
    // This block starts in the empty paragraph after Раздел 1 and the break goes there. The
    // 16-point block then writes Раздел 2 into the same paragraph after the break, so no paragraph
    // holds the break alone.
    writer.newBlock();
    writer.insertPageBreak();
    writer.newBlock(16);
    writer.fontBoldOn();
    writer.append(QStringLiteral("Раздел 2\r\n"));
    writer.centre();
    writer.boldOn();

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    QCOMPARE(describeParagraphs(reader),
             QStringList({"Раздел 1|-|12|left", "<break>*Раздел 2*|B|16|center", "|B|16|center"}));
}

void tst_DocxWriter::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Markup-like text must come back exactly as written, including ]]> and a bare <.
    const QString markup = QStringLiteral("<w:t>&amp; \"кавычки\" 'апостроф' ]]> a<b");
    QTest::newRow("markup characters") << markup << markup;
    const QString symbols = QStringLiteral("Ущерб ≥ 1 млн.руб/год — «Склад №5» ½ 😀");
    QTest::newRow("Cyrillic and other non-ASCII") << symbols << symbols;
    // Leading, trailing and repeated blanks are kept, not collapsed.
    QTest::newRow("risk line keeps its three blanks")
        << QStringLiteral("   риск, 1/год   1,2E-05   ") << QStringLiteral("   риск, 1/год   1,2E-05   ");
    // A tab stays a tab; a vertical tab comes back as a line break, read as \n.
    QTest::newRow("tab and vertical tab") << QStringLiteral("а\tб\vв") << QStringLiteral("а\tб\nв");
    // U+0001, U+001F and U+FFFF are not allowed in XML 1.0 and are left out, while the letters
    // around them stay.
    QTest::newRow("characters XML cannot carry are dropped")
        << QStringLiteral("а") + QChar(0x01) + QStringLiteral("б") + QChar(0x1F) + QChar(0xFFFF) + QStringLiteral("в")
        << QStringLiteral("абв");
}

void tst_DocxWriter::escaping()
{
    QFETCH(QString, text);
    DocxWriter writer;
    writer.newBlock(12);
    writer.append(text);
    writer.newBlock(10);
    writer.append(QStringLiteral("\r\n"));
    writer.collapseToEnd();
    // The same text also goes into a 1 by 1 table cell, so escaping is checked in a paragraph and
    // in a cell.
    writer.addTable(1, 1).cell(1, 1).append(text);

    DocxReader reader;
    QVERIFY(readBack(writer, reader));
    QTEST(reader.paragraphs().first().text, "expected");
    QTEST(reader.tables().first().cellText(1, 1), "expected");
}

void tst_DocxWriter::saveWritesPackageAndReplacesOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Отчёт.docx"));
    QFile old(path);
    // The target already exists with other bytes, and save must replace it.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents") > 0);
    old.close();

    DocxWriter writer;
    writer.newBlock(12);
    writer.append(QStringLiteral("Новый текст"));
    QVERIFY(writer.pastePicture(chartImage(QSize(50, 50))));
    QString error;
    QVERIFY2(writer.save(path, &error), qPrintable(error));
    // Only the document remains in the folder, so the save left no temporary file.
    QCOMPARE(folderEntries(dir.path()), QStringList{"Отчёт.docx"});

    DocxReader reader;
    QVERIFY2(reader.load(path), qPrintable(reader.errorString()));
    QCOMPARE(reader.paragraphTexts(), QStringList{"Новый текст"});
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                             "word/styles.xml", "docProps/core.xml", "docProps/app.xml", "word/media/image1.png"})
        QVERIFY2(reader.entryNames().contains(QString::fromLatin1(part)), part);
    const QByteArray types = reader.entry("[Content_Types].xml");
    QVERIFY(types.contains("Extension=\"png\""));
    QVERIFY(types.contains("wordprocessingml.document.main+xml"));
    QVERIFY(reader.entry("word/styles.xml").contains("Times New Roman"));
    // Regular files readable by everyone: unzipped parts must not come out with mode 000.
    for (const QString& name : reader.entryNames())
        QVERIFY2(reader.entryMode(name) == 0100644,
                 qPrintable(name + u' ' + QString::number(reader.entryMode(name), 8)));
}

void tst_DocxWriter::saveFailures_data()
{
    // Each target is relative to a folder holding an empty folder папка, an empty file файл and a
    // folder только чтение without write permission.
    QTest::addColumn<QString>("target"); // relative to a fresh temporary folder
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder does not exist") << "нет такой папки/Отчёт.docx"
                                           << "не существует";
    QTest::newRow("target is a folder") << "папка"
                                        << "это папка";
    // A path through a file is reported like a missing folder.
    QTest::newRow("parent is a file") << "файл/Отчёт.docx"
                                      << "не существует";
    QTest::newRow("folder not writable") << "только чтение/Отчёт.docx"
                                         << "нет права записи";
}

void tst_DocxWriter::saveFailures()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("папка")));
    QFile file(dir.filePath(QStringLiteral("файл")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString readOnly = dir.filePath(QStringLiteral("только чтение"));
    QVERIFY(QDir().mkdir(readOnly));
    // Owner read and search only: the folder can be listed but nothing can be created in it.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    // Where the folder stays writable anyway, as for root, the permission row cannot fail, so
    // write permission is restored and the row is skipped.
    if (target.startsWith(QStringLiteral("только чтение")) && QFileInfo(readOnly).isWritable()) {
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("running with rights that ignore folder permissions (root)");
    }
    // The listing before the save is compared afterwards to show that nothing was added, not even
    // a temporary file.
    const QStringList before = folderEntries(dir.path());

    DocxWriter writer;
    writer.newBlock(12);
    writer.append(QStringLiteral("текст"));
    QString error;
    const QString path = dir.filePath(target);
    const bool saved = writer.save(path, &error);
    // Permissions are restored before any check, so a failing check still leaves a folder that
    // QTemporaryDir can remove.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!saved);
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось сохранить документ")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // No file may appear at the target; for папка it stays a folder.
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(folderEntries(dir.path()), before);
    QCOMPARE(folderEntries(readOnly), QStringList());
    QCOMPARE(folderEntries(dir.filePath(QStringLiteral("папка"))), QStringList());
}

void tst_DocxWriter::failedWriteKeepsExistingFile()
{
#ifdef Q_OS_LINUX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Отчёт.docx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents") > 0);
    old.close();

    DocxWriter writer;
    writer.newBlock();
    QVERIFY(writer.pastePicture(noiseImage(QSize(200, 200))));
    // Over 100000 bytes against a 32 KiB limit, so the write is sure to exceed it.
    QVERIFY(writer.toDocx().size() > 100000);

    // A file size limit makes the write fail the way a full disk does.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 32 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = writer.save(path, &error);
    // The limit and the handler are restored at once, before any check can return early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QVERIFY2(error.contains(QStringLiteral("ошибка записи на диск")), qPrintable(error));
    // Only the old file remains, with its old bytes: the failed save replaced nothing and left
    // nothing behind.
    QCOMPARE(folderEntries(dir.path()), QStringList{"Отчёт.docx"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old contents"));
#else
    QSKIP("needs a file size limit to simulate a full disk");
#endif
}

void tst_DocxWriter::libreOfficeRendersTheDocument()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // Without these programs the test is skipped rather than failed.
    if (soffice.isEmpty() || pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("LibreOffice (soffice) or poppler-utils (pdftotext, pdfinfo) not on PATH: document not rendered");

    // A report in miniature: title, fitted table, figure with caption, page break, a second section.
    DocxWriter w;
    w.setMargins(42.6);
    w.newBlock(12);
    w.boldOn();
    // The quotes, angle brackets and ampersand of the title must reach the PDF as typed.
    w.append(
        QStringLiteral("Показатели социального риска опасного производственного объекта \"Склад <№1> & Ко\"\r\n\r\n"));
    w.centre();
    w.newBlock(12);
    w.fontBoldOff();
    w.append(QStringLiteral("Таблица ___ - Аварийные сценарии на объекте Склад\r\n"));
    w.left();
    w.newBlock(10);
    w.fontBoldOff();
    w.collapseToEnd();
    DocxTable table = w.addTable(2, 3);
    table.setAllowAutoFit(true);
    ruleLikeTheReport(table);
    const QStringList cells = {"№ п/п", "Классификационный номер", "Наименование", "1", "С-1", "Разлив нефти"};
    for (int i = 0; i < cells.size(); ++i)
        table.cell(i / 3 + 1, i % 3 + 1).append(cells[i]);
    table.fitToWindow();
    w.newBlock(12);
    w.append(QStringLiteral("\r\nКоличество людей подвергаемых действиям опасных факторов (число рискующих) - 12\r\n"));
    w.left();
    w.boldOff();
    w.newBlock(12);
    w.centre();
    w.newBlock();
    w.centre();
    QVERIFY(w.pastePicture(chartImage(QSize(800, 600))));
    QVERIFY(w.setFirstInlinePictureWidth(425.2));
    w.newBlock(12);
    w.centre();
    w.append(QStringLiteral("\r\nРис. ____ - Многоугольник распределения количества погибших\r\n"));
    w.boldOff();
    w.newBlock();
    // The break stands in its own block so that the next section starts page 2.
    w.insertPageBreak();
    w.newBlock(12);
    w.fontBoldOff();
    w.append(QStringLiteral("Социальный риск тяжелых поражений\r\n"));
    w.centre();
    w.boldOn();
    w.newBlock(12);
    w.fontBoldOff();
    w.append(QStringLiteral("\r\nДанные не введены\r\n"));
    w.left();
    w.boldOff();

    QTemporaryDir dir;
    const QString docx = dir.filePath(QStringLiteral("report.docx"));
    QString error;
    QVERIFY2(w.save(docx, &error), qPrintable(error));

    const QString pdf = printedByLibreOffice(soffice, docx);
    QVERIFY(!pdf.isEmpty());

    const QString info = testing::run(pdfinfo, {pdf});
    // Two A4 pages show that the page break took effect, and only there.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

    // -layout keeps the printed order, and simplified() turns each page into one line with single
    // spaces so the texts can be searched as written.
    const QString page1 = testing::run(pdftotext, {"-layout", "-f", "1", "-l", "1", pdf, "-"}).simplified();
    const QString page2 = testing::run(pdftotext, {"-layout", "-f", "2", "-l", "2", pdf, "-"}).simplified();
    const QStringList inOrder = {
        "Показатели социального риска опасного производственного объекта \"Склад <№1> & Ко\"",
        "Таблица ___ - Аварийные сценарии на объекте Склад",
        "№ п/п",
        "Классификационный номер",
        "Наименование",
        "С-1",
        "Разлив нефти",
        "Количество людей подвергаемых действиям опасных факторов (число рискующих) - 12",
        "Рис. ____ - Многоугольник распределения количества погибших",
    };
    // Each text is searched from the end of the previous match, so they must appear on page 1 in
    // this order.
    qsizetype from = 0;
    for (const QString& text : inOrder) {
        const qsizetype at = page1.indexOf(text, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("'%1' not found in order on page 1:\n%2").arg(text, page1)));
        from = at + text.size();
    }
    // The second section must open page 2, and its text must not also appear on page 1.
    QVERIFY2(page2.startsWith(QStringLiteral("Социальный риск тяжелых поражений")), qPrintable(page2));
    QVERIFY(page2.contains(QStringLiteral("Данные не введены")));
    QVERIFY(!page1.contains(QStringLiteral("Данные не введены")));
}

void tst_DocxWriter::headersBreakBetweenWords_data()
{
    QTest::addColumn<bool>("docx");
    // The first row saves a DOCX and lets LibreOffice print it; the second gives save a .pdf path
    // and checks the PDF written there.
    QTest::newRow("docx as LibreOffice prints it") << true;
    QTest::newRow("the program's PDF") << false;
}

// A column narrower than a word of its header is widened to it, taking from the wide ones.
void tst_DocxWriter::headersBreakBetweenWords()
{
    QFETCH(bool, docx);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // pdftotext is needed in both rows, soffice only in the DOCX row.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || (docx && soffice.isEmpty()))
        QSKIP("LibreOffice (soffice) or poppler-utils (pdftotext) not on PATH: document not rendered");
    DocxWriter w;
    w.setMargins(42.6);
    HeaderTables(w);
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("tables.pdf"));
    QString error;
    QVERIFY2(w.save(docx ? dir.filePath(QStringLiteral("tables.docx")) : pdf, &error), qPrintable(error));
    if (docx)
        pdf = printedByLibreOffice(soffice, dir.filePath(QStringLiteral("tables.docx")));
    QVERIFY(!pdf.isEmpty());
    // Every word whole, and as wide as 10-point type makes it (about 90 pt for the longest).
    const QString boxes =
        testing::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Captures xMin, xMax and the text of each word that pdftotext -bbox prints; a word broken
    // across lines would appear only as pieces and not be found whole.
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    QHash<QString, double> widths;
    // Keyed by text, so a repeated word keeps the width of its last occurrence.
    for (const QRegularExpressionMatch& m : word.globalMatch(boxes))
        widths.insert(m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble());
    for (const char* text : {"погибших,", "Классификационный", "Наименование", "сценария,"})
        QVERIFY2(widths.contains(QString::fromUtf8(text)),
                 qPrintable(QString::fromUtf8(text) + ": " + QStringList(widths.keys()).join(' ')));
    const double longest = widths.value(QStringLiteral("Классификационный"));
    // The bounds leave 10 pt on either side of the expected width.
    QVERIFY2(longest > 80 && longest < 100, qPrintable(QString::number(longest)));
}

int main(int argc, char** argv)
{
    // LibreOffice's first start with a fresh profile may take longer than the default watchdog allows.
    if (qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT") < 180000)
        qputenv("QTEST_FUNCTION_TIMEOUT", "180000");
    QGuiApplication app(argc, argv);
    tst_DocxWriter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DocxWriter.moc"
