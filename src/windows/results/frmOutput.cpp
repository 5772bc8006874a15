/*
 * The results window has five outer pages, one per consequence kind. Each has a step chart, a
 * polygon chart, and a table page for results, contributions and uncertainty bands. ShowBuild
 * stores a build and fills each kind that ran through showKind. showCriteria draws criterion
 * overlays, verdicts, the limit text and band tables from m_build and m_uncertainty. It runs again
 * through showBands when bands are computed or toggled, and through criteriaChanged after the
 * criteria window saves. m_charts, indexed by chart number 1 to 10, holds each chart's controls
 * for redraw. shownResults hands the shown build, chart views and bands to the exports.
 */
#include "windows/results/frmOutput.h"

#include "components/ChartSinkAdapter.h"
#include "components/Services.h"
#include "components/Twips.h"
#include "core/Database.h"
#include "core/ErrorFactorStore.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "report/Captions.h"
#include "report/ResultsCharts.h"
#include "risk/ChartRedraw.h"
#include "risk/Kinds.h"
#include "risk/UncertaintyTexts.h"
#include "windows/results/AxisFrame.h"
#include "windows/results/ExcelOutput.h"
#include "windows/results/UncertaintyRun.h"
#include "windows/results/WordOutput.h"
#include "windows/results/WrappedTabWidget.h"
#include "windows/results/frmKriterii.h"
#include "windows/results/frmSravnenie.h"
#include "windows/scenarios/frmInput.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zarnel {

namespace {

// Splits a 0xRRGGBB value into its channels. 0x123456 gives red 0x12, green 0x34 and blue 0x56.
// Any bits above the low 24 are ignored.
QColor rgb(unsigned colour)
{
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c); // labels on a white ground draw with this role
    w->setPalette(p);
}

// The verdict sentences under a step chart: as tall as their wrapped lines up to a few, then scrolled, so that
// every sentence can be read however many criterion lines are ticked and the chart keeps its room.
class VerdictPanel : public QScrollArea {
public:
    // Wraps the verdict label of a step chart. Both the panel and the label start hidden, and
    // showCriteria shows them when the kind has sentences.
    VerdictPanel(QLabel* label, QWidget* parent) : QScrollArea(parent), m_label(label)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(label);
        // The sentences stand on the page's own ground, as a label does, and stay hidden until a build has some.
        viewport()->setAutoFillBackground(false);
        label->setAutoFillBackground(false);
        label->hide();
        // A fixed height that follows the width. The layout asks heightForWidth, so the panel
        // grows with wrapped sentences up to its cap.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        hide();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Measured at the width left after a vertical scroll bar, so the text wraps the same way
        // whether or not the bar appears.
        const int wanted = m_label->heightForWidth(width - verticalScrollBar()->sizeHint().width());
        // Capped at kShownLines lines plus 2 px. With a line spacing of 16 px the panel is at most
        // 98 px tall, and longer text scrolls.
        return std::min(wanted, kShownLines * fontMetrics().lineSpacing() + 2);
    }
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), heightForWidth(width())}; }
    // Lets the layout squeeze the panel to one line, or to less when the text needs less.
    QSize minimumSizeHint() const override { return {0, std::min(sizeHint().height(), fontMetrics().lineSpacing())}; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        // A new width can change the wrapped height. updateGeometry makes the layout ask
        // heightForWidth again.
        if (height() != heightForWidth(width()))
            updateGeometry();
    }

private:
    static constexpr int kShownLines = 6;
    QLabel* m_label;
};

// A kind's result table as its grid shows it: the grid asks for the cells it paints.
class ResultTableCells : public GridCells {
public:
    explicit ResultTableCells(ResultTable table) : m_table(std::move(table)) {}
    int rowCount() const override { return m_table.rowCount(); }
    int columnCount() const override { return ResultTable::Columns; }
    QString text(int row, int column) const override { return m_table.text(row, column); }
    // The length and the head of a cell come from a view of the table's text, so the grid can
    // measure or cut a long cell without asking for the whole text.
    qsizetype textLength(int row, int column) const override { return m_table.textView(row, column).size(); }
    QString textHead(int row, int column, qsizetype n) const override
    {
        return m_table.textView(row, column).left(n).toString();
    }

private:
    ResultTable m_table;
};

// The scenarios' contributions to a kind, each text made when the grid asks for it.
class ContributionCells : public GridCells {
public:
    // Keeps its own copy of the table, so the cells stay valid after the KindResult they came from
    // changes.
    ContributionCells(ContributionTable table, int kind) : m_table(std::move(table)), m_kind(kind) {}
    int rowCount() const override { return ContributionTextRows(m_table); }
    int columnCount() const override { return ContributionColumns; }
    QString text(int row, int column) const override { return ContributionText(m_table, m_kind, row, column); }

private:
    ContributionTable m_table;
    int m_kind;
};

} // namespace

frmOutput::frmOutput()
{
    setWindowTitle(QStringLiteral("Результаты построения"));

    // All these are top-level actions except mnuParametry, whose three checkable options are read
    // and written through the stored settings.
    mnuReturn = menuBar()->addAction(QStringLiteral("<<Назад"));
    mnuWord = menuBar()->addAction(QStringLiteral("Вывод результатов в MWord"));
    mnuKriterii = menuBar()->addAction(QStringLiteral("Критерии приемлемости..."));
    mnuExcel = menuBar()->addAction(QStringLiteral("Экспорт результатов в Excel..."));
    mnuSravnenie = menuBar()->addAction(QStringLiteral("Сравнение вариантов..."));
    mnuParametry = menuBar()->addMenu(QStringLiteral("Параметры"));
    mnuPodpisi = mnuParametry->addAction(QStringLiteral("Номера подписей вручную («Таблица ___ - », «Рис. ____ - »)"));
    mnuPodpisi->setCheckable(true);
    mnuPerechni = mnuParametry->addAction(QStringLiteral("Сокращенные перечни сценариев"));
    mnuPerechni->setCheckable(true);
    mnuPolosy = mnuParametry->addAction(QStringLiteral("Полосы неопределенности (5–95 %) на диаграммах F/n и F/G"));
    mnuPolosy->setCheckable(true);
    mnuExit = menuBar()->addAction(QStringLiteral("Выход"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    SSTab2 = new QTabWidget(central);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    layout->addWidget(SSTab2);
    setCentralWidget(central);

    // The damage page passes an empty individual caption. buildKindPage then makes neither an
    // individual box nor a limit label for it.
    const QString collective = QStringLiteral("Коллективный риск, чел./год");
    const QString individual = QStringLiteral("Индивидуальный риск, 1/год");
    const struct {
        int kind;
        const char* page;
    } pages[] = {{KindFatalities, "СМЕРТЕЛЬНЫЕ ПОРАЖЕНИЯ"},
                 {KindSevere, "ТЯЖЕЛЫЕ ПОРАЖЕНИЯ"},
                 {KindLight, "ЛЕГКИЕ ПОРАЖЕНИЯ"},
                 {KindSanitary, "САНИТАРНЫЕ ПОТЕРИ"},
                 {KindDamage, "УЩЕРБ"}};
    for (const auto& p : pages) {
        const bool damage = p.kind == KindDamage;
        SSTab2->addTab(buildKindPage(p.kind,
                                     {KindTabCaption(p.kind, 0), KindTabCaption(p.kind, 1), KindTabCaption(p.kind, 2)},
                                     damage ? QStringLiteral("Среднеожидаемый ущерб млн.руб./год") : collective,
                                     damage ? QString() : individual),
                       QString::fromUtf8(p.page));
    }

    // The per-kind widgets made by buildKindPage, also known by these names.
    SSTab1 = m_innerTabs[KindFatalities];
    SSTab3 = m_innerTabs[KindSevere];
    SSTab4 = m_innerTabs[KindLight];
    SSTab5 = m_innerTabs[KindSanitary];
    SSTab1_ush = m_innerTabs[KindDamage];
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab3->setObjectName(QStringLiteral("SSTab3"));
    SSTab4->setObjectName(QStringLiteral("SSTab4"));
    SSTab5->setObjectName(QStringLiteral("SSTab5"));
    SSTab1_ush->setObjectName(QStringLiteral("SSTab1_ush"));

    tabPokaz = m_grids[KindFatalities];
    tabPokaz_m = m_grids[KindSevere];
    tabPokaz_m1 = m_grids[KindLight];
    tabPokaz_m2 = m_grids[KindSanitary];
    tabPokaz_ush = m_grids[KindDamage];
    K_Sm_por = m_collective[KindFatalities];
    I_Sm_por = m_individual[KindFatalities];
    K_T_por = m_collective[KindSevere];
    I_T_por = m_individual[KindSevere];
    K_L_por = m_collective[KindLight];
    I_L_por = m_individual[KindLight];
    K_San_por = m_collective[KindSanitary];
    I_San_por = m_individual[KindSanitary];
    K_Ush = m_collective[KindDamage];

    // The names every chart's controls are known by: chart, X boxes, X log / linear, Y boxes, Y log / linear,
    // "Построить", "Вывод графика в MWord".
    const auto bind = [this](int c, ctlChart*& chart, QLineEdit*& x1, QLineEdit*& x2, QLineEdit*& nx,
                             QRadioButton*& xLog, QRadioButton*& xLin, QLineEdit*& y1, QLineEdit*& y2, QLineEdit*& ny,
                             QRadioButton*& yLog, QRadioButton*& yLin, QPushButton*& build, QPushButton*& word,
                             const QStringList& names) {
        // Fills the named members from chart c's controls. It then names the objects in the order
        // chart, X from/to/divisions, X log, X linear, Y from/to/divisions, Y log, Y linear,
        // build, Word. Each names list must give its thirteen names in that order.
        const ChartControls& k = m_charts[c];
        chart = k.chart;
        x1 = k.xFrom;
        x2 = k.xTo;
        nx = k.xDivisions;
        xLog = k.xLog;
        xLin = k.xLinear;
        y1 = k.yFrom;
        y2 = k.yTo;
        ny = k.yDivisions;
        yLog = k.yLog;
        yLin = k.yLinear;
        build = k.build;
        word = k.toWord;
        const QList<QObject*> objects{chart, x1, x2, nx, xLog, xLin, y1, y2, ny, yLog, yLin, build, word};
        for (int i = 0; i < objects.size(); ++i)
            objects[i]->setObjectName(names[i]);
    };
    const auto names = [](const QString& s) { return s.split(QLatin1Char(' ')); };
    // Chart numbers and control names do not run in step. Chart 4's chart is ctlChart5, chart 9's
    // is ctlChart1_ush, and the option numbers differ in order from chart to chart.
    bind(1, ctlChart1, OX1, OX2, nOX, Option7, Option8, OY1, OY2, nOY, Option6, Option5, Command8, Command7,
         names(QStringLiteral("ctlChart1 OX1 OX2 nOX Option7 Option8 OY1 OY2 nOY Option6 Option5 Command8 Command7")));
    bind(2, ctlChart2, OX1_mn, OX2_mn, nOX_mn, Option3, Option4, OY1_mn, OY2_mn, nOY_mn, Option2, Option1, Command2,
         Command1,
         names(QStringLiteral("ctlChart2 OX1_mn OX2_mn nOX_mn Option3 Option4 OY1_mn OY2_mn nOY_mn Option2 Option1 "
                              "Command2 Command1")));
    bind(3, ctlChart3, OX1t, OX2t, nOXt, Option11, Option12, OY1t, OY2t, nOYt, Option10, Option9, Command4, Command3,
         names(QStringLiteral("ctlChart3 OX1t OX2t nOXt Option11 Option12 OY1t OY2t nOYt Option10 Option9 Command4 "
                              "Command3")));
    bind(4, ctlChart5, OX1t_mn, OX2t_mn, nOXt_mn, Option14, Option13, OY1t_mn, OY2t_mn, nOYt_mn, Option15, Option16,
         Command5, Command6,
         names(QStringLiteral("ctlChart5 OX1t_mn OX2t_mn nOXt_mn Option14 Option13 OY1t_mn OY2t_mn nOYt_mn Option15 "
                              "Option16 Command5 Command6")));
    bind(5, ctlChart6, OX1l, OX2l, nOXl, Option18, Option17, OY1l, OY2l, nOYl, Option19, Option20, Command9, Command10,
         names(QStringLiteral("ctlChart6 OX1l OX2l nOXl Option18 Option17 OY1l OY2l nOYl Option19 Option20 Command9 "
                              "Command10")));
    bind(6, ctlChart12, OX1l_mn, OX2l_mn, nOXl_mn, Option23, Option24, OY1l_mn, OY2l_mn, nOYl_mn, Option22, Option21,
         Command12, Command11,
         names(QStringLiteral("ctlChart12 OX1l_mn OX2l_mn nOXl_mn Option23 Option24 OY1l_mn OY2l_mn nOYl_mn "
                              "Option22 Option21 Command12 Command11")));
    bind(7, ctlChart9, OX1s, OX2s, nOXs, Option27, Option28, OY1s, OY2s, nOYs, Option26, Option25, Command14, Command13,
         names(QStringLiteral("ctlChart9 OX1s OX2s nOXs Option27 Option28 OY1s OY2s nOYs Option26 Option25 "
                              "Command14 Command13")));
    bind(8, ctlChart13, OX1s_mn, OX2s_mn, nOXs_mn, Option30, Option29, OY1s_mn, OY2s_mn, nOYs_mn, Option31, Option32,
         Command15, Command16,
         names(QStringLiteral("ctlChart13 OX1s_mn OX2s_mn nOXs_mn Option30 Option29 OY1s_mn OY2s_mn nOYs_mn "
                              "Option31 Option32 Command15 Command16")));
    bind(9, ctlChart1_ush, OX1u, OX2u, nOXu, Option34, Option33, OY1u, OY2u, nOYu, Option35, Option36, Command17,
         Command18,
         names(QStringLiteral("ctlChart1_ush OX1u OX2u nOXu Option34 Option33 OY1u OY2u nOYu Option35 Option36 "
                              "Command17 Command18")));
    bind(10, ctlChart2_ush, OX1u_mn, OX2u_mn, nOXu_mn, Option39, Option40, OY1u_mn, OY2u_mn, nOYu_mn, Option38,
         Option37, Command20, Command19,
         names(QStringLiteral("ctlChart2_ush OX1u_mn OX2u_mn nOXu_mn Option39 Option40 OY1u_mn OY2u_mn nOYu_mn "
                              "Option38 Option37 Command20 Command19")));

    // Only the "Построить" buttons are connected here. The Word buttons and mnuWord are connected
    // by ConnectWordOutput below.
    connect(Command8, &QPushButton::clicked, this, &frmOutput::Command8_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOutput::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmOutput::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmOutput::Command5_Click);
    connect(Command9, &QPushButton::clicked, this, &frmOutput::Command9_Click);
    connect(Command12, &QPushButton::clicked, this, &frmOutput::Command12_Click);
    connect(Command14, &QPushButton::clicked, this, &frmOutput::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &frmOutput::Command15_Click);
    connect(Command17, &QPushButton::clicked, this, &frmOutput::Command17_Click);
    connect(Command20, &QPushButton::clicked, this, &frmOutput::Command20_Click);
    connect(mnuReturn, &QAction::triggered, this, &frmOutput::mnuReturn_Click);
    connect(mnuExit, &QAction::triggered, this, &frmOutput::mnuExit_Click);
    connect(mnuKriterii, &QAction::triggered, this, &frmOutput::mnuKriterii_Click);
    connect(mnuExcel, &QAction::triggered, this, [this] { ExcelExport_Click(*this); });
    connect(mnuSravnenie, &QAction::triggered, this, &frmOutput::mnuSravnenie_Click);
    // Read when the menu opens: the choice follows the program folder in force.
    connect(mnuParametry, &QMenu::aboutToShow, this, [this] {
        // setChecked here emits toggled when the stored value differs from the tick. The handlers
        // below compare before writing for that reason.
        mnuPodpisi->setChecked(ManualCaptionNumbers());
        mnuPerechni->setChecked(CompactScenarioLists());
        mnuPolosy->setChecked(UncertaintyBands());
    });
    // Writes only a real change, so refreshing the tick when the menu opens stores nothing.
    connect(mnuPodpisi, &QAction::toggled, this, [](bool manual) {
        if (manual != ManualCaptionNumbers())
            SetManualCaptionNumbers(manual);
    });
    connect(mnuPerechni, &QAction::toggled, this, [](bool compact) {
        if (compact != CompactScenarioLists())
            SetCompactScenarioLists(compact);
    });
    // bandsOptionChanged makes the same comparison before it stores the option.
    connect(mnuPolosy, &QAction::toggled, this, &frmOutput::bandsOptionChanged);
    ConnectWordOutput(this);

    // Uses m_charts, which buildChartPage filled while the pages were built above.
    applyDesignSettings();

    // As large as the charts want, but never beyond the screen.
    setSizeTwipsWithinScreen(17700, 12600);
}

// Builds one outer page: a line in the kind's colour, then inner tabs for the step chart, the
// polygon chart and the table page. It fills this kind's entries in m_innerTabs, m_grids,
// m_collective, m_contributions and the band widgets. m_individual and m_limit are filled only
// when individualCaption is not empty.
QWidget* frmOutput::buildKindPage(int kind, const std::array<QString, 3>& captions, const QString& collectiveCaption,
                                  const QString& individualCaption)
{
    const KindInfo info = KindInfoOf(kind);
    const QColor colour = rgb(info.colour);

    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 6, 4, 4);
    layout->setSpacing(6);

    auto* line = new QFrame(page);
    line->setFixedHeight(3);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, colour);
    line->setPalette(linePalette);
    layout->addWidget(line);

    auto* inner = new WrappedTabWidget(page);
    m_innerTabs[kind] = inner;
    for (int chart : {info.stepChart, info.polygonChart}) {
        const auto [captionX, captionY] = ChartAxisCaptions(chart);
        // The step chart's tab takes captions[0] and the polygon chart's captions[1]. The table
        // page below takes captions[2].
        inner->addTab(buildChartPage(chart, captionX, captionY), captions[chart == info.stepChart ? 0 : 1]);
    }

    auto* table = new QWidget();
    auto* tableLayout = new QVBoxLayout(table);
    auto* grid = new FlexGrid(table);
    m_grids[kind] = grid;
    tableLayout->addWidget(grid, 1);

    // A caption over a bold, boxed, selectable value, both in the kind's colour. They are placed
    // in rows 0 and 1 of the given column.
    const auto valueBox = [&](const QString& caption, QLabel*& value, QGridLayout* boxes, int column) {
        auto* label = new QLabel(caption, table);
        setTextColour(label, colour);
        value = new QLabel(table);
        value->setFrameShape(QFrame::Box);
        value->setMargin(3);
        value->setAutoFillBackground(true);
        value->setBackgroundRole(QPalette::Base);
        value->setMinimumWidth(TwipsToPixelsX(2400));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setTextColour(value, colour);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        boxes->addWidget(label, 0, column);
        boxes->addWidget(value, 1, column);
    };
    auto* boxes = new QGridLayout();
    boxes->setHorizontalSpacing(TwipsToPixelsX(600));
    valueBox(collectiveCaption, m_collective[kind], boxes, 0);
    // When no individual box or limit label is made, showKind and showCriteria test those pointers
    // before using them.
    if (!individualCaption.isEmpty()) {
        valueBox(individualCaption, m_individual[kind], boxes, 1);
        m_limit[kind] = new QLabel(table);
        m_limit[kind]->setWordWrap(true);
        m_limit[kind]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Hidden until showCriteria finds limit text for the kind.
        m_limit[kind]->hide();
        boxes->addWidget(m_limit[kind], 2, 1, 1, 2);
    }
    boxes->setColumnStretch(2, 1);
    tableLayout->addLayout(boxes);

    // The contributions, and beside them the band when there is one: the page grows no taller.
    auto* lower = new QHBoxLayout();
    auto* contributionColumn = new QVBoxLayout();
    m_contributionCaption[kind] = new QLabel(ContributionCaption(kind), table);
    setTextColour(m_contributionCaption[kind], colour);
    contributionColumn->addWidget(m_contributionCaption[kind]);
    m_contributions[kind] = new FlexGrid(table);
    m_contributions[kind]->setFixedCols(0);
    m_contributions[kind]->setCols(ContributionColumns);
    // Start widths. setColumnsFollowTexts lets showContributions fit them to the texts.
    for (int c = 0; c < ContributionColumns; ++c)
        m_contributions[kind]->setColWidth(c, ContributionColumnWidths[c]);
    m_contributions[kind]->setColumnsFollowTexts(true);
    contributionColumn->addWidget(m_contributions[kind], 1);
    lower->addLayout(contributionColumn, 3);

    m_bandColumn[kind] = new QWidget(table);
    auto* bandColumn = new QVBoxLayout(m_bandColumn[kind]);
    bandColumn->setContentsMargins(0, 0, 0, 0);
    m_bandCaption[kind] = new QLabel(m_bandColumn[kind]);
    m_bandCaption[kind]->setWordWrap(true);
    m_bandCaption[kind]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(m_bandCaption[kind], colour);
    bandColumn->addWidget(m_bandCaption[kind]);
    m_bandGrids[kind] = new FlexGrid(m_bandColumn[kind]);
    m_bandGrids[kind]->setFixedCols(0);
    m_bandGrids[kind]->setCols(BandColumns);
    m_bandGrids[kind]->setColumnsFollowTexts(true);
    bandColumn->addWidget(m_bandGrids[kind], 1);
    // Hidden until showBandTable has a band for this kind. The contributions then share the row at
    // a ratio of 3 to 2.
    m_bandColumn[kind]->hide();
    lower->addWidget(m_bandColumn[kind], 2);
    tableLayout->addLayout(lower, 1);
    inner->addTab(table, captions[2]);

    layout->addWidget(inner, 1);
    return page;
}

// Builds one chart's tab: the chart with an optional verdict panel beside its two axis frames and
// buttons. It records every control in m_charts[chart], where redraw and the exports find them.
QWidget* frmOutput::buildChartPage(int chart, const QString& xCaption, const QString& yCaption)
{
    ChartControls& k = m_charts[chart];
    k.number = chart;

    auto* page = new QWidget();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    k.chart = new ctlChart(page);
    k.chart->setMinimumSize(300, 240);
    auto* chartColumn = new QVBoxLayout();
    chartColumn->addWidget(k.chart, 1);
    // Only odd-numbered charts get a verdict panel. showCriteria writes to the verdict of each
    // kind's step chart, so step charts must be odd-numbered.
    if (chart % 2 == 1) {
        k.verdict = new QLabel();
        k.verdict->setWordWrap(true);
        k.verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_verdictPanels[chart] = new VerdictPanel(k.verdict, page);
        chartColumn->addWidget(m_verdictPanels[chart]);
    }
    layout->addLayout(chartColumn, 1);

    auto* panel = new QVBoxLayout();
    AxisFrameControls x, y;
    panel->addWidget(MakeAxisFrame(page, QStringLiteral("Ось ОХ"), xCaption, x));
    panel->addWidget(MakeAxisFrame(page, QStringLiteral("Ось ОУ"), yCaption, y));
    k.xFrom = x.from;
    k.xTo = x.to;
    k.xDivisions = x.divisions;
    k.xLog = x.logarithmic;
    k.xLinear = x.linear;
    k.yFrom = y.from;
    k.yTo = y.to;
    k.yDivisions = y.divisions;
    k.yLog = y.logarithmic;
    k.yLinear = y.linear;
    k.build = new QPushButton(QStringLiteral("Построить"), page);
    k.toWord = new QPushButton(QStringLiteral("Вывод графика в MWord"), page);
    panel->addSpacing(6);
    panel->addWidget(k.build);
    panel->addWidget(k.toWord);
    panel->addStretch(1);
    auto* panelWidget = new QWidget(page);
    panelWidget->setLayout(panel);
    // A fixed width in twips for the axis panel, so the chart takes whatever width is left.
    panelWidget->setFixedWidth(TwipsToPixelsX(3900));
    panel->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelWidget);
    return page;
}

// Gives all ten charts their design and starting axis settings. It needs every chart built, and
// runs once from the constructor.
void frmOutput::applyDesignSettings()
{
    for (int c = 1; c <= 10; ++c) {
        const ChartControls& k = m_charts[c];
        ctlChart* chart = k.chart;
        ApplyChartDesign(*chart, c);
        // Redrawn at once, so a chart shows its design even before any build is shown.
        chart->Redraw();

        k.xDivisions->setText(QStringLiteral("10"));
        k.yDivisions->setText(QStringLiteral("10"));
        // The options show the axis types the chart is drawn with until the user changes them.
        (ChartStartsLogarithmic(c, true) ? k.xLog : k.xLinear)->setChecked(true);
        (ChartStartsLogarithmic(c, false) ? k.yLog : k.yLinear)->setChecked(true);
    }
}

// Shows a new build. Bands computed for the previous build are dropped. Each kind that ran is
// filled and its two chart views are recorded. Each outer page is enabled as the build allows, and
// the first enabled page opens.
void frmOutput::ShowBuild(const BuildResult& result)
{
    m_build = result;
    m_uncertainty.reset();
    // Records the global people setting in force for this build. It is handed out through
    // shownPeople for the Excel export.
    m_people = PeopleAtRisk;
    for (int kind : ProcessingOrder) {
        const KindResult& r = result.kinds[kind];
        if (r.ran) {
            showKind(r);
            const KindInfo info = KindInfoOf(kind);
            const auto built = [this](int chart, const AxisBounds& bounds) {
                const ctlChart* c = m_charts[chart].chart;
                // The view records the build's bounds and whether each of the chart's axis types
                // equals 1 at this moment.
                m_views[chart] = BuiltChartView(bounds, c->axistypex() == 1, c->axistypey() == 1);
            };
            built(info.stepChart, r.stepAxes);
            built(info.polygonChart, r.polygonAxes);
        }
        const int page = KindInfoOf(kind).outerPage;
        // Each kind's page is enabled or greyed, whether or not that kind ran.
        SSTab2->setTabEnabled(page, result.pageAvailable[page]);
    }

    for (QTabWidget* inner : m_innerTabs)
        inner->setCurrentIndex(0);
    // The fatalities page when it has data; otherwise a greyed page would open with an earlier build's content.
    int first = 0;
    while (first < SSTab2->count() && !SSTab2->isTabEnabled(first))
        ++first;
    // With every page greyed, the first page is selected anyway.
    SSTab2->setCurrentIndex(first < SSTab2->count() ? first : 0);
}

ResultsView frmOutput::shownResults() const
{
    // The bands are handed on only while the option is on. Turning it off keeps m_uncertainty for
    // later but hides it from the exports.
    return {m_build, m_views, UncertaintyBands() ? m_uncertainty : std::nullopt};
}

// Recomputes the bands for the shown build when the option is on and some kind ran. It then
// redraws the step charts and band tables whether or not bands were made.
void frmOutput::ComputeBands()
{
    m_uncertainty.reset();
    const bool anyRan =
        std::any_of(m_build.kinds.begin(), m_build.kinds.end(), [](const KindResult& r) { return r.ran; });
    if (UncertaintyBands() && anyRan) {
        QHash<QString, double> factors;
        try {
            Connection c;
            factors = ReadErrorFactors(c, CurrentObjectId);
        } catch (const DbError& e) {
            // After a database error the factors stay empty, and the bands are computed below
            // without the progress window.
            ShowDbError(e);
        }
        // Without error factors the bands are the curves themselves: nothing to wait for.
        if (factors.isEmpty())
            m_uncertainty = ComputeUncertainty(m_build, factors, UncertaintySettings{});
        else
            m_uncertainty = ComputeUncertaintyShowingProgress(m_build, factors, UncertaintySettings{});
    }
    showBands();
}

// Reruns showCriteria and redraws the step chart of each kind that ran, so the overlays follow the
// current bands and option.
void frmOutput::showBands()
{
    for (int kind : ProcessingOrder) {
        const KindResult& r = m_build.kinds[kind];
        if (!r.ran)
            continue;
        showCriteria(r);
        m_charts[KindInfoOf(kind).stepChart].chart->Redraw();
    }
}

void frmOutput::bandsOptionChanged(bool shown)
{
    // Also reached when the menu refreshes the tick from the stored option. An unchanged value
    // does nothing.
    if (shown == UncertaintyBands())
        return;
    SetUncertaintyBands(shown);
    // Bands are computed only the first time they are asked for. Turning the option off and on
    // again reuses the bands already computed.
    if (shown && !m_uncertainty)
        ComputeBands();
    else
        showBands();
}

// Shows one kind's criterion overlays, band table, verdict sentences and limit text on its step
// chart page. It uses the band only while the option is on.
void frmOutput::showCriteria(const KindResult& r)
{
    const ChartControls& k = m_charts[KindInfoOf(r.kind).stepChart];
    const KindBand* band = UncertaintyBands() ? ShownBand(m_uncertainty, r.kind) : nullptr;
    k.chart->setOverlays(StepChartLayers(r, band, k.chart->curvecolor()));
    showBandTable(r, band);
    const QStringList sentences = VerdictSentences(r, band);
    k.verdict->setText(sentences.join(QLatin1Char('\n')));
    k.verdict->setVisible(!sentences.isEmpty());
    // The panel is looked up by chart number, which is always a step chart's odd number.
    m_verdictPanels[k.number]->setVisible(!sentences.isEmpty());
    m_verdictPanels[k.number]->updateGeometry();
    if (QLabel* limit = m_limit[r.kind]) {
        limit->setText(LimitText(r, band));
        // Visibility follows the kind's own limit text. The text shown comes from LimitText, which
        // may add the band.
        limit->setVisible(!r.limitText.isEmpty());
    }
}

// Runs after the criteria window saves: it judges the shown build again against the newly chosen
// lines, then redraws each step chart.
void frmOutput::criteriaChanged()
{
    // The probabilities of exceeding follow the lines chosen now.
    const bool hadBands = m_uncertainty.has_value();
    // Dropped because the bands carry probabilities of exceeding the old lines. They are
    // recomputed below only if they were shown before.
    m_uncertainty.reset();
    try {
        Connection c;
        JudgeCriteria(c, CurrentObjectId, m_build, m_build.peopleValue);
    } catch (const DbError& e) {
        ShowDbError(e);
        // On a database error nothing is redrawn, and the bands stay dropped.
        return;
    }
    for (int kind : ProcessingOrder) {
        const KindResult& r = m_build.kinds[kind];
        if (!r.ran)
            continue;
        showCriteria(r);
        // Redrawn from the axis boxes as they stand, so a user's axis changes survive. A redraw
        // already in progress skips it.
        RebuildIntegralChart(KindInfoOf(kind).stepChart);
    }
    if (hadBands)
        ComputeBands();
}

void frmOutput::mnuKriterii_Click()
{
    frmKriterii* f = forms().get<frmKriterii>();
    // The criteria window may outlive this one. The QPointer makes a late onSaved do nothing.
    QPointer<frmOutput> self(this);
    f->onSaved = [self] {
        if (self)
            self->criteriaChanged();
    };
    f->Show(true);
}

void frmOutput::mnuSravnenie_Click()
{
    // Modal as this window is: shown otherwise, it would open behind it and take no click.
    forms().get<frmSravnenie>()->Show(true);
}

// Fills the band column of a kind, or hides it and empties it to one row when there is no band.
void frmOutput::showBandTable(const KindResult& r, const KindBand* band)
{
    m_bandColumn[r.kind]->setVisible(band != nullptr);
    FlexGrid* grid = m_bandGrids[r.kind];
    if (!band) {
        grid->setRows(1);
        m_bandCaption[r.kind]->clear();
        return;
    }
    m_bandCaption[r.kind]->setText(BandTableCaption(r.kind) + QStringLiteral(".\n") +
                                   RiskIntervalSentence(r.kind, band->risk));
    const auto texts = BandTableTexts(r, *band);
    // Updates are paused while rows and cells change, so the grid repaints once.
    grid->setUpdatesEnabled(false);
    grid->setRows(int(texts.size()));
    for (int row = 0; row < int(texts.size()); ++row)
        for (int c = 0; c < BandColumns; ++c)
            grid->setTextMatrix(row, c, texts[row][size_t(c)]);
    grid->fitColumnsToTexts();
    // Row 0 takes the header height the result table asks for, so both tables' headers line up.
    grid->setRowHeight(0, r.table.headerHeight); // the value's header as the result table has it
    grid->setUpdatesEnabled(true);
}

// Replaces the contribution cells with ones that make their texts on demand, then fits the columns
// to them.
void frmOutput::showContributions(const KindResult& r)
{
    FlexGrid* grid = m_contributions[r.kind];
    grid->setUpdatesEnabled(false);
    grid->showCells(std::make_shared<ContributionCells>(r.contributions, r.kind));
    grid->fitColumnsToTexts();
    grid->setUpdatesEnabled(true);
}

// Fills one kind's pages. It draws the criteria and contributions, replays both chart plans and
// puts their axis bounds into the boxes. It then shows the result table with its widths and
// heights and writes the collective and individual values.
void frmOutput::showKind(const KindResult& r)
{
    const KindInfo info = KindInfoOf(r.kind);
    showCriteria(r);
    showContributions(r);
    const auto draw = [](const ChartControls& k, const ChartPlan& plan, const AxisTexts& boxes) {
        ReplayChartPlan(plan, *k.chart);
        k.xFrom->setText(boxes.minX);
        k.xTo->setText(boxes.maxX);
        k.yFrom->setText(boxes.minY);
        k.yTo->setText(boxes.maxY);
    };
    draw(m_charts[info.stepChart], r.stepPlan, r.stepBoxes);
    // The axis boxes are filled from the build, so "Построить" starts from the bounds the chart
    // was drawn with.
    draw(m_charts[info.polygonChart], r.polygonPlan, r.polygonBoxes);

    FlexGrid* grid = m_grids[r.kind];
    const ResultTable& table = r.table;
    grid->setUpdatesEnabled(false);
    grid->showCells(std::make_shared<ResultTableCells>(table));
    for (int c = 0; c < ResultTable::Columns; ++c)
        grid->setColWidth(c, table.columnWidths[c]);
    // The heights the table asks for, grown where this font needs more lines: no header or name list is cut off.
    const int standard = grid->defaultRowHeightTwips();
    for (int row = 0; row < table.rowCount(); ++row) {
        const int height = row == 0 ? table.headerHeight : table.rowHeight(row);
        // Row 0 always gets the table's header height. Other rows get their height only when it
        // exceeds the grid's standard height. With a standard of 300 twips, a row asking 600 is
        // set and a row asking 240 keeps 300.
        if (height > standard || row == 0)
            grid->setRowHeight(row, height);
    }
    // Rows still grow to their wrapped texts, so no header or name list is cut off.
    grid->growRowsToTexts(0);
    grid->setUpdatesEnabled(true);

    m_collective[r.kind]->setText(r.collectiveText);
    if (QLabel* individual = m_individual[r.kind])
        individual->setText(r.individualText);
}

void frmOutput::RebuildIntegralChart(int chart)
{
    redraw(chart, false);
}

void frmOutput::RebuildPolygonChart(int chart)
{
    redraw(chart, true);
}

// Redraws a chart from its axis boxes and options over the stored points, as a step or a polygon
// chart. A plan the boxes make invalid is reported and leaves the chart as it was.
void frmOutput::redraw(int chart, bool polygon)
{
    // A click that arrives while the previous drawing lets the window repaint would interleave two drawings.
    if (m_redrawing || chart < 1 || chart > 10)
        return;
    const ChartControls& k = m_charts[chart];
    const AxisEntry x{k.xFrom->text(), k.xTo->text(), k.xDivisions->text(), k.xLog->isChecked()};
    const AxisEntry y{k.yFrom->text(), k.yTo->text(), k.yDivisions->text(), k.yLog->isChecked()};
    // The points come from the chart's stored data, not from the build, so the redraw sees what
    // the chart last plotted.
    const QVector<QPointF> points = StoredChartPoints(chart);
    const ChartRedraw r = polygon ? PlanPolygonRedraw(chart, x, y, points) : PlanIntegralRedraw(chart, x, y, points);
    if (!r.ok) {
        MsgBox(r.message.text, r.message.title, MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    // Drawing lets the window process events, and the window may be destroyed meanwhile. The
    // QPointer tells whether the flag may still be written.
    QPointer<frmOutput> self(this);
    m_redrawing = true;
    k.chart->setAxistypex(r.axisTypeX);
    k.chart->setAxistypey(r.axisTypeY);
    // The recorded view follows the redraw, so the exports draw the chart as the user set it.
    m_views[chart] = r.view;
    ReplayChartPlan(r.plan, *k.chart);
    if (self)
        m_redrawing = false;
}

void frmOutput::mnuReturn_Click()
{
    // Unloaded before the input window is shown, so the two windows are not shown together.
    Unload();
    forms().get<frmInput>()->Show();
}

void frmOutput::mnuExit_Click()
{
    CloseAllWindows();
}

void frmOutput::closeEvent(QCloseEvent* e)
{
    // Closing the window is taken as "<<Назад": the input window comes back instead of the window
    // just closing. An unloaded window does nothing more.
    e->ignore();
    if (!isUnloaded())
        mnuReturn_Click();
}

} // namespace zarnel
