// The uncertainty bands wherever the curves are shown: the results window (computed after the build, kept through a
// redraw, switched off in «Параметры», cancelled), the charts of the documents, the comparison, the report, the
// results workbook and the command line's --samples and --seed. The numbers are checked against the computed bands, not
// computed again.

#include "../../report/DocumentLines.h"
#include "TestHome.h"
#include "batch/BatchExchange.h"
#include "batch/BatchReport.h"
#include "components/DocxWriter.h"
#include "core/CriteriaStore.h"
#include "core/ErrorFactorStore.h"
#include "core/Formats.h"
#include "core/ProgramFolder.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "core/SpreadsheetFile.h"
#include "gui/DocxReader.h"
#include "gui/Scripted.h"
#include "report/Captions.h"
#include "report/ChartExport.h"
#include "report/ResultsCharts.h"
#include "report/ResultsWorkbook.h"
#include "report/WordReport.h"
#include "risk/UncertaintyTexts.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmOutput.h"
#include "windows/scenarios/frmInput.h"

#include <QRegularExpression>
#include <QTest>

using namespace zarnel;

namespace {

const QString kObject = QStringLiteral("Склад");
const QString kNetherlands = QStringLiteral("Нидерланды (ориентировочное значение)");

// Three scenarios with fatalities and damage; the error factors by scenario in the order written (1 = exact).
qint16 writeObject(const QVector<double>& factors)
{
    auto o = testing::object(kObject, 100);
    o.scenario("С1", 1e-4).kills(2).damage(1);
    o.scenario("С2", 1e-5).kills(12).damage(5);
    o.scenario("С3", 1e-6).kills(40).damage(30);
    Connection c;
    EnsureCriteriaTables(c);
    SetChosenCriteria(c, o.id(), {kNetherlands});
    SetChosenLimit(c, o.id(), KindFatalities, BuiltInIndividualLimit());
    QHash<qint16, double> byKey;
    for (int i = 0; i < factors.size(); ++i)
        byKey.insert(qint16(i + 1), factors[i]);
    Transaction t(c);
    WriteErrorFactors(c, o.id(), byKey);
    t.commit();
    return o.id();
}

// The object's build as the command line makes it, judged and with its bands.
BatchBuild builtWithBands(const UncertaintySettings& settings = {})
{
    Connection c;
    BatchBuild b = BuildObjectForBatch(c, kObject, std::nullopt, settings);
    JudgeCriteria(c, b.objectId, b.result, b.result.peopleValue);
    ComputeBatchBands(c, b);
    return b;
}

ResultsView viewOf(const BatchBuild& b)
{
    ResultsView v = BuiltResultsView(b.result);
    v.uncertainty = b.bands;
    return v;
}

bool hasBand(const QVector<ChartLayer>& layers)
{
    return std::any_of(layers.begin(), layers.end(), [](const ChartLayer& l) { return l.isBand(); });
}

QStringList reportLines(const BatchBuild& b, DocxReader& reader)
{
    DocxWriter writer;
    const std::optional<ReportObject> object = ReadReportObject(Connection(), b.objectId);
    WriteReport(writer, *object, 100, viewOf(b), nullptr);
    if (!reader.loadData(writer.toDocx()))
        return {};
    return testing::documentLines(reader);
}

// The band's frequencies of a sheet «Неопределенность», row by row.
QVector<double> figures(const SheetData& sheet)
{
    QVector<double> out;
    for (qsizetype row = 1; row < sheet.rows.size(); ++row)
        for (int column = 2; column <= 5; ++column)
            out.append(sheet.rows[row].value(column).number);
    return out;
}

frmOutput* buildShown()
{
    forms().get<frmInput>()->Show();
    BuildDiagrams();
    if (!QTest::qWaitFor([] { return !BuildDiagramsRunning(); }, 60000))
        return nullptr;
    return forms().find<frmOutput>();
}

} // namespace

class tst_UncertaintyBands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_bench.start(); }
    void cleanup() { m_bench.finish(); }

    // The F/n and F/G charts of the documents carry the band and the mean behind the curve when some error factor
    // is above 1, and the criterion lines over it; through a redraw's view too. Nothing with every factor 1 or
    // with the option off.
    void chartLayers_data()
    {
        QTest::addColumn<QVector<double>>("factors");
        QTest::addColumn<bool>("optionOn");
        QTest::addColumn<bool>("band");
        QTest::newRow("error factors") << QVector<double>{3, 10, 1} << true << true;
        QTest::newRow("every factor 1") << QVector<double>{1, 1, 1} << true << false;
        QTest::newRow("option off") << QVector<double>{3, 10, 1} << false << false;
    }
    void chartLayers()
    {
        QFETCH(QVector<double>, factors);
        QFETCH(bool, optionOn);
        QFETCH(bool, band);
        writeObject(factors);
        SetUncertaintyBands(optionOn);
        const BatchBuild b = builtWithBands();
        QCOMPARE(b.bands.has_value(), optionOn);
        ResultsView v = viewOf(b);
        for (int kind : {KindFatalities, KindDamage}) {
            const int chart = KindInfoOf(kind).stepChart;
            const ChartDrawing built = ResultsChartDrawing(v, chart);
            v.charts[size_t(chart)].x.from = 2; // as a redraw with other bounds leaves it
            const ChartDrawing redrawn = ResultsChartDrawing(v, chart);
            QVERIFY(built.layers == redrawn.layers);
            QCOMPARE(hasBand(built.layers), band);
            QCOMPARE(built.layers.size(), (band ? 2 : 0) + b.result.kinds[kind].criteria.size());
            if (!band)
                continue;
            QCOMPARE(built.layers[0].name, kBandLegend);
            QCOMPARE(built.layers[1].name, kMeanLegend);
            QVERIFY(built.layers[1].behind && built.layers[1].dashed);
            // The band's outline runs from the largest value to the smallest, between the 95th and 5th percentiles.
            const QVector<BandPoint>& points = b.bands->kinds[size_t(kind)].points;
            QCOMPARE(built.layers[0].points.first(), QPointF(points.last().value, points.last().p95));
            QCOMPARE(built.layers[0].lower.last(), QPointF(points.first().value, points.first().p5));
            QVERIFY(points.first().p5 < points.first().p50 && points.first().p50 < points.first().p95);
        }
    }

    // The report: after the F/n chart the verdict with its probability, the band's table with the computed numbers,
    // the collective risk's interval, the limit's probability and one sentence of method, sample count and seed.
    void reportWithBands()
    {
        writeObject({3, 10, 1});
        const BatchBuild b = builtWithBands({2000, 77});
        const KindBand& band = b.bands->kinds[KindFatalities];
        const KindResult& r = b.result.kinds[KindFatalities];
        QCOMPARE(r.criteria.size(), 1);
        QVERIFY(band.limitExceedance);
        DocxReader reader;
        const QStringList lines = reportLines(b, reader);
        const QString joined = lines.join(QLatin1Char('\n'));

        QCOMPARE(lines.filter(QStringLiteral("Полосы неопределенности рассчитаны")).size(), 1);
        QVERIFY(joined.contains(QStringLiteral("по выборке латинского гиперкуба объемом 2000 с начальным числом 77.")));
        const QString share = ExceedanceText(band.criterionExceedance[0]);
        QVERIFY(share.startsWith(QStringLiteral("вероятность превышения — ")));
        const QString verdict = r.criteria[0].sentence + QStringLiteral(" В") + share.mid(1) + QStringLiteral(".");
        QVERIFY2(joined.contains(verdict), qPrintable(verdict));
        QVERIFY(joined.contains(r.limitText + QStringLiteral("; ") + ExceedanceText(*band.limitExceedance)));
        QVERIFY(joined.contains(RiskIntervalSentence(KindFatalities, band.risk)));
        QVERIFY(joined.contains(FormatRiskValue(band.risk.p95)));

        // The band's numbered caption comes between the F/n chart's and the polygon's, as the other tables' do.
        const auto lineWith = [&](const QString& text) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].contains(text))
                    return i;
            return -1;
        };
        const int caption = lineWith(QStringLiteral(" – ") + BandTableCaption(KindFatalities) + QStringLiteral("|"));
        QVERIFY(lines[caption].startsWith(QStringLiteral("Таблица ")));
        QVERIFY(lineWith(KindTabCaption(KindFatalities, 0)) < caption);
        QVERIFY(caption < lineWith(KindTabCaption(KindFatalities, 1)));
        QCOMPARE(lines[caption + 1], QStringLiteral("<table %1x5>").arg(band.points.size() + 1));
        const QList<DocxReader::Table> tables = reader.tables();
        const auto table = std::find_if(tables.begin(), tables.end(), [](const DocxReader::Table& t) {
            return t.cellText(1, 2) == QStringLiteral("F средняя");
        });
        QVERIFY(table != tables.end());
        QCOMPARE(table->cellText(1, 1), r.table.text(0, 0));
        QCOMPARE(table->cellText(1, 5), QStringLiteral("F 95 %"));
        for (int i = 0; i < band.points.size(); ++i) {
            const BandPoint& p = band.points[i];
            QCOMPARE(table->cellText(i + 2, 1), PlainNumber(p.value));
            QCOMPARE(table->cellText(i + 2, 2), FormatRiskValue(p.mean));
            QCOMPARE(table->cellText(i + 2, 3), FormatRiskValue(p.p5));
            QCOMPARE(table->cellText(i + 2, 4), FormatRiskValue(p.p50));
            QCOMPARE(table->cellText(i + 2, 5), FormatRiskValue(p.p95));
        }
    }

    // With every error factor 1 the bands are the curves: the report is the one written without bands.
    void reportUnchangedWithoutUncertainty()
    {
        writeObject({1, 1, 1});
        BatchBuild b = builtWithBands();
        QVERIFY(b.bands && !b.bands->uncertain);
        DocxReader withBands;
        const QStringList lines = reportLines(b, withBands);
        b.bands.reset();
        DocxReader without;
        QCOMPARE(lines, reportLines(b, without));
        QCOMPARE(withBands.tables().size(), without.tables().size());
    }

    // --export-results: the sheet «Неопределенность» holds the bands of the settings given; the same seed gives the
    // same figures, another seed others; --report states its settings; without an error factor above 1 there is no
    // such sheet.
    void workbookAndCommandLineSettings()
    {
        writeObject({3, 10, 1});
        const QString path = ProgramFolder() + QStringLiteral("/a.xlsx");
        const auto exported = [&](const UncertaintySettings& s) {
            const QString file = ProgramFolder() + QStringLiteral("/%1-%2.xlsx").arg(s.samples).arg(s.seed);
            const BatchReportOutcome o = RunBatchResultsExport(kObject, file, std::nullopt, s);
            const SheetRead read = ReadSpreadsheetFile(file, UncertaintySheetName());
            return read.data ? *read.data : SheetData();
        };
        const UncertaintySettings settings{1000, 5};
        const SheetData sheet = exported(settings);
        Connection c;
        BatchBuild b = BuildObjectForBatch(c, kObject, std::nullopt, settings);
        ComputeBatchBands(c, b);
        int row = 1;
        for (int kind : ProcessingOrder) {
            if (!b.result.kinds[kind].ran)
                continue;
            for (const BandPoint& p : b.bands->kinds[kind].points) {
                const QList<SheetCell>& cells = sheet.rows.value(row++);
                QCOMPARE(cells.value(0).text, ResultsSheetName(kind));
                QCOMPARE(cells.value(1).number, p.value);
                QCOMPARE(cells.value(2).number, p.mean);
                QCOMPARE(cells.value(3).number, p.p5);
                QCOMPARE(cells.value(4).number, p.p50);
                QCOMPARE(cells.value(5).number, p.p95);
            }
        }
        QCOMPARE(sheet.rows.size(), row);
        QCOMPARE(sheet.rows.value(0).value(2).text, QStringLiteral("F средняя"));

        QCOMPARE(figures(exported(settings)), figures(sheet));
        const QVector<double> other = figures(exported({1000, 6}));
        QCOMPARE(other.size(), figures(sheet).size());
        QVERIFY(other != figures(sheet));

        // --report states the settings it was given.
        const QString report = ProgramFolder() + QStringLiteral("/report.docx");
        BatchReportRequest request{kObject, report, std::nullopt};
        request.uncertainty = {500, 9};
        QCOMPARE(RunBatchReport(request).message, QString());
        DocxReader reader;
        QVERIFY(reader.load(report));
        QVERIFY(reader.paragraphTexts().join('\n').contains(QStringLiteral("объемом 500 с начальным числом 9.")));

        Transaction t(c);
        WriteErrorFactors(c, b.objectId, {{1, 1.0}, {2, 1.0}});
        t.commit();
        QCOMPARE(RunBatchResultsExport(kObject, path, std::nullopt, settings).message, QString());
        QVERIFY(!ReadSpreadsheetFile(path, UncertaintySheetName()).data);
        QVERIFY(ReadSpreadsheetFile(path, QStringLiteral("Показатели")).data);
    }

    // The comparison draws the band of each variant that has one, in a light shade of its colour behind the curves;
    // none when bands are not asked for.
    void comparisonBands()
    {
        const qint16 uncertain = writeObject({3, 10, 1});
        const qint16 exact = testing::object(QStringLiteral("Вариант"), 100).scenario("В1", 1e-5).kills(5).id();
        Connection c;
        const Comparison with = BuildComparison(c, {exact, uncertain}, KindFatalities, UncertaintySettings{});
        QVERIFY(!with.objects[0].band && with.objects[1].band);
        const QVector<ChartLayer> layers = ComparisonChartDrawing(with, BuiltComparisonView(with)).layers;
        QCOMPARE(std::count_if(layers.begin(), layers.end(), [](const ChartLayer& l) { return l.isBand(); }), 1);
        QCOMPARE(layers.first().name, kObject + QStringLiteral(", 5–95 %"));
        QCOMPARE(layers.first().colour.rgb() & 0xFFFFFF, ComparisonColour(1));
        QVERIFY(layers.first().behind);
        // The variants' bands are computed together (the window shows one progress over them); cancelled, none.
        qsizetype asked = -1;
        const Comparison cancelled = BuildComparison(
            c, {exact, uncertain}, KindFatalities, UncertaintySettings{},
            [&](const QVector<UncertaintyJob>& jobs,
                const UncertaintySettings&) -> std::optional<QVector<std::optional<UncertaintyResult>>> {
                asked = jobs.size();
                return std::nullopt;
            });
        QCOMPARE(asked, 1);
        QVERIFY(!cancelled.objects[0].band && !cancelled.objects[1].band);
        const Comparison without = BuildComparison(c, {exact, uncertain}, KindFatalities);
        const ChartDrawing plain = ComparisonChartDrawing(without, BuiltComparisonView(without));
        QVERIFY(!hasBand(plain.layers));

        // A chart document with a band says how it was computed, under the caption; without one it says nothing.
        const UncertaintySettings settings{2000, 7};
        const Comparison seeded = BuildComparison(c, {exact, uncertain}, KindFatalities, settings);
        const ChartDrawing banded = ComparisonChartDrawing(seeded, BuiltComparisonView(seeded));
        QCOMPARE(BandMethodNote(banded, seeded.bandSettings), UncertaintyMethodSentence(settings));
        QCOMPARE(BandMethodNote(plain, without.bandSettings), QString());
        DocxWriter document;
        QVERIFY(WriteChartDocument(document, ChartPicture(banded), ComparisonCaption(seeded), 425.2,
                                   BandMethodNote(banded, seeded.bandSettings)));
        DocxReader reader;
        QVERIFY(reader.loadData(document.toDocx()));
        const QStringList lines = testing::documentLines(reader);
        const qsizetype caption = lines.indexOf(QRegularExpression(QStringLiteral("^Рис.*\\|center$")));
        QVERIFY2(caption > 0, qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.mid(caption + 1),
                 QStringList{UncertaintyMethodSentence(settings) + QStringLiteral("|-|12|left")});
    }

    // The window computes the bands after the build and draws them as the documents do, through a redraw; the
    // option in «Параметры» takes them away and back and is kept.
    void windowShowsBands()
    {
        CurrentObjectId = writeObject({3, 10, 1});
        frmOutput* out = buildShown();
        QVERIFY(out);
        QVERIFY(out->uncertainty() && out->uncertainty()->uncertain);
        const auto& k = out->chartControls(1);
        QVERIFY(hasBand(k.chart->overlays()));
        QVERIFY(k.verdict->text().contains(QStringLiteral("Вероятность превышения — ")));
        QVERIFY(out->limitLabel(KindFatalities)->text().contains(QStringLiteral("вероятность превышения")));
        QVERIFY(!out->bandGrid(KindFatalities)->parentWidget()->isHidden());
        QCOMPARE(out->bandGrid(KindFatalities)->Rows(),
                 int(out->uncertainty()->kinds[KindFatalities].points.size()) + 1);

        out->OX1->setText("2");
        out->Command8->click();
        QVERIFY(hasBand(k.chart->overlays()));
        QVERIFY(ResultsChartDrawing(out->shownResults(), 1).layers == k.chart->overlays());

        QMetaObject::invokeMethod(out->mnuParametry, "aboutToShow"); // the menu opens
        QVERIFY(out->mnuPolosy->isChecked());
        out->mnuPolosy->setChecked(false);
        QVERIFY(!UncertaintyBands());
        QVERIFY(!hasBand(k.chart->overlays()));
        QVERIFY(!out->shownResults().uncertainty);
        QVERIFY(!k.verdict->text().contains(QStringLiteral("Вероятность")));
        QVERIFY(!hasBand(ResultsChartDrawing(out->shownResults(), 1).layers));
        out->mnuPolosy->setChecked(true);
        QVERIFY(hasBand(k.chart->overlays()));
    }

    // «Отмена» in the progress of the bands leaves the results without them.
    void windowCancelLeavesNoBand()
    {
        CurrentObjectId = writeObject({3, 10, 1});
        testing::ScriptedProgress progress;
        progress.cancelAt = 1;
        frmOutput* out = buildShown();
        QVERIFY(out);
        QCOMPARE(progress.finished, 1);
        QVERIFY(!out->uncertainty());
        QVERIFY(!hasBand(out->chartControls(1).chart->overlays()));
        QVERIFY(!out->shownResults().uncertainty);
        QVERIFY(out->bandGrid(KindFatalities)->parentWidget()->isHidden());
    }

private:
    testing::WindowTestBench m_bench;
};

QTEST_MAIN(tst_UncertaintyBands)
#include "tst_UncertaintyBands.moc"
