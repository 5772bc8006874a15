/*
 * Edits the societal-risk criterion lines, and for the current object, which lines its charts show
 * and its individual-risk limits. reloadLines rebuilds m_lines and the table from the store,
 * keeping ticks by name. Choosing a row fills the frame through showLine, which sets m_editing to
 * the user line being changed. typedLine reads the frame back for Command2_Click to check and save
 * under m_editing. Form_Load ticks the object's stored choice and fills the limits. Command4_Click
 * saves ticks and limits together, calls onSaved and closes. fitColumns shares the table's width
 * among the columns on every viewport resize.
 */
#include "windows/results/frmKriterii.h"

#include "components/FlexGrid.h"
#include "components/Services.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/Shared.h"
#include "risk/Kinds.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <cmath>

namespace zarnel {

namespace {

const QString kTitle = QStringLiteral("Внимание!!!");

// The order in which kinds are listed in the table, the check boxes and the limit rows. The arrays
// indexed by kind code are filled only at these codes.
constexpr std::array<int, 5> kKindOrder{KindFatalities, KindSevere, KindLight, KindSanitary, KindDamage};

// Any code not matched earlier falls to "ущерб", including codes outside the five kinds.
QString KindName(int kind)
{
    switch (kind) {
    case KindFatalities:
        return QStringLiteral("смертельные поражения");
    case KindSevere:
        return QStringLiteral("тяжелые поражения");
    case KindLight:
        return QStringLiteral("легкие поражения");
    case KindSanitary:
        return QStringLiteral("санитарные потери");
    default:
        return QStringLiteral("ущерб");
    }
}

struct NamedColour {
    const char* name;
    unsigned rgb;
};
// Each entry's name becomes a combo item and its rgb the item's data. showLine looks up a line's
// colour by that data.
const NamedColour kColours[] = {
    {"черный", 0x000000},     {"сиреневый", 0x7030A0},  {"серый", 0x808080},      {"темно-зеленый", 0x006400}, {"коричневый", 0x8B4513},
    {"голубой", 0x0090D0},    {"фиолетовый", 0x800080}, {"оливковый", 0x808000},     {"темно-синий", 0x000080},
};

// A typed number; NaN when the text is no number, so that the line's check names the field.
double Typed(const QLineEdit* box)
{
    // CheckCriterion receives the NaN and can name the field whose text is not a number.
    return ToDouble(box->text()).value_or(std::nan(""));
}

// Column indices of tabKrit. ColumnCount is the number of columns.
enum Column { ColShown, ColName, ColLine, ColKinds, ColSource, ColumnCount };
// Widths the columns start from, in pixels; the source takes what is left.
constexpr std::array<int, ColSource> kColumnWidths{110, 260, 210, 140};

} // namespace

// Omits the power term when alpha is 0: "F = C, ...". When n2 equals n1 the range is one point "N
// = n1", when n2 is set it is "n1 ≤ N ≤ n2", and without n2 it is open-ended "N ≥ n1".
QString CriterionFormula(const CriterionLine& l)
{
    const QString f = l.alpha == 0 ? QStringLiteral("F = %1").arg(FormatRiskValue(l.c))
                                   : QStringLiteral("F = %1 / N^%2").arg(FormatRiskValue(l.c), PlainNumber(l.alpha));
    QString range;
    if (l.n2 && *l.n2 == l.n1)
        range = QStringLiteral("N = %1").arg(PlainNumber(l.n1));
    else if (l.n2)
        range = QStringLiteral("%1 ≤ N ≤ %2").arg(PlainNumber(l.n1), PlainNumber(*l.n2));
    else
        range = QStringLiteral("N ≥ %1").arg(PlainNumber(l.n1));
    return f + QStringLiteral(", ") + range;
}

// Names the kinds in kKindOrder order, not in bit order. A line that applies to no kind gives an
// empty string.
QString CriterionKinds(const CriterionLine& l)
{
    QStringList names;
    for (int k : kKindOrder)
        if (l.appliesTo(k))
            names << KindName(k);
    return names.join(QStringLiteral(", "));
}

frmKriterii::frmKriterii()
{
    setWindowTitle(QStringLiteral("Критерии приемлемости"));
    // Size is given in twips. At 1440 twips to the inch, 14400 is ten inches at nominal size.
    setWidthTwips(14400);
    setHeightTwips(11000);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    Label1 = new QLabel(QStringLiteral("Нормативные значения социального риска для ОПО в Российской Федерации не "
                                       "установлены; линии других стран приведены для сравнения."),
                        central);
    Label1->setWordWrap(true);
    Label2 = new ElidedLabel(QString(), central);
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    tabKrit = new QTableWidget(0, ColumnCount, central);
    tabKrit->setHorizontalHeaderLabels(
        {QStringLiteral("Показывать"), QStringLiteral("Название"), QStringLiteral("Линия"),
         QStringLiteral("Виды последствий"), QStringLiteral("Источник")});
    tabKrit->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabKrit->setSelectionMode(QAbstractItemView::SingleSelection);
    tabKrit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabKrit->verticalHeader()->hide();
    tabKrit->horizontalHeader()->setStretchLastSection(true);
    for (int c = ColShown; c < ColSource; ++c)
        tabKrit->setColumnWidth(c, kColumnWidths[size_t(c)]);
    tabKrit->setWordWrap(false);
    // The viewport's resize events reach eventFilter, which refits the columns to the new width.
    tabKrit->viewport()->installEventFilter(this);
    layout->addWidget(tabKrit, 1);

    Frame1 = new QGroupBox(QStringLiteral("Линия критерия: F = C / N^α при N1 ≤ N ≤ N2"), central);
    auto* grid = new QGridLayout(Frame1);
    Name_krit = new QLineEdit(Frame1);
    // The same length limit applies to the individual limits' sources below.
    Name_krit->setMaxLength(kCriterionTextLength);
    C_krit = new QLineEdit(Frame1);
    Alpha_krit = new QLineEdit(Frame1);
    N1_krit = new QLineEdit(Frame1);
    N2_krit = new QLineEdit(Frame1);
    // An empty N2 means the line has no upper bound. typedLine then leaves n2 unset.
    N2_krit->setPlaceholderText(QStringLiteral("до наибольшего"));
    Source_krit = new QLineEdit(Frame1);
    Colour_krit = new QComboBox(Frame1);
    for (const NamedColour& c : kColours)
        Colour_krit->addItem(QString::fromUtf8(c.name), c.rgb);
    grid->addWidget(new QLabel(QStringLiteral("Название"), Frame1), 0, 0);
    grid->addWidget(Name_krit, 0, 1, 1, 7);
    // Each number gets a label and a box side by side, so they take grid columns 0–1, 2–3, 4–5 and
    // 6–7 of row 1. That is why the other rows span 7 columns from column 1.
    const std::pair<const char*, QLineEdit*> numbers[] = {
        {"C, 1/год", C_krit}, {"α", Alpha_krit}, {"N1", N1_krit}, {"N2", N2_krit}};
    int col = 0;
    for (const auto& [label, box] : numbers) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), Frame1), 1, col);
        grid->addWidget(box, 1, col + 1);
        col += 2;
    }
    auto* kinds = new QHBoxLayout();
    for (int k : kKindOrder) {
        // Kind_krit is indexed by kind code, so kKindOrder's codes must each lie below 5.
        Kind_krit[size_t(k)] = new QCheckBox(KindName(k), Frame1);
        kinds->addWidget(Kind_krit[size_t(k)]);
    }
    kinds->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Виды"), Frame1), 2, 0);
    grid->addLayout(kinds, 2, 1, 1, 7);
    grid->addWidget(new QLabel(QStringLiteral("Цвет"), Frame1), 3, 0);
    grid->addWidget(Colour_krit, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Источник"), Frame1), 3, 2);
    grid->addWidget(Source_krit, 3, 3, 1, 5);
    auto* lineButtons = new QHBoxLayout();
    Command1 = new QPushButton(QStringLiteral("Новый"), Frame1);
    Command2 = new QPushButton(QStringLiteral("ВВЕСТИ"), Frame1);
    Command3 = new QPushButton(QStringLiteral("Удалить"), Frame1);
    lineButtons->addStretch(1);
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setMinimumWidth(110);
        lineButtons->addWidget(b);
    }
    grid->addLayout(lineButtons, 4, 0, 1, 8);
    layout->addWidget(Frame1);

    Frame2 = new QGroupBox(QStringLiteral("Допустимый индивидуальный риск, 1/год"), central);
    auto* limits = new QGridLayout(Frame2);
    int row = 0;
    for (int k : kKindOrder) {
        // Damage gets no limit row, which leaves Limit_chk, Limit_value and Limit_source empty at
        // its code. Form_Load and Command4_Click skip such empty entries.
        if (k == KindDamage)
            continue;
        Limit_chk[size_t(k)] = new QCheckBox(KindName(k), Frame2);
        Limit_value[size_t(k)] = new QLineEdit(Frame2);
        Limit_value[size_t(k)]->setMaximumWidth(110);
        Limit_source[size_t(k)] = new QLineEdit(Frame2);
        Limit_source[size_t(k)]->setMaxLength(kCriterionTextLength);
        limits->addWidget(Limit_chk[size_t(k)], row, 0);
        limits->addWidget(Limit_value[size_t(k)], row, 1);
        limits->addWidget(Limit_source[size_t(k)], row, 2);
        ++row;
    }
    limits->setColumnStretch(2, 1);
    layout->addWidget(Frame2);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Command4 = new QPushButton(QStringLiteral("СОХРАНИТЬ"), central);
    Command5 = new QPushButton(QStringLiteral("Закрыть"), central);
    for (QPushButton* b : {Command4, Command5}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setCentralWidget(central);

    connect(Command1, &QPushButton::clicked, this, &frmKriterii::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmKriterii::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmKriterii::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmKriterii::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmKriterii::Command5_Click);
    // Selecting another row fills the frame with that line through tabKrit_CurrentChanged.
    connect(tabKrit, &QTableWidget::currentCellChanged, this, &frmKriterii::tabKrit_CurrentChanged);
}

// Loads everything for CurrentObjectId: the object's name, the lines with the object's ticks, and
// the individual limits. It ends with an empty frame for a new line.
void frmKriterii::Form_Load()
{
    try {
        Connection c;
        // Called before any criteria are read, so the reads below find their tables.
        EnsureCriteriaTables(c);
        for (const StoredObject& o : ListObjects(c))
            if (o.id == CurrentObjectId)
                Label2->setText(QStringLiteral("ОПО: %1").arg(o.name));
        // Read before reloadLines. reloadLines keeps the ticks of the rows currently in the table,
        // so on load the stored choice is applied afterwards through setShown.
        const QStringList chosen = ChosenCriteria(c, CurrentObjectId);
        reloadLines();
        for (const QString& n : chosen)
            setShown(n, true);
        for (int k : kKindOrder) {
            // Skips damage, which has no limit row.
            if (!Limit_chk[size_t(k)])
                continue;
            const std::optional<IndividualLimit> l = ChosenLimit(c, CurrentObjectId, k);
            // A kind without a stored limit shows the built-in value and source with its box
            // unticked. Saving then stores nothing for it unless the user ticks it.
            const IndividualLimit shown = l.value_or(BuiltInIndividualLimit());
            Limit_chk[size_t(k)]->setChecked(l.has_value());
            Limit_value[size_t(k)]->setText(FormatRiskValue(shown.value));
            Limit_source[size_t(k)]->setText(shown.source);
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    // Runs even after a database error, so the window opens with an empty frame either way.
    Command1_Click();
}

int frmKriterii::rowOf(const QString& name) const
{
    // Names are matched without regard to case, as shownNames' results are matched in reloadLines.
    // The first matching row wins.
    for (int r = 0; r < tabKrit->rowCount(); ++r)
        if (tabKrit->item(r, ColName)->text().compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void frmKriterii::setShown(const QString& name, bool shown)
{
    if (const int r = rowOf(name); r >= 0)
        tabKrit->item(r, ColShown)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

QStringList frmKriterii::shownNames() const
{
    QStringList names;
    for (int r = 0; r < tabKrit->rowCount(); ++r)
        if (tabKrit->item(r, ColShown)->checkState() == Qt::Checked)
            names << tabKrit->item(r, ColName)->text();
    return names;
}

// Rebuilds m_lines and every row from the store, keeping the ticks of lines whose names were
// ticked before. The select row is then made current. A database error here propagates to the
// caller. Each caller in this window calls it inside a DbError handler.
void frmKriterii::reloadLines(const QString& select)
{
    // Read before the rows are cleared, since the ticks live only in the table items.
    const QStringList shown = shownNames();
    Connection c;
    m_lines = AllCriteria(c);
    // Blocked so that currentCellChanged does not refill the frame from half-built rows while they
    // are replaced.
    tabKrit->blockSignals(true);
    tabKrit->setRowCount(0);
    for (const CriterionLine& l : m_lines) {
        const int r = tabKrit->rowCount();
        tabKrit->insertRow(r);
        // The check cell also carries "встроенный" for built-in lines. Its flags leave it
        // checkable but not editable as text.
        auto* check = new QTableWidgetItem(l.builtIn ? QStringLiteral("встроенный") : QString());
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setCheckState(shown.contains(l.name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        tabKrit->setItem(r, ColShown, check);
        const QString texts[] = {l.name, CriterionFormula(l), CriterionKinds(l), l.source};
        for (int col = ColName; col < ColumnCount; ++col) {
            // texts[0] belongs to ColName, so col - ColName indexes it. Each full text is also the
            // tooltip, since the columns may be narrower than their texts.
            auto* item = new QTableWidgetItem(texts[col - ColName]);
            item->setToolTip(texts[col - ColName]);
            if (col == ColName)
                item->setForeground(QColor(QRgb(l.colour)));
            tabKrit->setItem(r, col, item);
        }
    }
    tabKrit->blockSignals(false);
    fitColumns();
    // An empty or unknown select finds no row, and the current row is left as is.
    if (const int r = rowOf(select); r >= 0)
        tabKrit->setCurrentCell(r, ColName);
}

// Asks ShareColumnWidths to split room among the first four columns. Each column starts from its
// kColumnWidths entry, and each asks for the extra its contents need beyond that.
void frmKriterii::fitColumns()
{
    QVector<int> has, wants;
    for (int c = ColShown; c < ColSource; ++c) {
        // The width the column's texts and header want, as the table itself measures them.
        tabKrit->resizeColumnToContents(c);
        const int wanted = tabKrit->columnWidth(c);
        has << kColumnWidths[size_t(c)];
        // A column whose contents fit its start width asks for nothing. A column starting at 110
        // px whose contents measure 150 px asks for 40 more.
        wants << std::max(0, wanted - kColumnWidths[size_t(c)]);
    }
    // The source keeps room for its header at least; its whole text is the tooltip.
    const int room = tabKrit->viewport()->width() - tabKrit->horizontalHeader()->sectionSizeHint(ColSource);
    const QVector<int> widths = ShareColumnWidths(has, wants, room);
    for (int c = ColShown; c < ColSource; ++c)
        tabKrit->setColumnWidth(c, widths[c]);
}

bool frmKriterii::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == tabKrit->viewport() && e->type() == QEvent::Resize)
        fitColumns();
    // Resize events are not consumed. The base filter still sees them.
    return Form::eventFilter(watched, e);
}

// Fills the frame from a line and sets which fields may be changed. m_editing is set to the name
// the save will replace, or empty when the frame is for a new line or a built-in one.
void frmKriterii::showLine(const CriterionLine& l)
{
    Name_krit->setText(l.name);
    C_krit->setText(PlainNumber(l.c));
    Alpha_krit->setText(PlainNumber(l.alpha));
    N1_krit->setText(PlainNumber(l.n1));
    N2_krit->setText(l.n2 ? PlainNumber(*l.n2) : QString());
    for (int k : kKindOrder)
        Kind_krit[size_t(k)]->setChecked(l.appliesTo(k));
    // A colour that is not among kColours gets its own item, shown as six hex digits. For example,
    // 0x123456 is shown as "#123456". Showing the line again finds that item by its data instead
    // of adding another.
    int index = Colour_krit->findData(l.colour);
    if (index < 0) {
        Colour_krit->addItem(QStringLiteral("#%1").arg(l.colour, 6, 16, QLatin1Char('0')), l.colour);
        index = Colour_krit->count() - 1;
    }
    Colour_krit->setCurrentIndex(index);
    Source_krit->setText(l.source);
    // Built-in lines are shown, not edited.
    for (QWidget* w : std::initializer_list<QWidget*>{Name_krit, C_krit, Alpha_krit, N1_krit, N2_krit, Source_krit,
                                                      Colour_krit})
        w->setEnabled(!l.builtIn);
    for (QCheckBox* b : Kind_krit)
        b->setEnabled(!l.builtIn);
    Command2->setEnabled(!l.builtIn);
    // Delete needs a named user line. A fresh frame from Command1_Click has an empty name and
    // keeps it disabled.
    Command3->setEnabled(!l.builtIn && !l.name.isEmpty());
    // A built-in line leaves m_editing empty, so a save from here would be treated as a new line.
    m_editing = l.builtIn ? QString() : l.name;
}

CriterionLine frmKriterii::typedLine() const
{
    CriterionLine l;
    l.name = Name_krit->text().trimmed();
    l.c = Typed(C_krit);
    l.alpha = Typed(Alpha_krit);
    l.n1 = Typed(N1_krit);
    // N2 is read only when something is typed. An empty box leaves n2 unset, meaning no upper
    // bound.
    if (!N2_krit->text().trimmed().isEmpty())
        l.n2 = Typed(N2_krit);
    l.kinds = 0;
    for (int k : kKindOrder)
        if (Kind_krit[size_t(k)]->isChecked())
            l.kinds |= 1u << k;
    l.colour = Colour_krit->currentData().toUInt();
    l.source = Source_krit->text().trimmed();
    return l;
}

void frmKriterii::tabKrit_CurrentChanged()
{
    const int r = tabKrit->currentRow();
    // The range check keeps a row without a matching m_lines entry from being shown. When nothing
    // is current, r is -1 and the frame stays as it is.
    if (r >= 0 && r < m_lines.size())
        showLine(m_lines[r]);
}

void frmKriterii::Command1_Click()
{
    // A new line starts with n1 and alpha at 1. C is cleared below instead of showing the default
    // value, so the user has to type it.
    CriterionLine fresh;
    fresh.n1 = 1;
    fresh.alpha = 1;
    showLine(fresh);
    C_krit->clear();
    // The frame no longer belongs to a table row. A later click on the same row still fills it
    // again through currentCellChanged.
    tabKrit->clearSelection();
    Name_krit->setFocus();
}

void frmKriterii::Command2_Click()
{
    const CriterionLine l = typedLine();
    try {
        Connection c;
        // m_editing tells the check which stored line is being replaced, so the unchanged name of
        // that line is not taken as a duplicate.
        if (const auto message = CheckCriterion(c, l, m_editing)) {
            MsgBox(*message, kTitle, MsgIcon::Exclamation);
            return;
        }
        SaveCriterion(c, l, m_editing);
        // The tick is read before reloadLines, which keeps ticks by name. A renamed line would
        // otherwise come back unticked under its new name.
        const bool wasShown = !m_editing.isEmpty() && rowOf(m_editing) >= 0 &&
                              tabKrit->item(rowOf(m_editing), ColShown)->checkState() == Qt::Checked;
        reloadLines(l.name);
        if (wasShown)
            setShown(l.name, true);
        // The saved line is now the one being edited, so a second save replaces it instead of
        // adding another.
        m_editing = l.name;
        Command3->setEnabled(true);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmKriterii::Command3_Click()
{
    // Nothing is deleted without a user line in the frame. Built-in lines never set m_editing.
    if (m_editing.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Удалить критерий «%1»? Он будет убран и с диаграмм всех объектов.").arg(m_editing),
               QStringLiteral("В н и м а н и е ! ! !"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    try {
        Connection c;
        DeleteCriterion(c, m_editing);
        reloadLines();
        // Returns the frame to a new empty line, since the deleted line can no longer be edited.
        Command1_Click();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Saves the object's ticked lines and its individual limits in one call, then notifies onSaved and
// closes. A bad limit or a database error keeps the window open and saves nothing.
void frmKriterii::Command4_Click()
{
    // Indexed by kind code. Kinds left unticked, and damage, stay empty, which stores no limit for
    // them.
    std::array<std::optional<IndividualLimit>, 5> limits;
    for (int k : kKindOrder) {
        if (!Limit_chk[size_t(k)] || !Limit_chk[size_t(k)]->isChecked())
            continue;
        const std::optional<double> v = ToDouble(Limit_value[size_t(k)]->text());
        // Only positive finite numbers are accepted. "0", "-1e-6" and text that is not a number
        // stop the save and put the focus on that box.
        if (!v || !std::isfinite(*v) || *v <= 0) {
            MsgBox(QStringLiteral("Допустимый индивидуальный риск (%1) должен быть положительным числом!")
                       .arg(KindName(k)),
                   kTitle, MsgIcon::Exclamation);
            Limit_value[size_t(k)]->setFocus();
            return;
        }
        limits[size_t(k)] = IndividualLimit{*v, Limit_source[size_t(k)]->text().trimmed()};
    }
    try {
        Connection c;
        SaveCriteriaChoices(c, CurrentObjectId, shownNames(), limits);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // onSaved may be unset, for example when the window is opened other than from the results
    // window.
    if (onSaved)
        onSaved();
    Unload();
}

void frmKriterii::Command5_Click()
{
    Unload();
}

} // namespace zarnel
