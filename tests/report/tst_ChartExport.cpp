/*
 * Tests the export of one chart picture to a Word document, and the file dialogs around it. It
 * checks the document's layout, the save-and-open flow, the captions, cancelling and failing, the
 * file names proposed from titles, the suffix added to typed names, and the start folder each kind
 * of file remembers in zarnel.ini. Each flow test first builds ScriptedMessages,
 * ScriptedFileDialogs and RecordingDesktop objects, then calls the export. It then reads back what
 * they recorded: the dialog captions and proposed paths, the answers used up in order, the files
 * opened and the messages raised. init and cleanup give every test a fresh TestHome, so folders
 * that one test remembers never reach the next.
 */
#include "DocumentLines.h"
#include "ResultsFixture.h"
#include "TestHome.h"

#include "components/ChartDesign.h"
#include "components/DocxWriter.h"
#include "gui/DocxReader.h"
#include "gui/Scripted.h"
#include "report/Captions.h"
#include "report/ChartExport.h"
#include "report/DocumentFile.h"
#include "report/ResultsCharts.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zarnel;

namespace {

// Brings both images to one pixel format, so the comparison is made on pixel values alone.
QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// A falling curve from `top` on a log Y axis; different tops or bounds give different pictures.
QImage picture(double top, double maxx = 10)
{
    ChartDrawing d;
    // The design of chart 1 gives the drawing its look before the bounds and the curve are set.
    ApplyChartDesign(d, 1);
    d.minx = 1;
    d.maxx = maxx;
    // With the default top of 1e-3, the curve's values 1e-3, 1e-4 and 1e-5 all lie inside this
    // 1e-7 to 1e-2 range.
    d.miny = 1e-7;
    d.maxy = 1e-2;
    d.PlotCurve({{1, top}, {4, top / 10}, {10, top / 100}});
    // Marks the curve's middle point, so the picture holds a bullet as well as a line.
    d.drawBullet(4, top / 10, 11, 255);
    return ChartPicture(d);
}

// Gathers the pictures of all paragraphs in document order and decodes the one at index from its
// stored part. It returns a null image when the document has fewer pictures, so the comparison
// fails instead of reading past the list.
QImage storedPicture(const DocxReader& reader, int index = 0)
{
    QList<DocxReader::Picture> pictures;
    for (const DocxReader::Paragraph& paragraph : reader.paragraphs())
        pictures += paragraph.pictures;
    return pictures.size() > index ? QImage::fromData(reader.entry(pictures[index].part)) : QImage();
}

} // namespace

class tst_ChartExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The dialogs keep their folders in zarnel.ini of the program folder: a fresh one for every test.
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    // Releasing the home after each test lets the next init start without the settings this test
    // wrote.
    void cleanup() { m_home.reset(); }
    void documentLayout();
    void exportSavesAndOpens();
    void captionsRepeatTheTabs();
    void cancelWritesNothing();
    void failures_data();
    void failures();
    void proposedNames_data();
    void proposedNames();
    void typedNames_data();
    void typedNames();
    void dialogsStartInTheFolderOfTheirKind();

private:
    std::unique_ptr<testing::TestHome> m_home;
};

void tst_ChartExport::documentLayout()
{
    DocxWriter writer;
    // The document is built in memory and read back with loadData, so no file or dialog is
    // involved.
    QVERIFY(WriteChartDocument(writer, picture(1e-3), ChartCaption(2)));
    DocxReader reader;
    QVERIFY(reader.loadData(writer.toDocx()));

    // The picture paragraph comes first, at 425.2 pt wide (15 cm, since 15 / 2.54 × 72 ≈ 425.2).
    // The caption follows, with its placeholder number filled in as "Рисунок 1".
    QCOMPARE(testing::documentLines(reader),
             QStringList({"[425.2]|-|12|center",
                          "Рисунок 1 – Многоугольник распределения количества погибших при расчетных сценариях в "
                          "год|-|12|center"}));
    for (const char* side : {"top", "right", "bottom", "left"})
        QCOMPARE(reader.marginsTwips().value(QString::fromLatin1(side)), 851); // 42.525 pt
    QCOMPARE(reader.orientation(), QStringLiteral("portrait"));

    DocxWriter empty;
    // A null image gives no document, and the writer reports this by returning false.
    QVERIFY(!WriteChartDocument(empty, QImage(), ChartCaption(1)));
}

void tst_ChartExport::exportSavesAndOpens()
{
    const QImage chart = picture(1e-3);
    QTemporaryDir dir;
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << dir.filePath("первый.docx") << dir.filePath("второй.docx");
    // The start folder is read before any export, because the first save moves the documents
    // folder to dir.
    const QString start = StartFolder(FileKind::Document);
    testing::RecordingDesktop desktop;

    // Two exports use up the two queued answers in order: the first saves первый.docx, the second
    // второй.docx.
    ExportChartToWord(chart, ChartCaption(9), ChartDocumentTitle(9));
    ExportChartToWord(chart, ChartCaption(9), ChartDocumentTitle(9));

    QCOMPARE(dialogs.captions, QStringList({"Сохранить рисунок", "Сохранить рисунок"}));
    // The first proposal lies in the start folder and the second in dir, where the first document
    // was saved. The name comes from the document title, not from the answer typed before.
    QCOMPARE(dialogs.proposed, QStringList({QDir(start).filePath("Рисунок - Диаграмма F-G ущерба.docx"),
                                            dir.filePath("Рисунок - Диаграмма F-G ущерба.docx")}));
    QCOMPARE(desktop.opened, QStringList({dir.filePath("первый.docx"), dir.filePath("второй.docx")}));
    // When the save and the opening both succeed, no message box appears.
    QCOMPARE(messages.calls.size(), 0);

    // Two presses, two documents of one figure each.
    for (const char* name : {"первый.docx", "второй.docx"}) {
        DocxReader reader;
        QVERIFY2(reader.load(dir.filePath(name)), qPrintable(reader.errorString()));
        QCOMPARE(reader.paragraphTexts(),
                 QStringList({"", "Рисунок 1 – Интегральная функция распределения ущерба при расчетных аварийных "
                                  "сценариях, диаграмма F/>=G ущерба"}));
        const QImage stored = storedPicture(reader);
        QCOMPARE(stored.width(), 1772); // 15 cm at 300 dpi
        // The stored PNG has the drawn picture's pixels, with no scaling before it is stored.
        QVERIFY(rgb(stored) == rgb(chart));
    }
}

void tst_ChartExport::captionsRepeatTheTabs()
{
    // Even charts take the kind's tab caption at index 1 and odd charts the one at index 0. For
    // example, chart 8 gives KindTabCaption(KindOfChart(8), 1).
    for (int chart = 1; chart <= 10; ++chart)
        QCOMPARE(ChartCaption(chart),
                 QStringLiteral("Рис. ____ - ") + KindTabCaption(KindOfChart(chart), chart % 2 == 0 ? 1 : 0));
    // One full text is pinned down, so a change inside KindTabCaption shows here as well.
    QCOMPARE(ChartCaption(8), QStringLiteral("Рис. ____ - Многоугольник распределения количества санитарных потерь "
                                             "при расчетных сценариях в год"));
}

void tst_ChartExport::cancelWritesNothing()
{
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    testing::RecordingDesktop desktop;

    // No answer is queued, so the dialog returns an empty path, which counts as cancelling (see
    // the "cancelled" row of typedNames).
    ExportChartToWord(picture(1e-3), ChartCaption(4), ChartDocumentTitle(4));

    // The dialog is still shown once, and what it proposed is checked to stay unwritten.
    QCOMPARE(dialogs.proposed.size(), 1);
    QVERIFY(!QFileInfo::exists(dialogs.proposed.first()));
    QCOMPARE(desktop.opened, QStringList());
    QCOMPARE(messages.calls.size(), 0);
}

void tst_ChartExport::failures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("saved");

    // target is relative to a temporary folder. When the subfolder is missing, the save fails and
    // no file is left behind.
    QTest::newRow("folder missing") << "нет папки/Рисунок.docx" << true << "Не удалось сохранить документ" << false;
    // Here the file is written, but the desktop cannot open it. The message then names the saved
    // path in place of %1.
    QTest::newRow("nothing opens Word documents")
        << "Рисунок.docx" << false
        << "Документ сохранен в файле\n%1\nОткрыть его не удалось: не найдена программа для документов Word." << true;
    // A .pdf name is kept as typed, whereas a .doc name gets .docx added (see typedNames), and the
    // message names PDF documents.
    QTest::newRow("nothing opens PDF documents")
        << "Рисунок.pdf" << false
        << "Документ сохранен в файле\n%1\nОткрыть его не удалось: не найдена программа для документов PDF." << true;
}

void tst_ChartExport::failures()
{
    QFETCH(QString, target);
    QFETCH(bool, canOpen);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(target);
    testing::ScriptedMessages messages;
    testing::ScriptedFileDialogs dialogs;
    dialogs.answers << path;
    testing::RecordingDesktop desktop;
    // With canOpen false, the desktop reports that it failed to open the saved file.
    desktop.canOpen = canOpen;

    ExportChartToWord(picture(1e-3), ChartCaption(5), ChartDocumentTitle(5));

    QCOMPARE(messages.calls.size(), 1);
    if (message.contains("%1"))
        message = message.arg(QDir::toNativeSeparators(path));
    // Only the start of the text is compared, and the whole text is printed if it differs.
    QVERIFY2(messages.calls[0].text.startsWith(message), qPrintable(messages.calls[0].text));
    QCOMPARE(QFileInfo(path).isFile(), saved);
    // Hidden files are counted too: a saved export leaves exactly one file in the folder, and a
    // failed one leaves none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), saved ? 1 : 0);
}

void tst_ChartExport::proposedNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain") << "Отчет - Склад"
                           << "Отчет - Склад.docx";
    // Each row shows one rule for turning a title into a file name: double quotes become single
    // quotes; / : * < | > ? become underscores; trailing dots are dropped.
    QTest::newRow("double quotes become single ones") << "Отчет - ООО \"Ромашка\""
                                                      << "Отчет - ООО 'Ромашка'.docx";
    QTest::newRow("separators and wildcards") << "Отчет - Цех 1/2: насосная* <А|Б>?"
                                              << "Отчет - Цех 1_2_ насосная_ _А_Б__.docx";
    QTest::newRow("trailing dots") << "Отчет - АЗС №5..."
                                   << "Отчет - АЗС №5.docx";
    // The name is cut to 100 characters before the suffix: "Отчет - " is 8 characters, plus 92
    // letters, makes 100.
    QTest::newRow("long names are cut") << "Отчет - " + QString(300, QChar(u'Я'))
                                        << "Отчет - " + QString(92, QChar(u'Я')) + ".docx";
}

void tst_ChartExport::proposedNames()
{
    QFETCH(QString, title);
    const QString path = ProposedDocumentPath(title);
    // Proposed names always lie in the documents' start folder.
    QCOMPARE(QFileInfo(path).absolutePath(), StartFolder(FileKind::Document));
    QTEST(QFileInfo(path).fileName(), "fileName");
}

void tst_ChartExport::typedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");

    // A cancelled dialog gives an empty path, and an empty path comes back unchanged.
    QTest::newRow("cancelled") << ""
                               << "";
    QTest::newRow("no suffix") << "/tmp/Рисунок"
                               << "/tmp/Рисунок.docx";
    QTest::newRow("docx kept") << "/tmp/Рисунок.docx"
                               << "/tmp/Рисунок.docx";
    QTest::newRow("upper-case DOCX kept") << "/tmp/Рисунок.DOCX"
                                          << "/tmp/Рисунок.DOCX";
    // A dot inside the name does not count as a suffix, so .docx is still added. A .docx suffix in
    // any letter case is kept.
    QTest::newRow("dot inside the name") << "/tmp/Рисунок 1.2"
                                         << "/tmp/Рисунок 1.2.docx";
    QTest::newRow("other suffix") << "/tmp/Рисунок.doc"
                                  << "/tmp/Рисунок.doc.docx";
}

void tst_ChartExport::typedNames()
{
    QFETCH(QString, typed);
    testing::ScriptedFileDialogs dialogs;
    // The cancelled row queues no answer at all.
    if (!typed.isEmpty())
        dialogs.answers << typed;
    QTEST(AskDocumentPath(QStringLiteral("Сохранить рисунок"), QStringLiteral("Рисунок")), "saved");
}

// Each kind of file starts where the user last chose one of that kind, kept in zarnel.ini for the next start;
// the first time, and when that folder is gone, in a folder that exists, so no dialog takes its name for a file.
void tst_ChartExport::dialogsStartInTheFolderOfTheirKind()
{
    QTemporaryDir elsewhere;
    const QString reports = elsewhere.filePath("Отчеты");
    const QString tables = elsewhere.filePath("Таблицы");
    QVERIFY(QDir().mkpath(reports) && QDir().mkpath(tables));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The first start folder is Documents when that folder exists, and the home folder otherwise.
    const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();

    testing::ScriptedFileDialogs dialogs;
    // Only the first two dialogs get answers. The last three have none, so they count as cancelled
    // and change no remembered folder.
    dialogs.answers << reports + "/Рисунок.docx" << tables + "/сценарии.csv";
    QCOMPARE(AskDocumentPath(QStringLiteral("Сохранить рисунок"), QStringLiteral("Рисунок")),
             reports + "/Рисунок.docx");
    QCOMPARE(AskOpenPath(FileKind::ScenarioTable, QStringLiteral("Импорт сценариев"), "*"), tables + "/сценарии.csv");
    AskDocumentPath(QStringLiteral("Сохранить отчет"), QStringLiteral("Отчет - Склад"));
    AskSavePath(FileKind::ScenarioTable, QStringLiteral("Экспорт сценариев"), QStringLiteral("Склад"), ".xlsx", "*");
    AskSavePath(FileKind::ResultsWorkbook, QStringLiteral("Экспорт результатов в Excel"),
                QStringLiteral("Склад - результаты"), ".xlsx", "*");
    // The five proposals, in order: the first document is proposed in start, since nothing is
    // remembered yet. The open dialog proposes the bare folder start. The second document goes to
    // reports, remembered from the first. Scenario tables go to tables, shared by the open and
    // save dialogs of that kind. The results workbook, a kind of its own, goes to start.
    QCOMPARE(dialogs.proposed, QStringList({start + "/Рисунок.docx", start, reports + "/Отчет - Склад.docx",
                                            tables + "/Склад.xlsx", start + "/Склад - результаты.xlsx"}));

    // The ini is read after the dialogs, so it holds what they stored.
    const QSettings ini(m_home->path() + "/zarnel.ini", QSettings::IniFormat);
    QCOMPARE(ini.value("folders/documents").toString(), reports);
    QCOMPARE(ini.value("folders/scenarioTables").toString(), tables);
    // Once the remembered folder is gone, the start folder falls back to start instead of a
    // missing path.
    QVERIFY(QDir(reports).removeRecursively());
    QCOMPARE(StartFolder(FileKind::Document), start);
}

QTEST_MAIN(tst_ChartExport)
#include "tst_ChartExport.moc"
