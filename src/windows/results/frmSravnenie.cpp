/*
 * Builds the comparison window and drives it. The constructor lays out the object list, the kind
 * box, the chart with its axis panel and the table, then wires the buttons. Form_Load fills the
 * list unchecked, and itemChanged keeps m_order as the checked ids in checking order, renumbering
 * the item texts to match. Command1_Click builds a Comparison from m_order and the chosen kind,
 * and ShowComparison stores it in m_cmp, draws its overlays and fills the table. Command2_Click
 * redraws only the axes from the boxes, and Command3_Click exports a picture built from m_cmp and
 * m_view. While no comparison is shown, setKind falls back to showKindAxes so the chart and the
 * boxes are never blank.
 */
#include "windows/results/frmSravnenie.h"

#include "components/ChartSinkAdapter.h"
#include "components/Services.h"
#include "components/Twips.h"
#include "core/Database.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ReportOptions.h"
#include "report/ChartExport.h"
#include "report/ResultsCharts.h"
#include "risk/ChartRedraw.h"
#include "risk/Kinds.h"
#include "windows/results/AxisFrame.h"
#include "windows/results/UncertaintyRun.h"
#include "windows/results/frmOutput.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zarnel {

namespace {

// Caption of every warning box raised by this window.
const QString kTitle = QStringLiteral("Внимание!!!");

// Unpacks a colour stored as 0xRRGGBB, where red is the third byte from the bottom. For example
// 0xFF8000 gives red 255, green 128 and blue 0. Bits above the low 24 are dropped by the masks.
QColor Rgb(unsigned colour)
{
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// The bare name is kept apart from the displayed text, because numberItems prefixes that text with
// the check order. The id is the value m_order holds.
constexpr int kNameRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

} // namespace

// Widgets are only created here, and the list stays empty until Form_Load. Command2 and Command3
// start disabled because there is no comparison yet to redraw or export.
frmSravnenie::frmSravnenie()
{
    setWindowTitle(QStringLiteral("Сравнение вариантов"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);

    // Choice: objects, kind, "Сравнить".
    auto* choice = new QHBoxLayout();
    auto* objects = new QVBoxLayout();
    objects->addWidget(new QLabel(
        QStringLiteral("Объекты (от 2 до 6; первый отмеченный — базовый вариант):"), central));
    lstObjekt = new QListWidget(central);
    lstObjekt->setFixedHeight(TwipsToPixelsY(1500));
    objects->addWidget(lstObjekt);
    choice->addLayout(objects, 1);
    auto* kind = new QVBoxLayout();
    kind->addWidget(new QLabel(QStringLiteral("Вид последствий:"), central));
    cboVid = new QComboBox(central);
    // The table's order is the combo box order. Each item's data is the kind code, which setKind
    // finds with findData and Command1_Click reads back.
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"Смертельные поражения", KindFatalities}, {"Тяжелые поражения", KindSevere},
                 {"Легкие поражения", KindLight},           {"Санитарные потери", KindSanitary},
                 {"Ущерб", KindDamage}};
    for (const auto& k : kinds)
        cboVid->addItem(QString::fromUtf8(k.name), k.kind);
    kind->addWidget(cboVid);
    Command1 = new QPushButton(QStringLiteral("Сравнить"), central);
    kind->addWidget(Command1);
    kind->addStretch(1);
    choice->addLayout(kind);
    layout->addLayout(choice);

    // Chart with the axis panel of the results charts.
    auto* chartRow = new QHBoxLayout();
    ctlChart1 = new ctlChart(central);
    ctlChart1->setMinimumSize(300, 240);
    chartRow->addWidget(ctlChart1, 1);
    auto* panel = new QVBoxLayout();
    // MakeAxisFrame returns the frame widget and fills the control struct. The pointers are copied
    // into the members that showKindAxes and Command2_Click read, so the members point into these
    // two frames.
    AxisFrameControls x, y;
    panel->addWidget(MakeAxisFrame(central, QStringLiteral("Ось ОХ"), QString(), x));
    panel->addWidget(MakeAxisFrame(central, QStringLiteral("Ось ОУ"), QString(), y));
    OX1 = x.from;
    OX2 = x.to;
    nOX = x.divisions;
    OptionXLog = x.logarithmic;
    OptionXLin = x.linear;
    OY1 = y.from;
    OY2 = y.to;
    nOY = y.divisions;
    OptionYLog = y.logarithmic;
    OptionYLin = y.linear;
    CaptionX = x.caption;
    CaptionY = y.caption;
    Command2 = new QPushButton(QStringLiteral("Построить"), central);
    Command3 = new QPushButton(QStringLiteral("Вывод графика в MWord"), central);
    panel->addSpacing(6);
    panel->addWidget(Command2);
    panel->addWidget(Command3);
    panel->addStretch(1);
    auto* panelWidget = new QWidget(central);
    panelWidget->setLayout(panel);
    panelWidget->setFixedWidth(TwipsToPixelsX(3900));
    panel->setContentsMargins(0, 0, 0, 0);
    chartRow->addWidget(panelWidget);
    layout->addLayout(chartRow, 1);

    tabSrav = new FlexGrid(central);
    tabSrav->setFixedCols(0);
    tabSrav->setCols(ComparisonColumns);
    // The width array has exactly ComparisonColumns entries, a count that std::array enforces by
    // its type.
    const std::array<int, ComparisonColumns> widths{4300, 2100, 2100, 1500, 2500, 2800};
    for (int c = 0; c < ComparisonColumns; ++c)
        tabSrav->setColWidth(c, widths[size_t(c)]);
    // There is one header row until a comparison is shown, and ShowComparison resets the row count
    // from its texts.
    tabSrav->setRows(1);
    tabSrav->setColumnsFollowTexts(true);
    tabSrav->setFixedHeight(TwipsToPixelsY(2700));
    layout->addWidget(tabSrav);
    setCentralWidget(central);

    Command2->setEnabled(false);
    Command3->setEnabled(false);
    // These must be set before setKind. Through showKindAxes, setKind passes nOX and nOY as the
    // division counts of the first draw.
    nOX->setText(QStringLiteral("10"));
    nOY->setText(QStringLiteral("10"));
    setKind(KindFatalities);

    connect(Command1, &QPushButton::clicked, this, &frmSravnenie::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSravnenie::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSravnenie::Command3_Click);
    connect(lstObjekt, &QListWidget::itemChanged, this, &frmSravnenie::itemChanged);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so the
    // setCurrentIndex inside setKind does not loop back here.
    connect(cboVid, &QComboBox::activated, this, [this] { setKind(cboVid->currentData().toInt()); });

    setSizeTwipsWithinScreen(16800, 11400);
}

// A database error shows its message and returns with the list empty. No kind is taken from the
// results window in that case.
void frmSravnenie::Form_Load()
{
    QVector<StoredObject> objects;
    try {
        Connection c;
        objects = ListObjects(c);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // Signals are blocked while the items are added, so setting their check states does not run
    // itemChanged and touch m_order.
    const QSignalBlocker block(lstObjekt);
    for (const StoredObject& o : objects) {
        auto* item = new QListWidgetItem(o.name, lstObjekt);
        item->setData(kNameRole, o.name);
        item->setData(kIdRole, int(o.id));
        // Items are checkable but not selectable; only the check state counts.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Opened from the results window: the kind the user is looking at there.
    if (const frmOutput* output = forms().find<frmOutput>())
        setKind(KindOfPage(output->SSTab2->currentIndex()));
}

// Matches on the stored name rather than the displayed text, which may carry a number prefix.
// Signals stay connected, so itemChanged runs as it does for a click, and m_order and the
// numbering follow.
bool frmSravnenie::choose(const QString& name)
{
    for (int i = 0; i < lstObjekt->count(); ++i) {
        QListWidgetItem* item = lstObjekt->item(i);
        if (item->data(kNameRole).toString() == name) {
            item->setCheckState(Qt::Checked);
            return true;
        }
    }
    return false;
}

void frmSravnenie::setKind(int kind)
{
    // findData gives -1 for a code the box does not list, and setting -1 leaves the combo with no
    // current item.
    cboVid->setCurrentIndex(cboVid->findData(kind));
    // The captions follow the kind even while a comparison is shown. The chart itself is redrawn
    // only when no comparison is held, so a shown comparison keeps its curves.
    const auto [captionX, captionY] = ChartAxisCaptions(KindInfoOf(kind).stepChart);
    CaptionX->setText(captionX);
    CaptionY->setText(captionY);
    if (m_cmp.objects.isEmpty())
        showKindAxes(kind);
}

// First tries the bounds and log flags that the results window holds for this kind's chart, but
// only when that window exists and its last build ran this kind. If there is no such window or the
// plan is refused, it draws the design's X range with Y from 1e-8 to 1; the result of that last
// attempt is not checked.
void frmSravnenie::showKindAxes(int kind)
{
    const int chart = KindInfoOf(kind).stepChart;
    ApplyChartDesign(*ctlChart1, chart);
    // The boxes and scale options are written only after the plan succeeds. A refused range leaves
    // them untouched and returns false, so the caller can try the fallback.
    const auto draw = [this, chart](const AxisEntry& x, const AxisEntry& y) {
        const ChartRedraw r = PlanIntegralRedraw(chart, x, y, {});
        if (!r.ok)
            return false;
        OX1->setText(x.from);
        OX2->setText(x.to);
        OY1->setText(y.from);
        OY2->setText(y.to);
        (x.logarithmic ? OptionXLog : OptionXLin)->setChecked(true);
        (y.logarithmic ? OptionYLog : OptionYLin)->setChecked(true);
        ctlChart1->setAxistypex(r.axisTypeX);
        ctlChart1->setAxistypey(r.axisTypeY);
        ReplayChartPlan(r.plan, *ctlChart1);
        return true;
    };
    const frmOutput* output = forms().find<frmOutput>();
    if (output && output->shownBuild().kinds[kind].ran) {
        const frmOutput::ChartControls& k = output->chartControls(chart);
        // The division counts come from this window's own boxes, while the bounds and log flags
        // come from the results window.
        if (draw({k.xFrom->text(), k.xTo->text(), nOX->text(), k.xLog->isChecked()},
                 {k.yFrom->text(), k.yTo->text(), nOY->text(), k.yLog->isChecked()}))
            return;
    }
    // The design's X range, and the frequencies an F/n chart usually spans.
    draw({PlainNumber(ctlChart1->minx()), PlainNumber(ctlChart1->maxx()), nOX->text(), ctlChart1->axistypex() == 1},
         {FormatRiskValue(1e-8), FormatRiskValue(1), nOY->text(), ctlChart1->axistypey() == 1});
}

// A new check beyond MaxCompared is undone with signals blocked, so the undo does not re-enter
// this handler. Re-checking an id already in m_order adds nothing, and unchecking removes every
// copy. The id is narrowed from the int role value to qint16, as m_order stores it.
void frmSravnenie::itemChanged(QListWidgetItem* item)
{
    const qint16 id = qint16(item->data(kIdRole).toInt());
    const bool checked = item->checkState() == Qt::Checked;
    if (checked && !m_order.contains(id)) {
        if (m_order.size() >= MaxCompared) {
            const QSignalBlocker block(lstObjekt);
            item->setCheckState(Qt::Unchecked);
            MsgBox(QStringLiteral("Сравнить можно не более %1 объектов!").arg(MaxCompared), kTitle,
                   MsgIcon::Exclamation);
            return;
        }
        m_order.append(id);
    } else if (!checked) {
        m_order.removeAll(id);
    }
    numberItems();
}

// Prefixes each checked item with its 1-based place in m_order: the second object checked, named
// A, reads "2. A". Unchecked items get their bare name back from kNameRole. The blocker matters
// because setText emits itemChanged, which would call back into itemChanged.
void frmSravnenie::numberItems()
{
    const QSignalBlocker block(lstObjekt);
    for (int i = 0; i < lstObjekt->count(); ++i) {
        QListWidgetItem* item = lstObjekt->item(i);
        const qsizetype at = m_order.indexOf(qint16(item->data(kIdRole).toInt()));
        const QString name = item->data(kNameRole).toString();
        item->setText(at < 0 ? name : QStringLiteral("%1. %2").arg(at + 1).arg(name));
    }
}

void frmSravnenie::Command1_Click()
{
    // Only the lower bound is tested here, because itemChanged already holds the upper one.
    if (m_order.size() < MinCompared) {
        MsgBox(QStringLiteral("Отметьте от %1 до %2 объектов для сравнения!").arg(MinCompared).arg(MaxCompared),
               kTitle, MsgIcon::Exclamation);
        return;
    }
    const int kind = cboVid->currentData().toInt();
    Comparison cmp;
    try {
        Connection c;
        // Uncertainty settings are passed, default-constructed, only when UncertaintyBands() is
        // on. The progress-showing computation is given as the callback.
        cmp = BuildComparison(c, m_order, kind,
                              UncertaintyBands() ? std::optional<UncertaintySettings>(UncertaintySettings{})
                                                 : std::nullopt,
                              ComputeUncertaintiesShowingProgress);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // A result with no values of the kind is refused before ShowComparison, so m_cmp, the chart
    // and the table keep the previous comparison.
    if (!cmp.anyHasKind()) {
        MsgBox(QStringLiteral("Ни у одного из отмеченных объектов нет показателей вида «%1»!")
                   .arg(cboVid->currentText()),
               kTitle, MsgIcon::Exclamation);
        return;
    }
    ShowComparison(cmp);
}

void frmSravnenie::ShowComparison(const Comparison& cmp)
{
    // m_cmp is stored before setKind. When the comparison has objects, setKind therefore skips
    // showKindAxes and leaves the drawing to this method.
    m_cmp = cmp;
    setKind(cmp.kind);
    // The design is applied here because setKind draws it only while no comparison is held. The
    // scale options then follow the design's axis types.
    ApplyChartDesign(*ctlChart1, KindInfoOf(cmp.kind).stepChart);
    (ctlChart1->axistypex() == 1 ? OptionXLog : OptionXLin)->setChecked(true);
    (ctlChart1->axistypey() == 1 ? OptionYLog : OptionYLin)->setChecked(true);

    // The overlays are set before the plan is replayed, so the replay draws the axes around curves
    // that are already in place.
    ctlChart1->setOverlays(ComparisonLayers(cmp));
    ReplayChartPlan(cmp.plan, *ctlChart1);
    // Command3_Click exports with this view until a Command2_Click redraw replaces it.
    m_view = BuiltComparisonView(cmp);
    OX1->setText(cmp.boxes.minX);
    OX2->setText(cmp.boxes.maxX);
    OY1->setText(cmp.boxes.minY);
    OY2->setText(cmp.boxes.maxY);

    // Row 0 of the texts is the header, and row r from 1 on belongs to cmp.objects[r-1]. With
    // three objects there are 4 rows, and rows 1 to 3 take the colours of objects 0 to 2 in their
    // first cell. This needs no more text rows than objects plus the header.
    const auto texts = ComparisonTexts(cmp);
    tabSrav->Clear();
    tabSrav->setRows(int(texts.size()));
    for (int row = 0; row < int(texts.size()); ++row)
        for (int c = 0; c < ComparisonColumns; ++c)
            tabSrav->setTextMatrix(row, c, texts[row][size_t(c)]);
    tabSrav->fitColumnsToTexts();
    for (int row = 1; row < int(texts.size()); ++row) {
        tabSrav->setRow(row);
        tabSrav->setCol(0);
        tabSrav->setCellForeColor(Rgb(cmp.objects[row - 1].colour));
    }
    // The colouring moved the current cell, so it is put back on the header row.
    tabSrav->setRow(0);
    Command2->setEnabled(true);
    Command3->setEnabled(true);
}

// Plans a redraw of the compared kind's chart from the boxes exactly as typed. A refused plan
// shows its own message and leaves the chart, the axis types and m_view as they were.
void frmSravnenie::Command2_Click()
{
    const AxisEntry x{OX1->text(), OX2->text(), nOX->text(), OptionXLog->isChecked()};
    const AxisEntry y{OY1->text(), OY2->text(), nOY->text(), OptionYLog->isChecked()};
    // The curves are overlays: the redraw sets the axes only.
    const ChartRedraw r = PlanIntegralRedraw(KindInfoOf(m_cmp.kind).stepChart, x, y, {});
    if (!r.ok) {
        MsgBox(r.message.text, r.message.title, MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    ctlChart1->setAxistypex(r.axisTypeX);
    ctlChart1->setAxistypey(r.axisTypeY);
    m_view = r.view;
    ReplayChartPlan(r.plan, *ctlChart1);
}

// Renders the drawing once and uses the same picture for the clipboard and the export. The note
// under the picture is derived from the drawing and the comparison's band settings.
void frmSravnenie::Command3_Click()
{
    const ChartDrawing drawing = ComparisonChartDrawing(m_cmp, m_view);
    const QImage picture = ChartPicture(drawing);
    QGuiApplication::clipboard()->setImage(picture);
    ExportChartToWord(picture, ComparisonCaption(m_cmp), QStringLiteral("Сравнение вариантов"),
                      BandMethodNote(drawing, m_cmp.bandSettings));
}

} // namespace zarnel
