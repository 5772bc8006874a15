/*
 * Checks the report that WriteReport produces by writing a results fixture into an in-memory
 * DocxWriter, reading the bytes back with DocxReader, and comparing paragraphs, tables, pictures
 * and raw document XML with what the report should hold. The export tests drive ExportReportToWord
 * through scripted file dialogs, message boxes and progress windows and a recording desktop, and
 * then inspect the target folder and what was opened. init gives every test a fresh TestHome and
 * switches off manual caption numbers and compact scenario lists, because both switches are global
 * and would otherwise carry over from one test to the next. The expected-line helpers use the form
 * testing::documentLines returns: text, then a bold mark (B or -), point size and alignment,
 * joined by bars.
 */
#include "DocumentLines.h"
#include "ResultsFixture.h"

#include "BenchData.h"
#include "TestHome.h"
#include "components/DocxWriter.h"
#include "core/Database.h"
#include "core/ReportLog.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "gui/DocxReader.h"
#include "gui/Scripted.h"
#include "report/Captions.h"
#include "report/ResultsCharts.h"
#include "report/WordReport.h"
#include "risk/Contributions.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

using namespace zarnel;

namespace {

// Writes the fixture's report for the given head count, with a null last argument, and loads the
// resulting docx bytes into reader. Only the load result is returned, so bytes that do not parse
// fail the caller's QVERIFY.
bool writeAndRead(const testing::ResultsFixture& f, qint16 people, DocxReader& reader)
{
    // A fresh writer per call, so nothing from an earlier report ends up in this document.
    DocxWriter writer;
    WriteReport(writer, f.object, people, f.results, nullptr);
    return reader.loadData(writer.toDocx());
}

// QImage equality also compares formats, so a decoded PNG and a freshly drawn chart could differ
// in format alone; converting both to RGB32 leaves only the pixels to compare.
QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The placeholders of numbering by hand replaced as the fields number them: tables and figures counted apart.
QStringList numbered(QStringList lines)
{
    // Tables and figures get separate counters, so each sequence starts at 1. For example, the
    // first table caption "Таблица ___ - X" becomes "Таблица 1 – X" with an en dash.
    int tables = 0;
    int figures = 0;
    for (QString& line : lines) {
        // The placeholder prefixes are 14 and 12 characters long, so mid() keeps exactly the
        // caption text after them.
        if (line.startsWith(QStringLiteral("Таблица ___ - ")))
            line = QStringLiteral("Таблица %1 – ").arg(++tables) + line.mid(14);
        else if (line.startsWith(QStringLiteral("Рис. ____ - ")))
            line = QStringLiteral("Рисунок %1 – ").arg(++figures) + line.mid(12);
    }
    return lines;
}

// The lines of one kind's section with results, after its heading.
QStringList sectionLines(const KindResult& r, const QString& first, const QString& second, bool centredCaption)
{
    // An empty left-aligned paragraph comes before the collective risk line. The value text is
    // appended directly to the label, so the label must carry its own trailing spaces.
    QStringList lines{"|-|12|left", first + r.collectiveText + "|-|12|left"};
    // Damage passes an empty second label and so gets no individual risk line.
    if (!second.isEmpty())
        lines << second + r.individualText + "|-|12|left";
    // Only the first table caption's alignment varies; callers centre it for light injuries and
    // keep it left for the others.
    const QString captionAlign = centredCaption ? "center" : "left";
    // The fixed order after the risk lines is: the indicator table (its row count by 5 columns),
    // the contributions table (one row per ContributionTexts entry by 6 columns), then two 425.2
    // pt pictures, each followed by its figure caption, using tab captions 0 and 1.
    lines << "|-|12|left"
          << "Таблица ___ - " + KindTabCaption(r.kind, 2) + "|-|12|" + captionAlign
          << QStringLiteral("<table %1x5>").arg(r.table.rowCount()) << "|-|12|center"
          << "Таблица ___ - " + ContributionCaption(r.kind) + "|-|12|left"
          << QStringLiteral("<table %1x6>").arg(ContributionTexts(r.contributions, r.kind).size()) << "|-|12|center"
          << "[425.2]|-|12|center"
          << "Рис. ____ - " + KindTabCaption(r.kind, 0) + "|-|12|center"
          << "|-|12|center"
          << "[425.2]|-|12|center"
          << "Рис. ____ - " + KindTabCaption(r.kind, 1) + "|-|12|center";
    return lines;
}

// Flattens the pictures in paragraph order, so index i is the i-th chart as it appears in the
// document.
QList<DocxReader::Picture> picturesOf(const DocxReader& reader)
{
    QList<DocxReader::Picture> pictures;
    for (const DocxReader::Paragraph& paragraph : reader.paragraphs())
        pictures += paragraph.pictures;
    return pictures;
}

} // namespace

class tst_WordReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void documentReadsLikeTheReport_data();
    void documentReadsLikeTheReport();
    void kindsWithoutData_data();
    void kindsWithoutData();
    void tables();
    void shortLists();
    void objectWithoutScenarios();
    void chartsAsTheirViewsDrawThem();
    void exportSavesAndOpens();
    void cancelWritesNothing();
    void progressAndCancel_data();
    void progressAndCancel();
    void userInputHeldBackWhileWriting();
    void longReportSuggestsShortLists_data();
    void longReportSuggestsShortLists();
    void failures_data();
    void failures();
    void logRowHoldsTheMoment();

private:
    // Replaced in every init; make_unique builds the new home before the old one is destroyed.
    std::unique_ptr<testing::TestHome> m_home;
};

void tst_WordReport::init()
{
    m_home = std::make_unique<testing::TestHome>();
    // Resets both global switches that individual tests turn on, so test order does not matter.
    SetManualCaptionNumbers(false, false);
    SetCompactScenarioLists(false, false);
}

void tst_WordReport::documentReadsLikeTheReport_data()
{
    QTest::addColumn<bool>("manual");
    QTest::newRow("numbered captions") << false;
    QTest::newRow("captions numbered by hand") << true;
}

void tst_WordReport::documentReadsLikeTheReport()
{
    QFETCH(bool, manual);
    SetManualCaptionNumbers(manual, false);
    testing::ResultsFixture f;
    // One flag per kind in page order: fatalities, severe injuries, light injuries, sanitary
    // losses, damage. Here the two injury kinds in between (severe) and sanitary losses have no
    // data.
    f.enable({true, false, true, false, true});
    DocxReader reader;
    QVERIFY(writeAndRead(f, 150, reader));

    // The title, the scenario table with a header and three scenario rows, and the head count come
    // before the first kind's heading.
    QStringList expected = {
        "Показатели социального риска опасного производственного объекта \"Склад \"Северный\"\"|B|12|center",
        "|B|12|center",
        "Таблица ___ - Аварийные сценарии на объекте Склад \"Северный\"|-|12|left",
        "<table 4x3>",
        "|-|12|left",
        "Количество людей подвергаемых действиям опасных факторов (число рискующих) - 150|-|12|left",
        "|B|12|center",
        "Социальный риск гибели людей|B|12|center",
    };
    expected << sectionLines(f.kind(KindFatalities), "Коллективный риск гибели, чел./год   ",
                             "Индивидуальный риск гибели, 1/год   ", false);
    // A kind without data still starts a new page and shows only its heading, an empty line and
    // the notice.
    expected << "<break>Социальный риск тяжелых поражений|B|12|center"
             << "|-|12|left"
             << "Данные не введены|-|12|left"
             << "<break>Социальный риск легких поражений|B|12|center";
    expected << sectionLines(f.kind(KindLight), "Коллективный риск легких поражений, чел./год   ",
                             "Индивидуальный риск легких поражений, 1/год   ", true);
    // The test fixes this one heading at 16 pt while the other headings are 12 pt.
    expected << "<break>Социальный риск санитарных потерь|B|16|center"
             << "|-|12|left"
             << "Данные не введены|-|12|left"
             << "<break>Социальный риск ущерба|B|12|center";
    expected << sectionLines(f.kind(KindDamage), "Среднеожидаемый ущерб млн.руб/год   ", QString(), false);
    expected << "|-|12|center";
    // With manual numbering the placeholders stay in the document as they are; otherwise
    // numbered() converts them to the numbers the fields show.
    QCOMPARE(testing::documentLines(reader), manual ? expected : numbered(expected));

    // Numbers are sequence fields Word and LibreOffice count again; captions stay on the page of their table,
    // pictures on the page of their caption.
    const QString xml = QString::fromUtf8(reader.entry(QStringLiteral("word/document.xml")));
    // The counts come from the placeholders before numbering. With three kinds shown there are 1 +
    // 2·3 = 7 table captions and 2·3 = 6 figure captions, hence 13 keepNext marks in either mode.
    const qsizetype tableCaptions = expected.filter(QStringLiteral("Таблица ___")).size();
    const qsizetype figureCaptions = expected.filter(QStringLiteral("Рис. ____")).size();
    QCOMPARE(xml.count(QStringLiteral(" SEQ Таблица \\* ARABIC ")), manual ? 0 : tableCaptions);
    QCOMPARE(xml.count(QStringLiteral(" SEQ Рисунок \\* ARABIC ")), manual ? 0 : figureCaptions);
    QCOMPARE(xml.count(QStringLiteral("<w:keepNext/>")), tableCaptions + figureCaptions);

    // 42.6 pt margins, portrait A4.
    for (const char* side : {"top", "right", "bottom", "left"})
        QCOMPARE(reader.marginsTwips().value(QString::fromLatin1(side)), 852);
    QCOMPARE(reader.orientation(), QStringLiteral("portrait"));
}

void tst_WordReport::kindsWithoutData_data()
{
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QStringList>("end"); // the last lines of the document

    QTest::newRow("only fatalities: damage ends the document without a break")
        << QList<bool>{true, false, false, false, false}
        << QStringList{"<break>Социальный риск ущерба|B|12|center", "|-|12|left", "Данные не введены|-|12|left",
                       "|-|12|left"};
    QTest::newRow("only damage") << QList<bool>{false, false, false, false, true}
                                 << QStringList{"Рис. ____ - " + KindTabCaption(KindDamage, 1) + "|-|12|center",
                                                "|-|12|center"};
    QTest::newRow("nothing") << QList<bool>{false, false, false, false, false}
                             << QStringList{"Данные не введены|-|12|left", "|-|12|left"};
}

void tst_WordReport::kindsWithoutData()
{
    QFETCH(QList<bool>, flags);
    // Manual numbers keep the placeholder captions, so the expected tails below can be written
    // literally.
    SetManualCaptionNumbers(true, false);
    testing::ResultsFixture f;
    // Setting pageAvailable directly selects the kinds with data without going through enable().
    for (int p = 0; p < flags.size(); ++p)
        f.results.build.pageAvailable[size_t(p)] = flags[p];
    DocxReader reader;
    QVERIFY(writeAndRead(f, 0, reader));

    const QStringList lines = testing::documentLines(reader);
    // on is the number of kinds with data. For "only damage", on = 1: 4 notices, 1 + 2 = 3 tables
    // and 2 pictures.
    const int on = int(flags.count(true));
    QCOMPARE(lines.count(QStringLiteral("Данные не введены|-|12|left")), 5 - on);
    QCOMPARE(lines.filter(QStringLiteral("<table")).size(), 1 + 2 * on); // indicators and contributions
    QCOMPARE(lines.filter(QStringLiteral("[425.2]")).size(), 2 * on);
    // Every kind from severe injuries on starts a page; nothing else does.
    QCOMPARE(lines.filter(QStringLiteral("<break>")),
             QStringList({"<break>Социальный риск тяжелых поражений|B|12|center",
                          "<break>Социальный риск легких поражений|B|12|center",
                          "<break>Социальный риск санитарных потерь|B|16|center",
                          "<break>Социальный риск ущерба|B|12|center"}));
    QVERIFY(lines.contains("Количество людей подвергаемых действиям опасных факторов (число рискующих) - 0|-|12|left"));
    // A kind without data: its heading, an empty line, the notice.
    for (int p = 0; p < flags.size(); ++p) {
        if (flags[p])
            continue;
        const QStringList headings = {"Социальный риск гибели людей", "Социальный риск тяжелых поражений",
                                      "Социальный риск легких поражений", "Социальный риск санитарных потерь",
                                      "Социальный риск ущерба"};
        // QStringList::indexOf with a regular expression needs the whole line to match, hence the
        // trailing ".*" after the bar. The optional <break> also covers the fatalities heading,
        // which has none.
        const qsizetype at = lines.indexOf(QRegularExpression("(<break>)?" + headings[p] + "\\|.*"));
        // Index 0 is the title, so a found heading is always above 0.
        QVERIFY2(at > 0, qPrintable(headings[p]));
        QCOMPARE(lines.mid(at + 1, 2), QStringList({"|-|12|left", "Данные не введены|-|12|left"}));
    }
    QFETCH(QStringList, end);
    // Compares only the tail, which shows whether the document ends on a notice or on a figure
    // caption and its trailing paragraph.
    QCOMPARE(lines.mid(lines.size() - end.size()), end);
}

void tst_WordReport::tables()
{
    testing::ResultsFixture f;
    DocxReader reader;
    QVERIFY(writeAndRead(f, 150, reader));
    const QList<DocxReader::Table> tables = reader.tables();
    // 11 = 1 scenario table + 2 tables for each of the five kinds in the default fixture.
    QCOMPARE(tables.size(), 11); // scenarios, then per kind its indicators and the contributions

    // Scenarios by classification number; a null or empty title leaves the cell empty.
    const DocxReader::Table& scenarios = tables[0];
    const QList<QStringList> expected = {
        {"№ п/п", "Классификационный номер", "Наименование"},
        {"1", "С1", ""},
        {"2", "С2", "Пожар пролива"},
        {"3", "С3", ""},
    };
    QCOMPARE(scenarios.rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // DocxReader cells are 1-based, hence r + 1 and c + 1.
            QCOMPARE(scenarios.cellText(r + 1, c + 1), expected[r][c]);
            // The header row is also 10 pt and not bold, like the data rows.
            QCOMPARE(scenarios.cellParagraph(r + 1, c + 1).sizePt, 10.0);
            QVERIFY(!scenarios.cellParagraph(r + 1, c + 1).bold);
        }

    // Each indicator table holds the kind's result table cell by cell, header row and value column included, and
    // the contributions follow as the results window lists them.
    for (int section = 0; section < 5; ++section) {
        // Section s maps to table 1 + 2s for indicators and 2 + 2s for contributions.
        const KindResult& r = f.kind(KindOfPage(section));
        const DocxReader::Table& indicators = tables[1 + 2 * section];
        QCOMPARE(indicators.rowCount(), r.table.rowCount());
        QCOMPARE(indicators.columnCount(), ResultTable::Columns);
        for (int i = 0; i < r.table.rowCount(); ++i)
            for (int j = 0; j < ResultTable::Columns; ++j) {
                QCOMPARE(indicators.cellText(i + 1, j + 1), r.table.text(i, j));
                QCOMPARE(indicators.cellParagraph(i + 1, j + 1).sizePt, 10.0);
            }
        const auto contributions = ContributionTexts(r.contributions, r.kind);
        const DocxReader::Table& shares = tables[2 + 2 * section];
        QCOMPARE(shares.rowCount(), int(contributions.size()));
        for (int i = 0; i < int(contributions.size()); ++i)
            for (int j = 0; j < ContributionColumns; ++j)
                QCOMPARE(shares.cellText(i + 1, j + 1), contributions[i][size_t(j)]);
    }

    // Only the scenario, fatalities and damage indicator tables and the contributions are fitted to the page
    // width; all are ruled alike.
    const QList<bool> fitted = {true, true, true, false, true, false, true, false, true, true, true};
    for (int t = 0; t < tables.size(); ++t) {
        QCOMPARE(testing::tableRules(tables[t]), testing::reportTableRules());
        QCOMPARE(tables[t].layout, QStringLiteral("autofit"));
        // In OOXML a pct width is in fiftieths of a percent, so 5000 means the full text width.
        QCOMPARE(tables[t].widthType == QStringLiteral("pct") && tables[t].width == 5000, fitted[t]);
    }

    // Across pages the header row repeats and no row is split.
    for (const DocxReader::Table& table : tables) {
        // Only the first row is marked as a header, so only that row repeats on each page.
        QList<bool> headerOnly(table.rowCount(), false);
        headerOnly[0] = true;
        QCOMPARE(table.headerRows, headerOnly);
        QCOMPARE(table.cantSplit, QList<bool>(table.rowCount(), true));
    }

    // Columns in the proportions of the results window's grids (the scenario table: a narrow number column),
    // together the text width between the 42,6 pt margins; a column narrower than its longest word (a heading's
    // «Сценарии», a number) takes what it needs from the others, a few hundredths of the width.
    const auto proportions = [](const QList<int>& widths) {
        QList<double> shares;
        const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
        for (int w : widths)
            shares.append(w / total);
        return shares;
    };
    for (int t = 0; t < tables.size(); ++t) {
        // 11906 twips is the A4 page width; minus two 852-twip margins this leaves 10202 twips for
        // the grid columns.
        QCOMPARE(std::accumulate(tables[t].gridColumns.begin(), tables[t].gridColumns.end(), 0), 11906 - 2 * 852);
        // The default ratio applies to the scenario table, t = 0.
        QList<int> asked{900, 2000, 4500};
        // Odd t is an indicator table of page (t − 1) / 2, so t = 3 uses the second page's result
        // column widths. Even t above 0 is a contributions table.
        if (t > 0 && t % 2 == 1) {
            const auto& widths = f.kind(KindOfPage((t - 1) / 2)).table.columnWidths;
            asked = QList<int>(widths.begin(), widths.end());
        } else if (t > 0) {
            asked = QList<int>(ContributionColumnWidths.begin(), ContributionColumnWidths.end());
        }
        const QList<double> expectedShares = proportions(asked);
        const QList<double> shares = proportions(tables[t].gridColumns);
        QCOMPARE(shares.size(), expectedShares.size());
        // A tolerance of 0.06 in share of the width absorbs columns widened to fit their longest
        // word.
        for (int j = 0; j < shares.size(); ++j)
            QVERIFY2(qAbs(shares[j] - expectedShares[j]) < 0.06,
                     qPrintable(QStringLiteral("table %1 column %2").arg(t).arg(j)));
    }
}

void tst_WordReport::shortLists()
{
    // С2 and С3 share 3 fatalities beside С1's 1; damage is the other kind shown here.
    const qint16 id = testing::object(QStringLiteral("Цех"), 10)
                          .scenario(QStringLiteral("С1"), 1e-4)
                          .kills(1)
                          .damage(0.5)
                          .scenario(QStringLiteral("С2"), 2e-4)
                          .kills(3)
                          .damage(2)
                          .scenario(QStringLiteral("С3"), 3e-4)
                          .kills(3)
                          .damage(12.25)
                          .id();
    Connection c;
    // The four flags and the head count of 10 go to the build; the report is then written from the
    // built view.
    const ResultsView results = BuiltResultsView(BuildAll(c, id, {true, false, false, true}, 10));
    const ReportObject object = *ReadReportObject(c, id);
    // Writes the whole report with the compact switch set as given and returns column 4 of the
    // chosen table, header first. Table 1 is the fatalities indicators and table 3 the damage
    // indicators, since kinds without data have no tables.
    const auto atLeastColumn = [&](bool compact, int table) {
        SetCompactScenarioLists(compact, false);
        DocxWriter writer;
        WriteReport(writer, object, 10, results, nullptr);
        DocxReader reader;
        reader.loadData(writer.toDocx());
        QStringList cells;
        const DocxReader::Table t = reader.tables().value(table);
        for (int row = 1; row <= t.rowCount(); ++row)
            cells << t.cellText(row, 4);
        return cells;
    };
    const QString header = results.build.kinds[KindFatalities].table.text(0, 3);
    // In full lists the n ≥ 1 row names all three scenarios and the n ≥ 3 row names С2 and С3. The
    // two rows in between are empty because no scenario has exactly 2 fatalities.
    QCOMPARE(atLeastColumn(false, 1), QStringList({header, "С1, С2, С3", "", "", "С2, С3"}));
    // Compact lists replace a row's names with its own scenario and a pointer to the rows below,
    // whose thresholds already cover the rest.
    QCOMPARE(atLeastColumn(true, 1), QStringList({header, "С1 и сценарии с n ≥ 3 (строки ниже)", "", "", "С2, С3"}));
    const QString damageHeader = results.build.kinds[KindDamage].table.text(0, 3);
    // The damages 0.5, 2 and 12.25 give thresholds printed with a decimal comma and three
    // decimals. The last row, g ≥ 12.25, only has С3 and needs no pointer.
    QCOMPARE(atLeastColumn(true, 3), QStringList({damageHeader, "С1 и сценарии с g ≥ 2,000 (строки ниже)",
                                                  "С2 и сценарии с g ≥ 12,250 (строки ниже)", "С3"}));
}

void tst_WordReport::objectWithoutScenarios()
{
    testing::ResultsFixture f;
    f.enable({false, false, false, false, false});
    Connection c;
    // An object with no scenarios replaces the fixture's object, so the scenario table keeps only
    // its header row.
    f.object = *ReadReportObject(c, testing::object(QStringLiteral("Пустой"), 0).id());
    DocxReader reader;
    QVERIFY(writeAndRead(f, 0, reader));
    const DocxReader::Table scenarios = reader.tables().value(0);
    QCOMPARE(scenarios.rowCount(), 1);
    QCOMPARE(scenarios.cellText(1, 3), QStringLiteral("Наименование"));
}

void tst_WordReport::chartsAsTheirViewsDrawThem()
{
    testing::ResultsFixture f;
    f.enable({true, false, true, true, false});
    // The user redrew the light-injury polygon on linear axes with other bounds.
    ChartView& redrawn = f.results.charts[6];
    redrawn.x = {0, 5, 5, false};
    redrawn.y = {0, 2e-4, 4, false};
    redrawn.pointsFrom = 0;
    redrawn.pointsTo = 5;

    // Counts clipboard changes to show that the report gets chart images without going through the
    // clipboard.
    int clipboardChanges = 0;
    auto connection =
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { ++clipboardChanges; });
    DocxReader reader;
    QVERIFY(writeAndRead(f, 150, reader));
    QObject::disconnect(connection);
    QCOMPARE(clipboardChanges, 0);

    const QList<DocxReader::Picture> pictures = picturesOf(reader);
    // With pages 0, 2 and 3 shown, page p contributes charts 2p + 1 and 2p + 2, so pictures[3] is
    // chart 6.
    const QList<int> charts = {1, 2, 5, 6, 7, 8};
    QCOMPARE(pictures.size(), charts.size());
    for (int i = 0; i < charts.size(); ++i) {
        // 425.2 pt is 15 cm, since 15 / 2.54 · 72 ≈ 425.2.
        QCOMPARE(pictures[i].widthPt, 425.2);
        const QImage stored = QImage::fromData(reader.entry(pictures[i].part));
        // 15 / 2.54 · 300 ≈ 1771.65, rounded to 1772 pixels.
        QCOMPARE(stored.width(), 1772); // 15 cm at 300 dpi
        QVERIFY2(rgb(stored) == rgb(ChartPicture(ResultsChartDrawing(f.results, charts[i]))),
                 qPrintable(QString::number(charts[i])));
    }
    // The redrawn polygon is not the one the build drew.
    const ResultsView built = BuiltResultsView(f.results.build);
    // The stored picture must differ from the chart drawn from the untouched build, so the
    // equality check above is not passing trivially.
    QVERIFY(rgb(QImage::fromData(reader.entry(pictures[3].part))) != rgb(ChartPicture(ResultsChartDrawing(built, 6))));
}

void tst_WordReport::exportSavesAndOpens()
{
    testing::ResultsFixture f;
    // The export takes the object and the head count from these globals, not from its argument.
    CurrentObjectId = f.id;
    PeopleAtRisk = 42;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("отчет"));
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    // The scripted dialog answers with a path that has no suffix.
    dialogs.answers << path;
    testing::RecordingDesktop desktop;
    const QString start = StartFolder(FileKind::Document);

    ExportReportToWord(f.results);

    QCOMPARE(dialogs.captions, QStringList{"Сохранить отчет"});
    // The proposed name is built from the object's name, with its double quotes shown as single
    // ones, inside the document start folder.
    QCOMPARE(dialogs.proposed, QStringList{QDir(start).filePath("Отчет - Склад 'Северный'.docx")});
    // The name typed without suffix gets one.
    QCOMPARE(desktop.opened, QStringList{path + ".docx"});
    QCOMPARE(messages.calls.size(), 0);
    DocxReader reader;
    QVERIFY2(reader.load(path + ".docx"), qPrintable(reader.errorString()));
    QVERIFY(reader.paragraphTexts().contains(
        "Количество людей подвергаемых действиям опасных факторов (число рискующих) - 42"));
}

void tst_WordReport::cancelWritesNothing()
{
    testing::ResultsFixture f;
    CurrentObjectId = f.id;
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    testing::RecordingDesktop desktop;

    // No dialog answer is queued, so the save is refused and the export must stop before writing
    // or opening anything.
    ExportReportToWord(f.results);

    QCOMPARE(dialogs.proposed.size(), 1);
    QVERIFY(!QFileInfo::exists(dialogs.proposed.first()));
    QCOMPARE(desktop.opened, QStringList());
    QCOMPARE(messages.calls.size(), 0);
}

void tst_WordReport::progressAndCancel_data()
{
    QTest::addColumn<int>("cancelAt");
    // 0 never cancels; n cancels at the n-th progress step.
    QTest::newRow("runs to the end") << 0;
    QTest::newRow("cancelled at once") << 1;
    QTest::newRow("cancelled among the charts") << 5;
}

void tst_WordReport::progressAndCancel()
{
    QFETCH(int, cancelAt);
    testing::ResultsFixture f;
    CurrentObjectId = f.id;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Отчет.docx"));
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << path;
    testing::RecordingDesktop desktop;
    testing::ScriptedProgress progress;
    progress.cancelAt = cancelAt;

    ExportReportToWord(f.results);

    QCOMPARE(progress.labels, QStringList{QStringLiteral("Идет формирование отчета...")});
    QCOMPARE(progress.titles, QStringList{QStringLiteral("Вывод результатов в MWord")});
    QCOMPARE(progress.finished, 1); // the progress window goes, cancelled or not
    // Values must rise strictly and never pass the maximum.
    QVERIFY(!progress.values.isEmpty());
    for (int i = 1; i < progress.values.size(); ++i)
        QVERIFY(progress.values[i] > progress.values[i - 1]);
    QVERIFY(progress.values.last() <= progress.maximum);
    QCOMPARE(messages.calls.size(), 0);
    if (cancelAt == 0) {
        QCOMPARE(progress.values.last(), progress.maximum);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(desktop.opened, QStringList{path});
    } else {
        // The cancelling step is recorded and no step follows it.
        QCOMPARE(progress.values.size(), cancelAt); // it stopped at the cancel
        // Cancelling leaves the folder empty, so a half-written file must not remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(desktop.opened, QStringList());
    }
}

void tst_WordReport::userInputHeldBackWhileWriting()
{
    // While the progress lets the windows repaint, a click on a window would act on what is being reported.
    struct ClickingProgress : testing::ScriptedProgress {
        QPushButton* button = nullptr;
        bool advance(int value) override
        {
            QTest::mouseClick(button, Qt::LeftButton);
            return ScriptedProgress::advance(value);
        }
    };
    testing::ResultsFixture f;
    CurrentObjectId = f.id;
    QPushButton button(QStringLiteral("Построить"));
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTemporaryDir dir;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << dir.filePath(QStringLiteral("Отчет.pdf"));
    testing::RecordingDesktop desktop;
    ClickingProgress progress;
    progress.button = &button;

    ExportReportToWord(f.results);

    QVERIFY(!progress.values.isEmpty());
    // No click got through while writing, but the click after the export does, so input is held
    // back only while the report is written.
    QCOMPARE(clicks, 0);
    QCOMPARE(desktop.opened.size(), 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void tst_WordReport::longReportSuggestsShortLists_data()
{
    QTest::addColumn<int>("scenarios");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("suggested");
    QTest::newRow("300 scenarios, each its own count") << 300 << false << true;
    QTest::newRow("the same with short lists") << 300 << true << false;
    QTest::newRow("40 scenarios") << 40 << false << false;
}

void tst_WordReport::longReportSuggestsShortLists()
{
    QFETCH(int, scenarios);
    QFETCH(bool, compact);
    QFETCH(bool, suggested);
    SetCompactScenarioLists(compact, false);
    // Seeds object 1 with the given number of scenarios; 250 is the head count the build uses as
    // well.
    bench::AddSeededObject({1, QStringLiteral("Большой"), scenarios, 0, 7, {true, true, true, true}, 250});
    Connection c;
    const ResultsView results = BuiltResultsView(BuildAll(c, 1, {true, true, true, true}, 250));
    CurrentObjectId = 1;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << QDir(m_home->path()).filePath(QStringLiteral("Отчет.docx"));
    testing::RecordingDesktop desktop;
    testing::ScriptedProgress progress;
    // Cancelling at the first step still shows the label, which is all the first check needs.
    progress.cancelAt = 1;

    ExportReportToWord(results);

    QCOMPARE(progress.labels.size(), 1);
    // The hint appears only for the 300-scenario report without compact lists; the same report
    // with compact lists and the 40-scenario one get none.
    QCOMPARE(progress.labels[0].contains(QStringLiteral("«Сокращенные перечни сценариев» (меню «Параметры»)")),
             suggested);
    // The estimate is within a fifth of the pages the PDF takes.
    const ReportObject object = *ReadReportObject(c, 1);
    const QString pdf = QDir(m_home->path()).filePath(QStringLiteral("Отчет.pdf"));
    QString error;
    QVERIFY2(SaveReport(pdf, object, 250, results, &error), qPrintable(error));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Requiring a newline or carriage return after "/Type /Page" counts page objects and leaves
    // out the "/Type /Pages" tree node.
    const int pages = int(bytes.count("/Type /Page\n")) + int(bytes.count("/Type /Page\r"));
    const int estimated = EstimatedReportPages(object, results);
    // The bound is pages / 10 in integer division, e.g. 5 for a 52-page PDF.
    QVERIFY2(qAbs(estimated - pages) <= pages / 10, qPrintable(QStringLiteral("%1 of %2").arg(estimated).arg(pages)));
}

void tst_WordReport::failures_data()
{
    // Targets are relative to the temporary folder.
    QTest::addColumn<QString>("target"); // in a fresh folder; "" = the object is missing
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("saved");

    QTest::newRow("folder missing") << "нет папки/Отчет.docx" << true << "Не удалось сохранить документ" << false;
    QTest::newRow("target is a folder") << "папка.docx" << true << "Не удалось сохранить документ" << false;
    QTest::newRow("nothing opens Word documents")
        << "Отчет.docx" << false << "Документ сохранен в файле\n%1\nОткрыть его не удалось" << true;
    QTest::newRow("object deleted meanwhile")
        << "" << true << "Объект не найден в базе данных. Отчет не сформирован." << false;
}

void tst_WordReport::failures()
{
    QFETCH(QString, target);
    QFETCH(bool, canOpen);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    testing::ResultsFixture f;
    f.enable({true, true, false, false, true});
    // Id 77 is not in the test database, which produces the missing-object message.
    CurrentObjectId = target.isEmpty() ? 77 : f.id;
    QTemporaryDir dir;
    // The folder named like a docx file is what the "target is a folder" row saves onto.
    QVERIFY(QDir(dir.path()).mkdir("папка.docx"));
    const QString path = dir.filePath(target.isEmpty() ? QStringLiteral("Отчет.docx") : target);
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << path;
    testing::RecordingDesktop desktop;
    desktop.canOpen = canOpen;

    ExportReportToWord(f.results);

    QCOMPARE(messages.calls.size(), 1);
    // The saved-but-not-opened message carries the path with native separators.
    if (message.contains("%1"))
        message = message.arg(QDir::toNativeSeparators(path));
    QVERIFY2(messages.calls[0].text.startsWith(message), qPrintable(messages.calls[0].text));
    QCOMPARE(messages.calls[0].title, QStringLiteral("Внимание!!!"));
    QCOMPARE(QFileInfo(path).isFile(), saved);
    // QDir::Files leaves out the folder created above, so the count is 1 only when the report
    // itself was saved.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), saved ? 1 : 0);
}

void tst_WordReport::logRowHoldsTheMoment()
{
    // The time has seconds, so the comparison below shows that the stored row keeps them.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 30, 15));
    QVERIFY(LogReport(moment));
    QVERIFY(LogReport(moment.addDays(1)));
    Connection c;
    const auto rows = c.select(QStringLiteral("select * from tabOtchet"));
    QCOMPARE(rows.size(), 2);
    // rows[0] must hold the first moment, not the one a day later.
    QCOMPARE(rows[0].value("Date").toDateTime(), moment);

    // A refused row (a role that may only read) is a warning in the log, not a message, and no failure.
    testing::ScriptedMessages messages;
    // Every statement now throws, standing for a database role that may only read.
    SetExecHook([](const QString&) { throw DbError(QStringLiteral("permission denied for table tabotchet")); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("report log row not written")));
    const bool logged = LogReport(moment);
    // The hook is removed before the checks, so a failing QVERIFY cannot leave it in place for
    // later tests.
    SetExecHook(nullptr);
    QVERIFY(!logged);
    QCOMPARE(messages.texts(), QStringList());
}

// Creates the application object the tests need for the clipboard and widgets, then runs every
// private slot as a test.
QTEST_MAIN(tst_WordReport)
#include "tst_WordReport.moc"
