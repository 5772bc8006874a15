// The comparison window and the command line that draws the same chart without it.

#include "TestHome.h"
#include "batch/BatchCompare.h"
#include "components/Form.h"
#include "core/Shared.h"
#include "gui/DocxReader.h"
#include "gui/Helpers.h"
#include "gui/Scripted.h"
#include "report/ResultsCharts.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmOutput.h"
#include "windows/results/frmSravnenie.h"
#include "windows/scenarios/frmInput.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

using namespace zarnel;

namespace {

// Seeds three objects for the comparisons: "До мероприятий" with two fatality scenarios, "После
// мероприятий" with one, and "Склад" with damage only. A test can then tick an object that lacks
// the fatality kind, or a pair where neither object has a given kind.
void TwoVariants()
{
    testing::object("До мероприятий", 100).scenario("С1", 1e-4).kills(1).scenario("С2", 1e-5).kills(10);
    testing::object("После мероприятий", 100).scenario("С1", 5e-5).kills(2);
    testing::object("Склад", 100).scenario("С1", 1e-3).damage(4);
}

// The results window of an object with fatalities and damage, shown as the build shows it (modal).
frmOutput* ResultsOfAWorkshop()
{
    // Sets the global current object before any window reads it; the object has both fatalities
    // and damage, so the results window has pages for both kinds.
    CurrentObjectId = testing::object("Цех", 10).scenario("С1", 1e-4).kills(2).damage(3).id();
    forms().get<frmInput>()->Show();
    BuildDiagrams();
    // The build runs in the background. Waiting up to 30 seconds and returning nullptr on timeout
    // lets the caller's QVERIFY fail instead of using a half-built window.
    if (!QTest::qWaitFor([] { return !BuildDiagramsRunning(); }, 30000))
        return nullptr;
    return forms().find<frmOutput>();
}

// What the axis panel shows: the four bounds and which scale option is ticked per axis ("" when neither).
QStringList AxisPanel(const QLineEdit* x1, const QLineEdit* x2, const QRadioButton* xLog, const QRadioButton* xLin,
                      const QLineEdit* y1, const QLineEdit* y2, const QRadioButton* yLog, const QRadioButton* yLin)
{
    // Log is checked first, so a panel with both options ticked reads "log". An empty string marks
    // neither ticked, which the caller rejects for results-chart axes.
    const auto scale = [](const QRadioButton* log, const QRadioButton* lin) {
        return log->isChecked() ? QStringLiteral("log") : lin->isChecked() ? QStringLiteral("lin") : QString();
    };
    // The order is x-from, x-to, x-scale, y-from, y-to, y-scale; the scales are read back at
    // indexes 2 and 5, so the order must stay.
    return {x1->text(), x2->text(), scale(xLog, xLin), y1->text(), y2->text(), scale(yLog, yLin)};
}

} // namespace

class tst_frmSravnenie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a fresh test home, so objects seeded by one function never reach the
    // next.
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    // Windows are reset while the home still exists, and only then is the home released.
    void cleanup()
    {
        testing::resetWindows();
        m_home.reset();
    }
    void comparesInTheOrderTicked();
    void usableInFrontOfTheResults();
    void opensWithTheAxesOfAKind_data();
    void opensWithTheAxesOfAKind();
    void refusals_data();
    void refusals();
    void redrawKeepsTheCurves();
    void commandLine_data();
    void commandLine();

private:
    std::unique_ptr<testing::TestHome> m_home;
};

void tst_frmSravnenie::comparesInTheOrderTicked()
{
    TwoVariants();
    // get creates the results window without a build; the comparison is reached through its menu.
    frmOutput* output = forms().get<frmOutput>();
    output->mnuSravnenie->trigger();
    frmSravnenie* f = forms().find<frmSravnenie>();
    QVERIFY(f && f->isVisible());
    // Every seeded object is offered, including "Склад", which has no fatalities.
    QCOMPARE(f->lstObjekt->count(), 3);

    // The objects are ticked in reverse of their list order, so the checks below show that the
    // chart follows the ticking order, not the list order.
    QVERIFY(f->choose("После мероприятий"));
    QVERIFY(f->choose("До мероприятий"));
    // Created before the click so any message box the comparison raises is captured; an empty list
    // means it was not refused.
    testing::ScriptedMessages messages;
    f->Command1->click();
    QCOMPARE(messages.texts(), QStringList());

    // The first ticked is the base: its curve comes first, each in its own colour, solid, named in the legend.
    const auto overlays = f->ctlChart1->overlays();
    QCOMPARE(overlays.size(), 2);
    QCOMPARE(overlays[0].name, "После мероприятий");
    QCOMPARE(overlays[1].name, "До мероприятий");
    QVERIFY(overlays[0].colour != overlays[1].colour);
    QVERIFY(!overlays[0].dashed && !overlays[1].dashed);
    // The table's first data row names the base object.
    QCOMPARE(f->tabSrav->TextMatrix(1, 0), "После мероприятий");
    QCOMPARE(f->tabSrav->TextMatrix(2, 1), "2,000E-04");
    QCOMPARE(f->tabSrav->TextMatrix(2, 5), "+100,0");
    QCOMPARE(f->OX2->text(), "11");
}

void tst_frmSravnenie::usableInFrontOfTheResults()
{
    TwoVariants();
    testing::ScriptedMessages messages;
    frmOutput* output = ResultsOfAWorkshop();
    QVERIFY(output && output->isVisible());
    // Precondition: the results window is the active modal widget, so the comparison must open on
    // top of a modal window.
    QCOMPARE(QApplication::activeModalWidget(), output);

    output->mnuSravnenie->trigger();
    frmSravnenie* f = forms().find<frmSravnenie>();
    QVERIFY(f && f->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), f);
    // A click reaches its buttons: the window is not blocked by the results window below it.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    // Nothing is ticked, so a click that reaches the handler shows up as the 2-to-6 refusal rather
    // than as no message at all.
    QCOMPARE(messages.texts(), QStringList{"Отметьте от 2 до 6 объектов для сравнения!"});

    // Closed by its title bar, it leaves the results window as it was, in front and usable.
    f->close();
    // Lets the deferred close and unload run before the checks below.
    testing::settle();
    QVERIFY(!forms().isLoaded<frmSravnenie>());
    QVERIFY(output->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), output);
    // Qt's modal stack and the forms registry must both agree that the results window is active
    // again.
    QCOMPARE(forms().active(), output);
}

void tst_frmSravnenie::opensWithTheAxesOfAKind_data()
{
    // results tells whether a results window is built first; with false the axes column must be
    // filled, because empty axes are read from that window.
    QTest::addColumn<bool>("results");
    QTest::addColumn<int>("page");         // shown in the results window
    QTest::addColumn<int>("chosen");       // the kind then chosen in the window's list; -1: none
    QTest::addColumn<QStringList>("axes"); // empty: those of the results chart of that kind

    QTest::newRow("from the results, fatalities") << true << 0 << -1 << QStringList();
    QTest::newRow("from the results, damage") << true << 4 << -1 << QStringList();
    QTest::newRow("damage chosen in the list") << true << 0 << int(KindDamage) << QStringList();
    // The workshop has only fatalities and damage, so light injuries have no results chart and the
    // row gives the bounds. With results the x scale is log, without them it is linear, as the two
    // rows show.
    QTest::newRow("a kind the object has not")
        << true << 0 << int(KindLight) << QStringList{"1", "8", "log", "1,000E-08", "1,000", "log"};
    QTest::newRow("without results") << false << 0 << -1 << QStringList{"1", "8", "lin", "1,000E-08", "1,000", "log"};
}

void tst_frmSravnenie::opensWithTheAxesOfAKind()
{
    QFETCH(bool, results);
    QFETCH(int, page);
    QFETCH(int, chosen);
    QFETCH(QStringList, axes);
    TwoVariants();
    testing::ScriptedMessages messages;
    // output stays null when results is false; only rows with explicit axes may do that, because
    // the branch below reads the results window when axes are empty.
    frmOutput* output = results ? ResultsOfAWorkshop() : nullptr;
    if (output)
        output->SSTab2->setCurrentIndex(page);
    frmSravnenie* f = forms().get<frmSravnenie>();
    f->Show(true);
    // The expected kind is that of the shown results page, unless a kind is chosen in the list.
    int kind = KindOfPage(page);
    if (chosen >= 0) {
        kind = chosen;
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to run the window's handler.
        f->cboVid->setCurrentIndex(f->cboVid->findData(chosen));
        emit f->cboVid->activated(f->cboVid->currentIndex());
    }
    QCOMPARE(f->cboVid->currentData().toInt(), kind);
    if (axes.isEmpty()) {
        // The results window's controls for the step chart of that kind supply the expected bounds
        // and scales.
        const frmOutput::ChartControls& k = output->chartControls(KindInfoOf(kind).stepChart);
        axes = AxisPanel(k.xFrom, k.xTo, k.xLog, k.xLinear, k.yFrom, k.yTo, k.yLog, k.yLinear);
        QVERIFY(!axes.contains(QString()));
    }
    QCOMPARE(AxisPanel(f->OX1, f->OX2, f->OptionXLog, f->OptionXLin, f->OY1, f->OY2, f->OptionYLog, f->OptionYLin),
             axes);
    // The chart itself must use the scales the panel shows: axis type 1 for log, 0 for linear.
    QCOMPARE(f->ctlChart1->axistypex(), axes[2] == "log" ? 1 : 0);
    QCOMPARE(f->ctlChart1->axistypey(), axes[5] == "log" ? 1 : 0);
    QCOMPARE(messages.texts(), QStringList());
}

void tst_frmSravnenie::refusals_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // "Склад" alone is below the two-object minimum.
    QTest::newRow("one object") << QStringList{"Склад"} << int(KindFatalities)
                                << "Отметьте от 2 до 6 объектов для сравнения!";
    // "Склад" has only damage and "До мероприятий" only fatalities, so neither has severe
    // injuries.
    QTest::newRow("no one has the kind") << QStringList{"Склад", "До мероприятий"} << int(KindSevere)
                                         << "Ни у одного из отмеченных объектов нет показателей вида «Тяжелые "
                                            "поражения»!";
}

void tst_frmSravnenie::refusals()
{
    QFETCH(QStringList, ticked);
    QFETCH(int, kind);
    TwoVariants();
    frmSravnenie* f = forms().get<frmSravnenie>();
    for (const QString& name : ticked)
        QVERIFY(f->choose(name));
    // The kind is set after ticking, so the refusal concerns the ticked set.
    f->setKind(kind);
    testing::ScriptedMessages messages;
    f->Command1->click();
    QTEST(messages.texts().value(0), "message");
    // A refused comparison draws nothing and leaves the redraw button disabled.
    QVERIFY(f->ctlChart1->overlays().isEmpty());
    QVERIFY(!f->Command2->isEnabled());
}

void tst_frmSravnenie::redrawKeepsTheCurves()
{
    TwoVariants();
    frmSravnenie* f = forms().get<frmSravnenie>();
    f->choose("До мероприятий");
    f->choose("После мероприятий");
    f->Command1->click();

    // Bounds 1 to 100 on a log x axis, then a redraw of the compared curves.
    f->OX1->setText("1");
    f->OX2->setText("100");
    f->OptionXLog->setChecked(true);
    f->Command2->click();
    QCOMPARE(f->ctlChart1->axistypex(), 1);
    QCOMPARE(f->ctlChart1->maxx(), 100.0);
    QCOMPARE(f->ctlChart1->overlays().size(), 2);
    // "Вывод графика в MWord" draws the comparison from its data and the redraw's settings: the window's picture.
    QCOMPARE(ChartPicture(ComparisonChartDrawing(f->comparison(), f->chartView())).convertToFormat(QImage::Format_RGB32),
             f->ctlChart1->renderImage().convertToFormat(QImage::Format_RGB32));

    // The results charts' checks: the chart stays as it was.
    f->OX1->setText("-5");
    // Negative bounds cannot lie on the log x axis that is still ticked from above, so the redraw
    // is refused.
    f->OX2->setText("-1");
    testing::ScriptedMessages messages;
    f->Command2->click();
    QCOMPARE(messages.texts(), QStringList{"На логарифмической шкале верхняя граница по OX должна быть больше нуля!"});
    // maxx still at 100 shows that the refused redraw left the previous chart in place.
    QCOMPARE(f->ctlChart1->maxx(), 100.0);
}

void tst_frmSravnenie::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for a file in a fresh folder
    QTest::addColumn<int>("exitCode");
    // Exit codes by row: 0 written, 1 options refused, 2 object not found, 3 no object has the
    // kind, 5 file not saved.
    QTest::addColumn<QString>("message"); // of the comparison itself; empty: refused before it

    const QString both = "До мероприятий;После мероприятий";
    QTest::newRow("picture") << QStringList{"--compare", both, "--kind", "0", "--out", "FILE.png"} << 0 << "";
    QTest::newRow("document") << QStringList{"--compare", both, "--kind", "0", "--out", "FILE.docx"} << 0 << "";
    QTest::newRow("PDF") << QStringList{"--compare", both, "--kind", "0", "--out", "FILE.pdf"} << 0 << "";
    QTest::newRow("one object") << QStringList{"--compare", "Склад", "--kind", "0", "--out", "FILE.png"} << 1
                                << "Для сравнения нужно от 2 до 6 объектов";
    // None of the seven names is in the database, yet the answer is the count refusal with code 1,
    // so the count is checked before any object is looked up.
    QTest::newRow("seven objects") << QStringList{"--compare", "А;Б;В;Г;Д;Е;Ж", "--kind", "0", "--out", "FILE.png"}
                                   << 1 << "Для сравнения нужно от 2 до 6 объектов";
    // Kind 5 is refused as an option, while kind 3 passes the option check and is refused by the
    // comparison with code 3.
    QTest::newRow("no such kind") << QStringList{"--compare", both, "--kind", "5", "--out", "FILE.png"} << 1
                                  << "Вид последствий --kind";
    QTest::newRow("kind missing") << QStringList{"--compare", both, "--out", "FILE.png"} << 1
                                  << "Вид последствий --kind";
    QTest::newRow("other file type") << QStringList{"--compare", both, "--kind", "0", "--out", "FILE.txt"} << 1
                                     << "Команда --compare записывает только файлы .png, .docx или .pdf";
    QTest::newRow("kind without compare") << QStringList{"--kind", "0"} << 1 << ""; // refused before any comparison
    // --report together with --compare is refused with code 1 before any comparison.
    QTest::newRow("with report") << QStringList{"--compare", both, "--report", "Склад", "--kind", "0", "--out",
                                                "FILE.png"}
                                 << 1 << "";
    QTest::newRow("no such object") << QStringList{"--compare", "До мероприятий;Цех 5", "--kind", "0", "--out",
                                                   "FILE.png"}
                                    << 2 << "Объект \"Цех 5\" не найден в базе данных.";
    QTest::newRow("none has the kind") << QStringList{"--compare", both, "--kind", "3", "--out", "FILE.png"} << 3
                                       << "Ни у одного из объектов нет показателей этого вида.";
    // After the replacement the path starts with a folder "нет" followed by the temporary path,
    // which is a folder that does not exist, so saving fails with code 5.
    QTest::newRow("folder missing") << QStringList{"--compare", both, "--kind", "0", "--out", "нет/FILE.docx"} << 5
                                    << "Не удалось сохранить документ";
}

void tst_frmSravnenie::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TwoVariants();
    QTemporaryDir dir;
    // The name has no extension; each row adds .png, .docx or .pdf.
    const QString file = dir.filePath("сравнение");
    arguments.replaceInStrings("FILE", file);

    QCommandLineParser parser;
    AddBatchReportOptions(parser);
    AddBatchCompareOptions(parser);
    QVERIFY(parser.parse(QStringList{"zarnel"} + arguments));
    const QString out = parser.value("out");
    // -1 stands for no outcome, which no row expects, so every row must be handled by the compare
    // path.
    QCOMPARE(RunBatchCompareIfRequested(parser).value_or(-1), exitCode);
    // For rows with a message, the comparison is run a second time directly with the same options
    // to read its text. The folder check below then also covers that run.
    if (!message.isEmpty()) {
        const BatchReportOutcome outcome =
            RunBatchCompare({parser.value("compare"), parser.value("kind"), parser.value("out")});
        QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
    }
    // Neither run may leave a window loaded.
    QVERIFY(forms().loaded().isEmpty());

    if (exitCode != 0) {
        // A refused run writes no file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    if (out.endsWith(".pdf")) {
        QFile pdf(out);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with the bytes "%PDF-".
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    } else if (out.endsWith(".png")) {
        const QImage picture(out);
        QVERIFY(!picture.isNull());
        // A width above 1000 pixels rules out an empty or tiny picture.
        QVERIFY(picture.width() > 1000);
    } else {
        DocxReader reader;
        QVERIFY2(reader.load(out), qPrintable(reader.errorString()));
        // The document text must name both variants in ticked order.
        QVERIFY(reader.paragraphTexts().join("\n").contains(
            "сравнение вариантов: «До мероприятий», «После мероприятий»"));
    }
}

QTEST_MAIN(tst_frmSravnenie)
#include "tst_frmSravnenie.moc"
