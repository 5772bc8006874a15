#include "report/WordReport.h"

#include "components/ChartPlot.h"
#include "components/DocxWriter.h"
#include "components/Services.h"
#include "components/UserInputHold.h"
#include "core/Database.h"
#include "core/EventTreeStore.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "report/Captions.h"
#include "report/DocumentFile.h"
#include "report/EventTreeFigures.h"
#include "report/ResultsCharts.h"
#include "risk/Contributions.h"
#include "risk/UncertaintyTexts.h"

#include <array>
#include <cmath>
#include <deque>
#include <future>
#include <numeric>
#include <vector>

namespace zarnel {

namespace {

const QString CRLF = QStringLiteral("\r\n");

enum Section { Fatalities, Severe, Light, Sanitary, Damage };

struct SectionTexts {
    const char* heading;
    const char* firstLine;  // followed by the collective label
    const char* secondLine; // followed by the individual label; none for damage
};

// By page of the results window's outer tab strip, which is also the order of the report.
constexpr int kSectionCount = 5;
const std::array<SectionTexts, kSectionCount> kSections{{
    {"Социальный риск гибели людей", "Коллективный риск гибели, чел./год   ", "Индивидуальный риск гибели, 1/год   "},
    {"Социальный риск тяжелых поражений", "Коллективный риск тяжелых поражений, чел./год   ",
     "Индивидуальный риск тяжелых поражений, 1/год   "},
    {"Социальный риск легких поражений", "Коллективный риск легких поражений, чел./год   ",
     "Индивидуальный риск легких поражений, 1/год   "},
    {"Социальный риск санитарных потерь", "Коллективный риск санитарных потерь, чел./год   ",
     "Индивидуальный риск санитарных потерь, 1/год   "},
    {"Социальный риск ущерба", "Среднеожидаемый ущерб млн.руб/год   ", nullptr},
}};

// Counts the report's steps (table rows, charts) and tells the progress service now and then; a cancel
// stops the report at the next step.
class ReportProgress {
public:
    explicit ReportProgress(IProgress* service) : m_service(service) {}

    bool step(int steps = 1)
    {
        m_done += steps;
        // Every few hundred rows: often enough to stay responsive, rarely enough to cost nothing.
        if (m_service && !m_cancelled && m_done - m_told >= 250) {
            m_told = m_done;
            m_cancelled = !m_service->advance(m_done);
        }
        return !m_cancelled;
    }
    bool cancelled() const { return m_cancelled; }

private:
    IProgress* m_service;
    int m_done = 0;
    int m_told = 0;
    bool m_cancelled = false;
};

// Charts count as many steps as this many table rows.
constexpr int kChartSteps = 250;

void RuleTable(DocxTable& table)
{
    using B = DocxTable::Border;
    using S = DocxTable::LineStyle;
    for (B side : {B::Left, B::Right, B::Top, B::Bottom})
        table.setBorder(side, S::Single, 0.5);
    table.setBorder(B::InsideHorizontal, S::Single, 0.75);
    table.setBorder(B::InsideVertical, S::Single, 0.75);
    table.setBorder(B::DiagonalDown, S::None, 0.5);
    table.setBorder(B::DiagonalUp, S::None, 0.5);
    table.setShadow(false);
}

// Long tables stay readable across pages: the header row comes back on every page and no row is cut in two.
void PaginateTable(DocxTable& table, const std::vector<double>& columnWeights)
{
    table.setHeadingRows(1);
    table.setRowsBreakAcrossPages(false);
    table.setColumnWeights(columnWeights);
}

// A ruled table at R with the column proportions of the window's grid (the scenario names get the wide columns)
// and its header row repeated on every page.
template <std::size_t N> DocxTable AddResultsTable(DocxWriter& w, int rows, const std::array<int, N>& widths)
{
    w.addTable(rows, int(N));
    DocxTable t = w.lastTable();
    t.setAllowAutoFit(true);
    RuleTable(t);
    PaginateTable(t, std::vector<double>(widths.begin(), widths.end()));
    return t;
}

// What the report's charts are drawn from, and the plot that draws them.
// The report's charts: drawn where they are pasted, or (SaveReport) pasted as pictures still to be drawn and drawn
// after the text while the document is being written out. Each counts as kChartSteps of the progress.
class Charts {
public:
    Charts(const ResultsView& results, ReportProgress& progress, bool later)
        : m_results(results), m_progress(progress), m_later(later)
    {
    }
    Charts(const Charts&) = delete;
    Charts& operator=(const Charts&) = delete;
    // No reader of the document waits for a picture that will never come.
    ~Charts() { finish(); }

    // The chart into R, 425.2 pt wide. False when the user cancelled.
    bool paste(DocxWriter& w, int chart)
    {
        bool pasted = false;
        if (m_later) {
            m_waiting.push_back({chart, {}});
            pasted = w.pastePicture(m_waiting.back().promise.get_future().share(), ChartPlot::PictureSize(),
                                    qRound(300 / 0.0254));
        } else {
            pasted = w.pastePicture(draw(chart));
        }
        if (pasted) {
            w.setFirstInlinePictureWidth(425.2);
            w.setKeepWithNext(true); // the caption follows on the same page
        }
        return m_later || m_progress.step(kChartSteps);
    }

    const ResultsView& results() const { return m_results; }

    // Draws the pictures waiting, in document order. After a cancel the rest stay empty; false then.
    bool drawWaiting()
    {
        bool going = true;
        for (Waiting& w : m_waiting) {
            if (w.drawn)
                continue;
            w.promise.set_value(going ? draw(w.chart) : QImage());
            w.drawn = true;
            going = going && m_progress.step(kChartSteps);
        }
        return going;
    }

private:
    struct Waiting {
        int chart;
        std::promise<QImage> promise;
        bool drawn = false;
    };

    QImage draw(int chart) { return m_pictures.render(ResultsChartDrawing(m_results, chart)); }

    void finish()
    {
        for (Waiting& w : m_waiting)
            if (!w.drawn) {
                w.promise.set_value(QImage());
                w.drawn = true;
            }
    }

    const ResultsView& m_results;
    ReportProgress& m_progress;
    bool m_later;
    ChartPictures m_pictures;
    std::deque<Waiting> m_waiting; // promises stay where they are as more come
};

bool WriteScenarioTable(DocxWriter& w, const ReportObject& object, ReportProgress& progress)
{
    w.newBlock(10);
    w.fontBoldOff();
    w.collapseToEnd();
    w.addTable(int(object.scenarios.size()) + 1, 3);
    DocxTable t = w.lastTable();
    t.setAllowAutoFit(true);
    RuleTable(t);
    // A narrow number column beside the scenario editor's proportions of number and title.
    PaginateTable(t, {900, 2000, 4500});
    t.cell(1, 1).append(QStringLiteral("№ п/п"));
    t.cell(1, 2).append(QStringLiteral("Классификационный номер"));
    t.cell(1, 3).append(QStringLiteral("Наименование"));
    int n = 0;
    for (const ReportScenario& scenario : object.scenarios) {
        ++n;
        t.cell(n + 1, 1).append(QString::number(n));
        t.cell(n + 1, 2).append(scenario.name);
        if (!scenario.opis.isEmpty())
            t.cell(n + 1, 3).append(scenario.opis);
        if (!progress.step())
            return false;
    }
    t.fitToWindow();
    return true;
}

// The scenarios' contributions after the indicator table: caption, then every cell the window's grid shows.
void WriteContributionTable(DocxWriter& w, const KindResult& r)
{
    const auto texts = ContributionTexts(r.contributions, r.kind);
    if (texts.isEmpty())
        return;
    w.newBlock(12);
    w.left();
    w.boldOff();
    AppendCaption(w, QStringLiteral("Таблица ___ - ") + ContributionCaption(r.kind) + CRLF);
    w.setKeepWithNext(true);
    w.newBlock(10);
    w.fontBoldOff();
    w.collapseToEnd();
    DocxTable t = AddResultsTable(w, int(texts.size()), ContributionColumnWidths);
    for (int i = 0; i < int(texts.size()); ++i)
        for (int j = 0; j < ContributionColumns; ++j)
            t.cell(i + 1, j + 1).append(texts[i][size_t(j)]);
    t.fitToWindow();
    w.newBlock(12);
    w.append(CRLF);
    w.centre();
    w.boldOff();
}

// The indicator table: every cell of the result table, the header row and the value column included; with short
// lists, the at-least column as CompactAtLeastColumn writes it.
bool WriteIndicatorTable(DocxWriter& w, const KindResult& r, bool fitToWindow, ReportProgress& progress)
{
    const ResultTable& table = r.table;
    const int rows = table.rowCount();
    DocxTable t = AddResultsTable(w, rows, table.columnWidths);
    const QVector<QString> compact =
        CompactScenarioLists() ? CompactAtLeastColumn(table, KindInfoOf(r.kind).isDamage) : QVector<QString>();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < ResultTable::Columns; ++j) {
            if (j == 3 && i > 0 && !compact.isEmpty()) {
                t.cell(i + 1, j + 1).append(compact[i]);
            } else {
                const auto [text, from] = table.sharedText(i, j);
                t.cell(i + 1, j + 1).append(text, from);
            }
        }
        if (!progress.step())
            return false;
    }
    if (fitToWindow)
        t.fitToWindow();
    return true;
}

// The kind's band after its F/n (F/G) chart: caption, the table of the band's frequencies per value, and the
// collective risk (expected damage) with its mean and 90 % interval.
bool WriteBandTable(DocxWriter& w, const KindResult& r, const KindBand& band, ReportProgress& progress)
{
    const auto texts = BandTableTexts(r, band);
    w.newBlock(12);
    w.left();
    w.boldOff();
    AppendCaption(w, QStringLiteral("Таблица ___ - ") + BandTableCaption(r.kind) + CRLF);
    w.setKeepWithNext(true);
    w.newBlock(10);
    w.fontBoldOff();
    w.collapseToEnd();
    DocxTable t = AddResultsTable(w, int(texts.size()), std::array<int, BandColumns>{1350, 1700, 1700, 1700, 1700});
    for (int i = 0; i < int(texts.size()); ++i) {
        for (int j = 0; j < BandColumns; ++j)
            t.cell(i + 1, j + 1).append(texts[i][size_t(j)]);
        if (!progress.step())
            return false;
    }
    t.fitToWindow();
    w.newBlock(12);
    w.append(CRLF + RiskIntervalSentence(r.kind, band.risk) + CRLF + CRLF);
    w.left();
    w.boldOff();
    return true;
}

bool WriteSection(DocxWriter& w, int section, Charts& charts, ReportProgress& progress)
{
    const SectionTexts& texts = kSections[size_t(section)];
    const BuildResult& build = charts.results().build;
    const KindResult& r = build.kinds[size_t(KindOfPage(section))];
    const KindInfo info = KindInfoOf(r.kind);
    const bool isDamage = section == Damage;
    const KindBand* band = ShownBand(charts.results().uncertainty, r.kind);

    // Heading.
    w.newBlock(section == Sanitary ? 16 : 12);
    if (section == Fatalities)
        w.append(CRLF);
    else if (section == Sanitary)
        w.fontBoldOn();
    else
        w.fontBoldOff();
    w.append(QString::fromUtf8(texts.heading) + CRLF);
    w.centre();
    w.boldOn();

    if (!build.pageAvailable[size_t(section)]) {
        w.newBlock(12);
        w.fontBoldOff();
        w.append(CRLF);
        w.append(QStringLiteral("Данные не введены") + CRLF);
        w.left();
        w.boldOff();
        if (!isDamage) {
            w.newBlock();
            w.insertPageBreak();
        }
        return true;
    }

    // Risk lines, exactly as the window shows them.
    w.newBlock(12);
    w.fontBoldOff();
    w.append(CRLF);
    if (isDamage) {
        w.append(QString::fromUtf8(texts.firstLine) + r.collectiveText + CRLF + CRLF);
    } else {
        w.append(QString::fromUtf8(texts.firstLine) + r.collectiveText + CRLF);
        const QString limit = LimitText(r, band);
        w.append(QString::fromUtf8(texts.secondLine) + r.individualText +
                 (limit.isEmpty() ? QString() : QStringLiteral(" — ") + limit) + CRLF + CRLF);
    }
    w.left();
    w.boldOff();

    // Table caption.
    w.newBlock(12);
    if (section == Light || section == Sanitary)
        w.centre();
    else
        w.left();
    w.boldOff();
    AppendCaption(w, QStringLiteral("Таблица ___ - ") + KindTabCaption(r.kind, 2) + CRLF);
    w.setKeepWithNext(true);

    w.newBlock(10);
    w.fontBoldOff();
    w.collapseToEnd();
    if (!WriteIndicatorTable(w, r, section == Fatalities || isDamage, progress))
        return false;

    w.newBlock(12);
    w.append(CRLF);
    w.centre();
    w.boldOff();
    WriteContributionTable(w, r);

    // First figure: the F/n (F/G) chart.
    w.newBlock();
    w.centre();
    if (!charts.paste(w, info.stepChart))
        return false;

    w.newBlock(12);
    w.centre();
    w.append(CRLF);
    AppendCaption(w, QStringLiteral("Рис. ____ - ") + KindTabCaption(r.kind, 0) + CRLF + CRLF);
    w.centre();
    w.boldOff();

    // The verdicts of the criterion lines drawn on that chart, a sentence a line.
    const QStringList verdicts = VerdictSentences(r, band);
    if (!verdicts.isEmpty()) {
        w.newBlock(12);
        w.left();
        w.boldOff();
        w.append(verdicts.join(CRLF) + CRLF + CRLF);
    }
    if (band && !WriteBandTable(w, r, *band, progress))
        return false;

    // Second figure: the polygon.
    w.newBlock();
    w.centre();
    if (!charts.paste(w, info.polygonChart))
        return false;

    w.newBlock(12);
    w.centre();
    w.append(CRLF);
    AppendCaption(w, QStringLiteral("Рис. ____ - ") + KindTabCaption(r.kind, 1) + CRLF);
    w.boldOff();

    if (!isDamage) {
        w.newBlock();
        w.insertPageBreak();
    }
    return true;
}

} // namespace

std::optional<ReportObject> ReadReportObject(const Connection& c, qint16 objectId)
{
    const auto objects = c.select(QStringLiteral("select * from tabObjekt where Id=%1").arg(objectId));
    if (objects.isEmpty())
        return std::nullopt;
    ReportObject object;
    object.name = FieldText(objects.first(), "Name");
    const auto scenarios =
        c.select(QStringLiteral("select * from tabScen where Id_Obj =%1 order by Name").arg(objectId));
    for (const QSqlRecord& r : scenarios)
        object.scenarios.append({FieldText(r, "Name"), FieldIsEmpty(r, "Opis") ? QString() : FieldText(r, "Opis")});
    object.trees = ReadEventTrees(c, objectId);
    return object;
}

int ReportSteps(const ReportObject& object, const ResultsView& results)
{
    int steps = int(object.scenarios.size());
    for (int section = 0; section < kSectionCount; ++section)
        if (results.build.pageAvailable[size_t(section)]) {
            const int kind = KindOfPage(section);
            steps += results.build.kinds[size_t(kind)].table.rowCount() + 2 * kChartSteps;
            if (const KindBand* band = ShownBand(results.uncertainty, kind))
                steps += int(band->points.size()) + 1;
        }
    return steps;
}

int EstimatedReportPages(const ReportObject& object, const ResultsView& results)
{
    // As the PDF lays tables out: a 10-point line takes 11.8 pt, a row 13.3 pt more for its rules and the room
    // around its text; a cell's text is 12.5 pt narrower than its column, and names with their commas take about
    // 5.6 pt a character once lines break between them. A page holds 757 pt of text 510 pt wide, and a row that
    // does not fit in what is left of a page starts the next one, under the table's heading row again. Each kind
    // adds about two pages of captions and charts.
    constexpr double line = 11.8;
    constexpr double rowRules = 13.3;
    constexpr double padding = 12.5;
    constexpr double perCharacter = 5.6;
    constexpr double pageHeight = 757;
    constexpr double textWidth = 510;
    double pages = 1;
    double used = 0;
    double heading = 0; // of the table being laid out
    const auto place = [&](double height) {
        if (used + height > pageHeight && height <= pageHeight) {
            pages += 1;
            used = heading;
        }
        used += height;
        for (; used > pageHeight; used -= pageHeight - heading)
            pages += 1;
    };
    const auto row = [&](const auto& widths, const auto& lengthOf) {
        const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
        double lines = 1;
        for (size_t c = 0; c < widths.size(); ++c) {
            const double characters = std::max(1.0, (textWidth * widths[c] / total - padding) / perCharacter);
            lines = std::max(lines, std::ceil(double(lengthOf(int(c))) / characters));
        }
        place(lines * line + rowRules);
        return lines * line + rowRules;
    };
    const std::array<int, 3> scenarioWidths{900, 2000, 4500};
    for (const ReportScenario& s : object.scenarios)
        row(scenarioWidths, [&](int c) { return c == 1 ? s.name.size() : c == 2 ? s.opis.size() : 4; });
    const bool compact = CompactScenarioLists();
    for (int section = 0; section < kSectionCount; ++section) {
        if (!results.build.pageAvailable[size_t(section)])
            continue;
        const KindResult& r = results.build.kinds[size_t(KindOfPage(section))];
        const ResultTable& t = r.table;
        for (int i = 0; i < t.rowCount(); ++i) {
            const double height = row(t.columnWidths, [&](int c) {
                // A short list: the names with exactly the value and a reference of about 35 characters.
                return compact && c == 3 && i > 0 ? t.textLength(i, 1) + 35 : t.textLength(i, c);
            });
            if (i == 0)
                heading = height;
        }
        heading = 0;
        for (qsizetype i = 0; i < r.contributions.rows.size() + 2; ++i)
            place(line + rowRules);
        pages += 2;
        used = 0;
    }
    return int(std::ceil(pages));
}

namespace {

bool WriteReportWith(DocxWriter& w, const ReportObject& object, qint16 peopleAtRisk, Charts& charts,
                     ReportProgress& progress)
{
    w.setMargins(42.6);
    w.setOrientation(DocxWriter::Orientation::Portrait);

    // Title.
    w.newBlock(12);
    w.boldOn();
    w.append(QStringLiteral("Показатели социального риска опасного производственного объекта \"") + object.name +
             QStringLiteral("\"") + CRLF + CRLF);
    w.centre();

    // Scenario table with its caption.
    w.newBlock(12);
    w.fontBoldOff();
    AppendCaption(w, QStringLiteral("Таблица ___ - Аварийные сценарии на объекте ") + object.name + CRLF);
    w.setKeepWithNext(true);
    w.left();
    if (!WriteScenarioTable(w, object, progress))
        return false;
    WriteEventTreeFigures(w, object.trees);

    // People.
    w.newBlock(12);
    w.append(CRLF);
    w.append(QStringLiteral("Количество людей подвергаемых действиям опасных факторов (число рискующих) - ") +
             QString::number(peopleAtRisk) + CRLF);
    w.left();
    w.boldOff();

    // How the bands were made, once, so that a reviewer can make them again.
    const std::optional<UncertaintyResult>& bands = charts.results().uncertainty;
    if (bands && std::any_of(ProcessingOrder.begin(), ProcessingOrder.end(),
                             [&](int kind) { return ShownBand(bands, kind) != nullptr; })) {
        w.newBlock(12);
        w.append(CRLF + UncertaintyMethodSentence(bands->settings) + CRLF);
        w.left();
        w.boldOff();
    }

    for (int section = Fatalities; section <= Damage; ++section)
        if (!WriteSection(w, section, charts, progress))
            return false;
    return true;
}

} // namespace

bool WriteReport(DocxWriter& w, const ReportObject& object, qint16 peopleAtRisk, const ResultsView& results,
                 IProgress* progressService)
{
    ReportProgress progress(progressService);
    Charts charts(results, progress, false);
    return WriteReportWith(w, object, peopleAtRisk, charts, progress);
}

bool SaveReport(const QString& path, const ReportObject& object, qint16 peopleAtRisk, const ResultsView& results,
                QString* error, IProgress* progress, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    DocxWriter document;
    document.setPdfExpected(DocxWriter::isPdfPath(path));
    ReportProgress steps(progress);
    Charts charts(results, steps, true);
    if (!WriteReportWith(document, object, peopleAtRisk, charts, steps)) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    // The document is written out on a thread of its own while its charts are drawn here (the chart control is a
    // widget), each picture taken by the writer as soon as it is drawn.
    QString writeError;
    std::future<QByteArray> bytes =
        std::async(std::launch::async, [&document, &path, &writeError] { return document.toFile(path, &writeError); });
    const bool drawn = charts.drawWaiting();
    const QByteArray file = bytes.get();
    if (!drawn) {
        if (cancelled)
            *cancelled = true;
        return false;
    }
    if (file.isEmpty()) {
        if (error)
            *error = writeError;
        return false;
    }
    return DocxWriter::saveBytes(path, file, error);
}

void ExportReportToWord(const ResultsView& results)
{
    std::optional<ReportObject> object;
    try {
        Connection c;
        object = ReadReportObject(c, CurrentObjectId);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    if (!object) {
        MsgBox(QStringLiteral("Объект не найден в базе данных. Отчет не сформирован."), QStringLiteral("Внимание!!!"),
               MsgIcon::Exclamation);
        return;
    }
    const QString path = AskDocumentPath(QStringLiteral("Сохранить отчет"), QStringLiteral("Отчет - ") + object->name);
    if (path.isEmpty())
        return;
    QString error;
    bool cancelled = false;
    IProgress& shown = progress();
    QString label = QStringLiteral("Идет формирование отчета...");
    const int pages = EstimatedReportPages(*object, results);
    if (pages > kLongReportPages && !CompactScenarioLists())
        label += QStringLiteral("\n\nОтчет займет около %1 страниц: перечни сценариев «не менее»\n"
                                "повторяют в каждой строке все сценарии следующих строк.\n"
                                "Параметр «Сокращенные перечни сценариев» (меню «Параметры»)\n"
                                "дает те же сведения на меньшем числе страниц.")
                     .arg(pages);
    shown.start(label, QStringLiteral("Вывод результатов в MWord"), ReportSteps(*object, results));
    bool saved = false;
    {
        // The progress lets the windows repaint; a click meanwhile would act on the window being reported.
        const UserInputHold hold;
        saved = SaveReport(path, *object, PeopleAtRisk, results, &error, &shown, &cancelled);
    }
    shown.finish();
    if (cancelled)
        return; // nothing was written
    if (!saved) {
        MsgBox(error, QStringLiteral("Внимание!!!"), MsgIcon::Critical);
        return;
    }
    OpenSavedDocument(path);
}

} // namespace zarnel
