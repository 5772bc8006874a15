// The report and the chart export through the results window, and the batch report that shares their code.

#include "../../report/DocumentLines.h"

#include "TestHome.h"
#include "batch/BatchReport.h"
#include "components/Form.h"
#include "core/CriteriaStore.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "core/ProgramFolder.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "gui/DocxReader.h"
#include "gui/Helpers.h"
#include "gui/Scripted.h"
#include "report/ChartExport.h"
#include "risk/Kinds.h"
#include "windows/results/WordOutput.h"
#include "windows/results/frmKriterii.h"
#include "windows/results/frmOutput.h"
#include "windows/scenarios/frmInput.h"

#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <quazip.h>
#include <quazipfile.h>

using namespace zarnel;

namespace {

// The user's way: the indicator window of the object, "ПОСТРОИТЬ ДИАГРАММЫ", the results window shown.
frmOutput* buildThroughWindows(qint16 objectId)
{
    CurrentObjectId = objectId;
    frmInput* input = forms().get<frmInput>();
    input->Show();
    input->Command1->click();
    frmOutput* output = nullptr;
    // A build that never shows the window comes back as null, which the caller checks.
    (void)QTest::qWaitFor(
        [&] {
            output = forms().find<frmOutput>();
            return output && !output->isHidden();
        },
        60000);
    return output;
}

// Collects pictures in paragraph order and decodes each embedded part. Each is converted to RGB32
// so that comparing it with ctlChart::renderImage ignores the pixel format.
QList<QImage> pictures(const DocxReader& reader)
{
    QList<QImage> images;
    for (const DocxReader::Paragraph& paragraph : reader.paragraphs())
        for (const DocxReader::Picture& picture : paragraph.pictures)
            images.append(QImage::fromData(reader.entry(picture.part)).convertToFormat(QImage::Format_RGB32));
    return images;
}

// Flattens every table, row by row, with 1-based cell indices, into one list, so two documents
// compare cell for cell.
QStringList cellTexts(const DocxReader& reader)
{
    QStringList texts;
    for (const DocxReader::Table& table : reader.tables())
        for (int r = 1; r <= table.rowCount(); ++r)
            for (int c = 1; c <= table.columnCount(); ++c)
                texts << table.cellText(r, c);
    return texts;
}

using testing::run;

// The document with every field's shown result set to 0: numbers LibreOffice shows then are its own count.
bool writeWithZeroedFields(const QString& docx, const QString& to)
{
    // Copies every archive entry of docx into a new archive at to and rewrites only
    // word/document.xml. In it, the digits of the run that follows a field's "separate" marker
    // (after optional run properties) become 0. A caption number such as 3 in that run turns into
    // 0.
    DocxReader reader;
    if (!reader.load(docx))
        return false;
    // mdCreate starts a new archive at to.
    QuaZip zip(to);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const QString& name : reader.entryNames()) {
        QByteArray bytes = reader.entry(name);
        if (name == QLatin1String("word/document.xml"))
            bytes = QString::fromUtf8(bytes)
                        .replace(QRegularExpression("(w:fldCharType=\"separate\"/></w:r><w:r>(<w:rPr>.*?</w:rPr>)?<w:t"
                                                    "[^>]*>)\\d+</w:t>"),
                                 "\\10</w:t>")
                        .toUtf8();
        QuaZipFile file(&zip);
        // A failed open or short write returns false at once; the archive is not closed then.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    // Errors in writing the central directory show up only after close, in getZipError.
    return zip.getZipError() == 0;
}

} // namespace

// Each test runs on a fresh TestHome, and cleanup resets the windows before the home goes.
class tst_ReportWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void batchReportEqualsTheWindowsReport();
    void reportMenuLogsAlsoWhenCancelled();
    void reportLeavesTheTabsAndShowsRedrawnCharts();
    void exportButtonsSendTheChartAsRedrawn();
    void captionsAreThoseOfTheTabs();
    void batchPeople_data();
    void batchPeople();
    void batchFailures_data();
    void batchFailures();
    void batchOptions_data();
    void batchOptions();
    void criteriaInWindowAndReport();
    void batchReportAsPdf();
    void batchCriteria_data();
    void batchCriteria();
    void contributionsInWindowAndReport();
    void documentChoicesFromTheMenu_data();
    void documentChoicesFromTheMenu();
    void libreOfficeRendersTheDemoReport();

private:
    std::unique_ptr<testing::TestHome> m_home;
};

void tst_ReportWindows::init()
{
    m_home = std::make_unique<testing::TestHome>();
}

void tst_ReportWindows::cleanup()
{
    testing::resetWindows();
    m_home.reset();
}

void tst_ReportWindows::batchReportEqualsTheWindowsReport()
{
    qint16 id = 0;
    {
        Connection c;
        // The connection is scoped so it closes before the windows open their own.
        id = WriteDemoObject(c);
    }
    QTemporaryDir dir;
    const QString byWindows = dir.filePath("окна.docx");
    const QString byBatch = dir.filePath("пакет.docx");

    frmOutput* output = buildThroughWindows(id);
    QVERIFY(output);
    {
        // The scripted objects are scoped so the batch run below finds none of them.
        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs dialogs;
        dialogs.answers << byWindows;
        testing::RecordingDesktop desktop;
        output->mnuWord->trigger();
        QCOMPARE(messages.texts(), QStringList());
        // The desktop records the file it was asked to open instead of opening it.
        QCOMPARE(desktop.opened, QStringList{byWindows});
    }
    // Closes the windows so that the check after the batch run proves the batch itself leaves none
    // open.
    testing::resetWindows();

    const BatchReportOutcome outcome = RunBatchReport({QString::fromUtf8(kDemoObjectName), byBatch, std::nullopt});
    QCOMPARE(outcome.message, QString());
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(forms().loaded().isEmpty()); // no window left behind

    DocxReader windows, batch;
    QVERIFY2(windows.load(byWindows), qPrintable(windows.errorString()));
    QVERIFY2(batch.load(byBatch), qPrintable(batch.errorString()));
    // Lines, table cells and all ten pictures must match pixel for pixel between the two routes.
    QCOMPARE(testing::documentLines(batch), testing::documentLines(windows));
    QCOMPARE(cellTexts(batch), cellTexts(windows));
    QCOMPARE(pictures(batch).size(), 10);
    QVERIFY(pictures(batch) == pictures(windows));

    // The five kinds of the demo object, each on its own page after the first.
    const QStringList lines = testing::documentLines(batch);
    // Five kinds, each after the first on a new page, give four page breaks.
    QCOMPARE(lines.filter("<break>").size(), 4);
    QCOMPARE(lines.filter("Данные не введены").size(), 0);
    QVERIFY(
        lines.contains("Количество людей подвергаемых действиям опасных факторов (число рискующих) - 150|-|12|left"));
    // Each route adds one row to the report log.
    QCOMPARE(testing::countRows("select * from tabOtchet"), 2); // the menu's and the batch's
}

void tst_ReportWindows::reportMenuLogsAlsoWhenCancelled()
{
    // One scenario at 1e-4 with 2 deaths on an object of 10 people.
    const qint16 id = testing::object("Склад", 10).scenario("С1", 1e-4).kills(2).id();
    frmOutput* output = buildThroughWindows(id);
    QVERIFY(output);
    output->SSTab1->setCurrentIndex(2);
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    testing::RecordingDesktop desktop;
    // A fixed moment is passed in so the log row's Date can be compared exactly.
    const QDateTime moment(QDate(2024, 5, 6), QTime(7, 8, 9));

    // No answer is queued for the save dialog, so this run of the report is cancelled.
    WordReport_Click(*output, moment);

    // One file name was proposed, and nothing was written there.
    QCOMPARE(dialogs.proposed.size(), 1);
    QVERIFY(!QFileInfo::exists(dialogs.proposed.first()));
    QCOMPARE(desktop.opened, QStringList());
    Connection c;
    const auto rows = c.select("select * from tabOtchet");
    // The log row is written even though the save was cancelled, stamped with the moment given.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("Date").toDateTime(), moment);
    // The tab the user was on stays selected.
    QCOMPARE(output->SSTab1->currentIndex(), 2);
}

void tst_ReportWindows::reportLeavesTheTabsAndShowsRedrawnCharts()
{
    qint16 id = 0;
    {
        Connection c;
        id = WriteDemoObject(c);
    }
    frmOutput* output = buildThroughWindows(id);
    QVERIFY(output);
    // The user redrew the light-injury polygon and stays on its page, the fatalities page left on its table.
    output->SSTab2->setCurrentIndex(2);
    output->SSTab4->setCurrentIndex(1);
    output->SSTab1->setCurrentIndex(2);
    output->OX1l_mn->setText("2");
    output->OX2l_mn->setText("30");
    output->Option24->setChecked(true); // linear X axis
    output->Command12->click();
    const QList<QTabWidget*> strips = {output->SSTab2, output->SSTab1, output->SSTab3,
                                       output->SSTab4, output->SSTab5, output->SSTab1_ush};
    QList<int> before;
    int switches = 0;
    for (QTabWidget* strip : strips) {
        before << strip->currentIndex();
        // Counts every tab change on all six strips while the report is made.
        QObject::connect(strip, &QTabWidget::currentChanged, output, [&switches] { ++switches; });
    }

    QTemporaryDir dir;
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << dir.filePath("Отчет.docx");
    testing::RecordingDesktop desktop;
    output->mnuWord->trigger();

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(switches, 0); // not even for a moment
    QList<int> after;
    for (QTabWidget* strip : strips)
        after << strip->currentIndex();
    QCOMPARE(after, before);

    DocxReader reader;
    QVERIFY2(reader.load(dir.filePath("Отчет.docx")), qPrintable(reader.errorString()));
    const QList<QImage> shown = pictures(reader);
    // Ten pictures: an F/n chart and a polygon for each of the five kinds.
    QCOMPARE(shown.size(), 10);
    // In report order: fatalities, severe, light, sanitary, damage; each its F/n chart, then its polygon.
    const QList<ctlChart*> charts = {output->ctlChart1,  output->ctlChart2,  output->ctlChart3, output->ctlChart5,
                                     output->ctlChart6,  output->ctlChart12, output->ctlChart9, output->ctlChart13,
                                     output->ctlChart1_ush, output->ctlChart2_ush};
    // Each picture must equal what its chart draws now, so the redrawn polygon is the one in the
    // report.
    for (int i = 0; i < charts.size(); ++i)
        QVERIFY2(shown[i] == charts[i]->renderImage().convertToFormat(QImage::Format_RGB32), qPrintable(QString::number(i)));
}

void tst_ReportWindows::exportButtonsSendTheChartAsRedrawn()
{
    const qint16 id = testing::object("Склад", 10).scenario("С1", 1e-4).kills(2).scenario("С2", 1e-5).kills(7).id();
    frmOutput* output = buildThroughWindows(id);
    QVERIFY(output);
    QTemporaryDir dir;
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    // The two queued answers are used in order, one for each export click.
    dialogs.answers << dir.filePath("1.docx") << dir.filePath("2.docx");
    testing::RecordingDesktop desktop;

    // First export, then a redraw with X up to 30 on a linear axis, then a second export of the
    // same chart.
    output->Command7->click();
    output->OX2->setText("30");
    output->Option8->setChecked(true); // linear X axis
    output->Command8->click();
    output->Command7->click();

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(desktop.opened.size(), 2);
    DocxReader first, second;
    QVERIFY(first.load(dir.filePath("1.docx")) && second.load(dir.filePath("2.docx")));
    // The second paragraph is the figure caption built from the first tab's text.
    QCOMPARE(first.paragraphTexts().value(1), "Рисунок 1 – " + output->SSTab1->tabText(0));
    QCOMPARE(pictures(first).size(), 1);
    // The redraw changed the picture, and the second export holds the chart as redrawn.
    QVERIFY(pictures(first) != pictures(second));
    QVERIFY(pictures(second).first() == output->ctlChart1->renderImage().convertToFormat(QImage::Format_RGB32));
}

void tst_ReportWindows::captionsAreThoseOfTheTabs()
{
    // The window is only fetched, not built; the captions come from its tab texts alone.
    frmOutput* output = forms().get<frmOutput>();
    for (int chart = 1; chart <= 10; ++chart) {
        const QTabWidget* tabs = output->innerTabs(KindOfChart(chart));
        // Odd charts take the first tab's text and even ones the second: chart 3 gives 3 % 2 = 1,
        // so tab 0; chart 4 gives tab 1.
        QCOMPARE(ChartCaption(chart), "Рис. ____ - " + tabs->tabText(chart % 2 ? 0 : 1));
    }
}

void tst_ReportWindows::batchPeople_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("peopleLine");
    QTest::addColumn<QString>("individual");

    // One death at 1e-4 per year: with the stored 400 people the individual risk is 1e-4 / 400 =
    // 2.5e-7; with --people 50 it is 1e-4 / 50 = 2e-6. Zero people leaves it not computed.
    QTest::newRow("stored number") << QStringList{} << "- 400"
                                   << "Индивидуальный риск гибели, 1/год   2,500E-07";
    QTest::newRow("--people replaces it") << QStringList{"--people", "50"} << "- 50"
                                          << "Индивидуальный риск гибели, 1/год   2,000E-06";
    QTest::newRow("--people 0: not computed, nobody asked") << QStringList{"--people", "0"} << "- 0"
                                                            << "Индивидуальный риск гибели, 1/год   не расчитан";
}

void tst_ReportWindows::batchPeople()
{
    QFETCH(QStringList, arguments);
    // The object's stored people count is the second argument, 400 here.
    testing::object("Склад", 400).scenario("С1", 1e-4).kills(1);
    QTemporaryDir dir;
    const QString file = dir.filePath("отчет.docx");
    QCommandLineParser parser;
    AddBatchReportOptions(parser);
    // The first entry stands for the program name. The object is asked for in lower case, so the
    // lookup must ignore case for the report to succeed.
    QVERIFY(parser.parse(QStringList{"zarnel", "--report", "склад", "--out", file} + arguments));
    testing::ScriptedMessages messages; // a question would fail the test

    // value_or(-1) turns the no-batch-report answer into -1, which fails this comparison.
    QCOMPARE(RunBatchReportIfRequested(parser).value_or(-1), 0);

    DocxReader reader;
    QVERIFY2(reader.load(file), qPrintable(reader.errorString()));
    const QStringList texts = reader.paragraphTexts();
    QFETCH(QString, peopleLine);
    QVERIFY(texts.contains("Количество людей подвергаемых действиям опасных факторов (число рискующих) " + peopleLine));
    QTEST(texts.filter("Индивидуальный риск гибели").value(0), "individual");
    QCOMPARE(messages.calls.size(), 0);
}

void tst_ReportWindows::batchFailures_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("out"); // relative to a fresh folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Each row gives the exit code and the start of the message the batch report must return.
    QTest::newRow("no such object") << "Цех 5"
                                    << "отчет.docx" << int(BatchReportNoObject)
                                    << "Объект \"Цех 5\" не найден в базе данных.";
    QTest::newRow("object without indicators")
        << "Пустой"
        << "отчет.docx" << int(BatchReportNoData) << "Построение диаграмм не возможно! Не введен ни один показатель!";
    // The output folder doesn't exist, so the save fails.
    QTest::newRow("folder missing") << "Склад"
                                    << "нет папки/отчет.docx" << int(BatchReportWriteFailed)
                                    << "Не удалось сохранить документ";
    // The target name is taken by the folder that batchFailures makes.
    QTest::newRow("target is a folder") << "Склад"
                                        << "папка.docx" << int(BatchReportWriteFailed)
                                        << "Не удалось сохранить документ";
}

void tst_ReportWindows::batchFailures()
{
    QFETCH(QString, object);
    QFETCH(QString, out);
    testing::object("Склад", 10).scenario("С1", 1e-4).kills(1);
    // Пустой has a scenario but no deaths, which is the case without indicators.
    testing::object("Пустой", 10).scenario("С1", 1e-4);
    QTemporaryDir dir;
    // Created in every row so that the "target is a folder" row finds it; QDir::Files below leaves
    // it out of the listing.
    QVERIFY(QDir(dir.path()).mkdir("папка.docx"));
    const QString file = dir.filePath(out);

    const BatchReportOutcome outcome = RunBatchReport({object, file, std::nullopt});

    QTEST(outcome.exitCode, "exitCode");
    QFETCH(QString, message);
    QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
    // No row may leave a file at the target or anywhere in the folder, or a window open.
    QVERIFY(!QFileInfo(file).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(forms().loaded().isEmpty());
}

void tst_ReportWindows::batchOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: not a batch report, the windows start

    // Without --report or --out there is no batch report, and the windows would start.
    QTest::newRow("no report asked") << QStringList{} << -1;
    QTest::newRow("report without file") << QStringList{"--report", "Склад"} << int(BatchReportUsage);
    QTest::newRow("file without report") << QStringList{"--out", "x.docx"} << int(BatchReportUsage);
    QTest::newRow("people not a number") << QStringList{"--report", "Склад", "--out", "x.docx", "--people", "много"}
                                         << int(BatchReportUsage);
    // A number the parser rejects as out of range is a usage error, like a non-number.
    QTest::newRow("people out of range") << QStringList{"--report", "Склад", "--out", "x.docx", "--people", "40000"}
                                         << int(BatchReportUsage);
}

void tst_ReportWindows::batchOptions()
{
    QFETCH(QStringList, arguments);
    QCommandLineParser parser;
    AddBatchReportOptions(parser);
    QVERIFY(parser.parse(QStringList{"zarnel"} + arguments));
    // -1 when RunBatchReportIfRequested gives no value.
    QTEST(RunBatchReportIfRequested(parser).value_or(-1), "exitCode");
}

namespace {

const QString kDenmark = QStringLiteral("Критерий «Дания»: превышение при n от 4 до 10, наибольшее — в 10 раза при n = 10.");
const QString kNetherlands = QStringLiteral("Критерий «Нидерланды (ориентировочное значение)»: превышение при n от 10 "
                                            "до 10, наибольшее — в 10 раза при n = 10.");
// Ten deaths among 100 people at 1e-4 give 1e-4 × 10 / 100 = 1e-5 per year, ten times the 1e-6
// limit this line quotes.
const QString kLimitLine = QStringLiteral("Индивидуальный риск гибели, 1/год   1,000E-05 — превышает допустимое значение "
                                          "1,000E-06 1/год (Федеральный закон № 123-ФЗ, ст. 93 (пожарный риск на "
                                          "производственных объектах)) в 10 раза");

// Ten fatalities at 1E-4 per year among 100 people, judged against the Danish line with the built-in limit.
qint16 judgedObject()
{
    // The object's criteria and limit can only be stored once their tables exist.
    const qint16 id = testing::object("Склад", 100).scenario("С1", 1e-4).kills(10).id();
    Connection c;
    EnsureCriteriaTables(c);
    SetChosenCriteria(c, id, {QStringLiteral("Дания")});
    SetChosenLimit(c, id, KindFatalities, BuiltInIndividualLimit());
    return id;
}

// Names are kept in the chart's overlay order, so comparisons also check the order.
QStringList overlayNames(const ctlChart* chart)
{
    QStringList names;
    for (const ctlChart::Overlay& o : chart->overlays())
        names << o.name;
    return names;
}

} // namespace

void tst_ReportWindows::criteriaInWindowAndReport()
{
    frmOutput* output = buildThroughWindows(judgedObject());
    QVERIFY(output);
    // Chart 1 is the fatalities F/n chart with the one chosen line.
    const frmOutput::ChartControls& k = output->chartControls(1);
    QCOMPARE(overlayNames(k.chart), QStringList{"Дания"});
    QCOMPARE(k.verdict->text(), kDenmark);
    QVERIFY(!k.verdict->isHidden());
    // Chart 9's verdict stays hidden because the object has no damage data.
    QVERIFY(output->chartControls(9).verdict->isHidden()); // damage has no data here
    // The label shows everything after the first dash: the risk value itself stays out of it.
    QCOMPARE(output->limitLabel(KindFatalities)->text(), kLimitLine.section(QStringLiteral(" — "), 1));

    // A redraw on linear axes keeps the line.
    k.xLinear->setChecked(true);
    k.yLinear->setChecked(true);
    k.build->click();
    QCOMPARE(overlayNames(k.chart), QStringList{"Дания"});

    // The criteria window from the menu: one more line chosen and saved, the page follows.
    output->mnuKriterii->trigger();
    frmKriterii* criteria = forms().find<frmKriterii>();
    QVERIFY(criteria && criteria->isVisible());
    // Ticks one more criterion and saves with Command4. The open chart updates without a rebuild.
    criteria->setShown(QStringLiteral("Нидерланды (ориентировочное значение)"), true);
    criteria->Command4->click();
    // The new line comes first in the overlays, and the verdict sentences follow the same order,
    // one per line.
    QCOMPARE(overlayNames(k.chart), (QStringList{"Нидерланды (ориентировочное значение)", "Дания"}));
    QCOMPARE(k.verdict->text(), kNetherlands + "\n" + kDenmark);

    QTemporaryDir dir;
    const QString file = dir.filePath("отчет.docx");
    {
        testing::ScriptedMessages messages;
        testing::ScriptedFileDialogs dialogs;
        dialogs.answers << file;
        testing::RecordingDesktop desktop;
        output->mnuWord->trigger();
        QCOMPARE(messages.texts(), QStringList());
    }
    DocxReader reader;
    QVERIFY2(reader.load(file), qPrintable(reader.errorString()));
    const QStringList texts = reader.paragraphTexts();
    QVERIFY(texts.contains(kNetherlands));
    QVERIFY(texts.contains(kDenmark));
    QVERIFY(texts.contains(kLimitLine));
    // The sentences follow the caption of the F/n chart.
    const int caption = int(texts.indexOf(QRegularExpression("^Рисунок 1 – Интегральная функция.*")));
    QVERIFY(caption >= 0);
    QVERIFY(texts.indexOf(kNetherlands) > caption);
}

void tst_ReportWindows::batchReportAsPdf()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    // Needs poppler-utils; without them the test is skipped, not failed.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) not on PATH");
    {
        Connection c;
        WriteDemoObject(c);
    }
    QTemporaryDir dir;
    const QString docx = dir.filePath("отчет.docx");
    const QString pdf = dir.filePath("отчет.pdf");
    // The same report twice; only the suffix of the path makes the second one a PDF.
    for (const QString& file : {docx, pdf}) {
        const BatchReportOutcome outcome = RunBatchReport({QString::fromUtf8(kDemoObjectName), file, std::nullopt});
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.message));
    }
    DocxReader reader;
    QVERIFY2(reader.load(docx), qPrintable(reader.errorString()));

    // Every paragraph of the .docx stands in the PDF, in the same order (blanks aside: line breaks differ).
    const QString text = run(pdftotext, {pdf, "-"}).simplified().remove(' ');
    // The search starts after the previous match, so the paragraphs must appear in document order.
    qsizetype at = 0;
    for (const QString& paragraph : reader.paragraphTexts()) {
        const QString p = paragraph.simplified().remove(' ');
        if (p.isEmpty())
            continue;
        const qsizetype found = text.indexOf(p, at);
        QVERIFY2(found >= 0, qPrintable(paragraph));
        at = found + p.size();
    }
    // Collective fatality risk of the demo object, with spaces removed.
    QVERIFY(text.contains("Коллективныйрискгибели,чел./год1,162E-03"));
    // One page per kind after the first at least, as the page breaks of the document say.
    const int breaks = int(testing::documentLines(reader).filter("<break>").size());
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(run(pdfinfo, {pdf}));
    QVERIFY(pages.hasMatch());
    // Four breaks, for example, need at least five pages.
    QVERIFY2(pages.captured(1).toInt() >= breaks + 1, qPrintable(pages.captured(1)));
}

void tst_ReportWindows::batchCriteria_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("sentences");

    // The object's own choice, Дания, gives its sentence. --criteria replaces the choice and is
    // matched whatever the case.
    QTest::newRow("the object's choice") << QStringList{} << 0 << QStringList{kDenmark};
    QTest::newRow("--criteria replaces it, any case")
        << QStringList{"--criteria", "нидерланды (ориентировочное значение)"} << 0 << QStringList{kNetherlands};
    // A semicolon list with one unknown name is a usage error and names that criterion.
    QTest::newRow("unknown name") << QStringList{"--criteria", "Дания;Марс"} << int(BatchReportUsage) << QStringList{};
}

void tst_ReportWindows::batchCriteria()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, sentences);
    judgedObject();
    QTemporaryDir dir;
    const QString file = dir.filePath("отчет.docx");
    QCommandLineParser parser;
    AddBatchReportOptions(parser);
    QVERIFY(parser.parse(QStringList{"zarnel", "--report", "Склад", "--out", file} + arguments));
    // The request is built by hand; criteria are set only when the option is given, so otherwise
    // the object's stored choice applies.
    BatchReportRequest request{parser.value("report"), file, std::nullopt};
    if (parser.isSet("criteria"))
        request.criteria = parser.value("criteria");
    const BatchReportOutcome outcome = RunBatchReport(request);
    QTEST(outcome.exitCode, "exitCode");
    if (outcome.exitCode != 0) {
        QCOMPARE(outcome.message, QStringLiteral("Критерий «Марс» не найден в базе данных."));
        // A rejected criterion stops the report before any file is created.
        QVERIFY(!QFileInfo(file).exists());
        return;
    }
    DocxReader reader;
    QVERIFY2(reader.load(file), qPrintable(reader.errorString()));
    const QStringList texts = reader.paragraphTexts();
    // Only criterion sentences start this way, so exactly the expected ones appear; the limit line
    // is there whichever criteria are chosen.
    QCOMPARE(texts.filter(QStringLiteral("Критерий «")), sentences);
    QVERIFY(texts.contains(kLimitLine));
}

void tst_ReportWindows::libreOfficeRendersTheDemoReport()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (soffice.isEmpty() || pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("LibreOffice (soffice) or poppler-utils (pdftotext, pdfinfo) not on PATH: report not rendered");
    {
        Connection c;
        WriteDemoObject(c);
    }
    QTemporaryDir dir;
    const QString written = dir.filePath("written.docx");
    const BatchReportOutcome outcome = RunBatchReport({QString::fromUtf8(kDemoObjectName), written, std::nullopt});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.message));
    // Caption numbers are fields LibreOffice counts itself: the document it renders shows 0 in every one.
    const QString docx = dir.filePath("report.docx");
    // The document to render has every field result zeroed, so the numbers in the PDF come from
    // LibreOffice's own counting.
    QVERIFY(writeWithZeroedFields(written, docx));
    {
        DocxReader zeroed;
        QVERIFY(zeroed.load(docx));
        // The first table caption now reads 0 in the stored text.
        QVERIFY(zeroed.paragraphTexts().contains("Таблица 0 – Аварийные сценарии на объекте " +
                                                  QString::fromUtf8(kDemoObjectName)));
    }

    // A private profile and HOME: works as root and beside a running LibreOffice.
    QProcess convert;
    // A HOME and user profile inside the temporary folder; the profile option needs a file URL.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    convert.setProcessEnvironment(env);
    // Merged channels let the failure message below show everything soffice printed.
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                            "--headless", "--convert-to", "pdf", "--outdir", dir.path(), docx});
    QVERIFY2(convert.waitForFinished(120000), "LibreOffice did not finish converting within 120 s");
    const QString pdf = dir.filePath("report.pdf");
    // The converter's output becomes the failure message when no PDF appears.
    QVERIFY2(QFileInfo::exists(pdf), convert.readAll().constData());
    // To look at the pages: ZARNEL_KEEP_REPORT=folder keeps the document and its PDF there.
    if (const QString keep = qEnvironmentVariable("ZARNEL_KEEP_REPORT"); !keep.isEmpty()) {
        // Old copies are removed first because QFile::copy doesn't overwrite.
        QFile::remove(keep + "/sample-report.docx");
        QFile::remove(keep + "/sample-report.pdf");
        QFile::copy(written, keep + "/sample-report.docx");
        QFile::copy(pdf, keep + "/sample-report.pdf");
    }

    const QString info = run(pdfinfo, {pdf});
    // The page count from pdfinfo, which must be found for the page loop below.
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)\\n").match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    const int pageCount = pages.captured(1).toInt();

    // Page by page: every kind takes two pages (risk lines, table and the F/n chart; then the polygon), the
    // title and the ten scenarios fit on the first one; every kind from severe injuries on starts a page.
    QStringList texts;
    // Text of each page alone, extracted with -f and -l set to the same page.
    for (int p = 1; p <= pageCount; ++p)
        texts << run(pdftotext, {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"}).simplified();
    QVERIFY2(texts[0].startsWith("Показатели социального риска опасного производственного объекта"),
             qPrintable(texts[0]));
    const QStringList laterKinds = {"Социальный риск тяжелых поражений", "Социальный риск легких поражений",
                                    "Социальный риск санитарных потерь", "Социальный риск ущерба"};
    QStringList startsOfPages;
    // Each later kind must start exactly one page, in the order of the report.
    for (const QString& text : texts)
        for (const QString& kind : laterKinds)
            if (text.startsWith(kind))
                startsOfPages << kind;
    QCOMPARE(startsOfPages, laterKinds);
    // Tables and figures numbered in order, each sequence on its own.
    const QString whole = texts.join(' ');
    QStringList tables, figures;
    // Tables and figures are numbered separately: 11 tables and 10 figures, each counted from 1
    // with no gaps.
    for (const QRegularExpressionMatch& m : QRegularExpression("(Таблица|Рисунок) (\\d+) –").globalMatch(whole))
        (m.captured(1) == "Таблица" ? tables : figures) << m.captured(2);
    QCOMPARE(tables, QString("1 2 3 4 5 6 7 8 9 10 11").split(' '));
    QCOMPARE(figures, QString("1 2 3 4 5 6 7 8 9 10").split(' '));
    // Two pages per kind, the contribution table included.
    QCOMPARE(pageCount, 10);
}

// The indicator page's contribution table, and the same cells in the report after the indicator table.
void tst_ReportWindows::contributionsInWindowAndReport()
{
    // Contributions are frequency × deaths: С1 gives 1e-4 × 1 = 1.0e-4 and С2 gives 2e-5 × 3 =
    // 6e-5, 1.6e-4 in all. The shares are 1.0/1.6 = 62.5 % and 0.6/1.6 = 37.5 %, and the
    // frequencies add up to 1.2e-4.
    testing::object("Склад", 100).scenario("С1", 1e-4, "Утечка").kills(1).scenario("С2", 2e-5).kills(3);
    QTemporaryDir dir;
    const QString file = dir.filePath("отчет.docx");
    QCOMPARE(RunBatchReport({"Склад", file, std::nullopt}).exitCode, 0);

    DocxReader reader;
    QVERIFY2(reader.load(file), qPrintable(reader.errorString()));
    QVERIFY(reader.paragraphTexts().contains("Таблица 3 – Вклад сценариев в коллективный риск гибели людей"));
    // Scenarios, the fatalities' indicators, then their contributions.
    QVERIFY(reader.tables().size() >= 3);
    // The third table in the document, after the scenario and indicator tables.
    const DocxReader::Table& t = reader.tables()[2];
    QStringList rows;
    for (int r = 1; r <= t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= t.columnCount(); ++c)
            cells << t.cellText(r, c);
        rows << cells.join('|');
    }
    QCOMPARE(rows, (QStringList{"Классификационный номер|Наименование|Число погибших, n человек|Частота сценария, "
                                "1/год|Вклад, чел./год|Доля, %",
                                "С1|Утечка|1|1,000E-04|1,000E-04|62,5", "С2||3|2,000E-05|0,600E-04|37,5",
                                "Итого|||1,200E-04|1,600E-04|100,0"}));
    // The title column is the widest, the share the narrowest, as in the window; the header comes back on
    // every page.
    const QList<int> widths = t.cellWidths.value(0);
    // Widths come from the first row, one per column.
    QCOMPARE(widths.size(), 6);
    // Column 1 must be wider than every other column, and column 5 narrower than every other.
    for (int c : {0, 2, 3, 4, 5})
        QVERIFY2(widths[1] > widths[c], qPrintable(QString::number(c)));
    for (int c : {0, 1, 2, 3, 4})
        QVERIFY2(widths[5] < widths[c], qPrintable(QString::number(c)));
}

// «Параметры» → «Номера подписей вручную»: the report's captions follow the tick, which is kept in the program
// folder for the next start.
void tst_ReportWindows::documentChoicesFromTheMenu_data()
{
    QTest::addColumn<bool>("shortLists"); // else the captions' numbering
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("usual");
    QTest::addColumn<QString>("chosen");
    // Each row names the settings key and what the report shows with the option off and on.
    QTest::newRow("numbers of captions by hand")
        << false << "report/manualCaptionNumbers" << "Таблица 1 – Аварийные сценарии на объекте Склад"
        << "Таблица ___ - Аварийные сценарии на объекте Склад";
    QTest::newRow("short lists of scenarios")
        << true << "report/compactScenarioLists" << "С1, С2" << "С1 и сценарии с n ≥ 3 (строки ниже)";
}

void tst_ReportWindows::documentChoicesFromTheMenu()
{
    QFETCH(bool, shortLists);
    QFETCH(QString, key);
    testing::object("Склад", 100).scenario("С1", 1e-4, "Утечка").kills(1).scenario("С2", 1e-5, "Взрыв").kills(3);
    frmOutput* output = forms().get<frmOutput>();
    QAction* option = shortLists ? output->mnuPerechni : output->mnuPodpisi;
    // What the option changes: the first caption, or the at-least list of the fatalities table's first row.
    const auto shown = [shortLists] {
        QTemporaryDir dir;
        const QString file = dir.filePath("отчет.docx");
        if (RunBatchReport({"Склад", file, std::nullopt}).exitCode != 0)
            return QString();
        DocxReader reader;
        if (!reader.load(file))
            return QString();
        return shortLists ? reader.tables().value(1).cellText(2, 4) : reader.paragraphTexts().value(2);
    };
    // Reads the ini in the program folder anew on each call, so it shows what was stored on disk.
    const auto kept = [&key] { return QSettings(ProgramFile("zarnel.ini"), QSettings::IniFormat).value(key); };

    // Emitting aboutToShow makes the menu set its ticks from the stored setting before they are
    // checked.
    emit output->mnuParametry->aboutToShow();
    QVERIFY(!option->isChecked());
    QTEST(shown(), "usual");

    // Each trigger flips the option and stores it, and the batch report made next follows the
    // stored value.
    option->trigger();
    QCOMPARE(kept(), QVariant(true));
    QTEST(shown(), "chosen");
    emit output->mnuParametry->aboutToShow();
    QVERIFY(option->isChecked());

    // The second trigger stores false and brings back the usual output.
    option->trigger();
    QCOMPARE(kept(), QVariant(false));
    QTEST(shown(), "usual");
}

QTEST_MAIN(tst_ReportWindows)
#include "tst_ReportWindows.moc"
