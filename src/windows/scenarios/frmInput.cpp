/*
 * Builds and runs the indicator input window, with one tab page per consequence kind: 0
 * fatalities, 1 severe, 2 light, 3 damage. Each page holds a grid of stored indicators above a
 * look-up panel that finds one scenario by its classification number and adds or changes its
 * value. Every per-kind control sits in an array indexed by kind, so the numbered slots all
 * forward to a few kind-parameterised methods. loadAll reads the object, people counts, scenario
 * lists and grids. lookUp records in PanelsShown what each panel showed, and commit and clearOne
 * pass that record or ShownRows to the store, so that a concurrent change raises a conflict that
 * reloadAfterConflict answers by reading again.
 */
#include "windows/scenarios/frmInput.h"

#include "components/Services.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ScenarioStore.h"
#include "core/Shared.h"
#include "windows/results/BuildDiagrams.h"
#include "windows/results/frmKriterii.h"
#include "windows/scenarios/frmBD_Scen.h"
#include "windows/trees/frmDerevo.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace zarnel {

namespace {

const QString kTitle = QStringLiteral("В н и м а н и е ! ! !");
const QString kNoTitle = QStringLiteral("не введено");
// The commit button reads kAdd when the panel's scenario has no stored indicator of the kind, and
// kChange when it has one; lookUp switches between them.
const QString kAdd = QStringLiteral("Добавить");
const QString kChange = QStringLiteral("Изменить");

// Makes a heading for one column of the look-up panel. It wraps and aligns to the bottom of its
// cell, so headings with different line counts end just above their controls.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return l;
}

} // namespace

// Creates the per-kind controls without a parent and gathers them into the m_ arrays before the
// four buildPage calls, because buildPage places them by kind index. The pages are then added in
// kind order, so the tab index equals the kind.
frmInput::frmInput()
{
    setWindowTitle(QStringLiteral("Исходные данные для F/n и F/g диаграмм"));

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* objectRow = new QHBoxLayout();
    Label24 = new QLabel(QStringLiteral("Опасный производственный объект:"), central);
    Label23 = new ElidedLabel(QString(), central);
    QFont bold = Label23->font();
    bold.setBold(true);
    Label23->setFont(bold);
    objectRow->addWidget(Label24);
    objectRow->addWidget(Label23, 1);
    layout->addLayout(objectRow);

    Label16 = new QLabel(QStringLiteral("Исходные данные по ..."), central);
    layout->addWidget(Label16);
    SSTab1 = new QTabWidget(central);
    layout->addWidget(SSTab1, 1);

    tabPokaz = new FlexGrid();
    tabPokaz_m = new FlexGrid();
    tabPokaz_m1 = new FlexGrid();
    tabPokaz_m2 = new FlexGrid();
    // The array index is the kind: fatalities, severe, light, damage. Every kind-indexed method
    // relies on this order.
    m_grids = {tabPokaz, tabPokaz_m, tabPokaz_m1, tabPokaz_m2};
    const QString clear = QStringLiteral("Обнулить");
    Command8 = new QPushButton(clear);
    Command3 = new QPushButton(clear);
    Command4 = new QPushButton(clear);
    Command13 = new QPushButton(clear);
    m_clearButtons = {Command8, Command3, Command4, Command13};
    Comb1 = new QComboBox();
    Comb2 = new QComboBox();
    Comb3 = new QComboBox();
    Comb4 = new QComboBox();
    m_scenarioCombos = {Comb1, Comb2, Comb3, Comb4};
    // A long classification number must not widen the window; the open list still shows it whole.
    for (QComboBox* c : m_scenarioCombos) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
    }
    Lab1 = new QLabel();
    Lab2 = new QLabel();
    Lab3 = new QLabel();
    Lab4 = new QLabel();
    m_titleLabels = {Lab1, Lab2, Lab3, Lab4};
    Combo1 = new QComboBox();
    Combo2 = new QComboBox();
    Combo3 = new QComboBox();
    m_peopleCombos = {Combo1, Combo2, Combo3};
    // A typed number is a value, not a new entry of the list of tabNumber.
    for (QComboBox* c : m_peopleCombos) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    // The damage box starts at 0,25 million roubles. The people combos instead start at the first
    // entry of the count list that loadAll fills.
    Usherb = new QLineEdit(QStringLiteral("0,25"));
    Command11 = new QPushButton(kAdd);
    Command5 = new QPushButton(kAdd);
    Command7 = new QPushButton(kAdd);
    Command12 = new QPushButton(kAdd);
    m_commitButtons = {Command11, Command5, Command7, Command12};
    // Enabled once a look-up panel has found its scenario.
    for (QPushButton* b : m_commitButtons)
        b->setEnabled(false);

    // The page order must follow the kinds: kinds 0..2 take a people combo and kind 3 takes
    // Usherb, matching the kind < 3 split in valueControl, valueText and setValueText.
    buildPage(0, QStringLiteral("Число погибших"), Combo1);
    buildPage(1, QStringLiteral("Число тяжело пораженных, n человек"), Combo2);
    buildPage(2, QStringLiteral("Число легко пораженных, n человек"), Combo3);
    buildPage(3, QStringLiteral("Ущерб, млн. руб"), Usherb);
    SSTab1->setTabText(0, QStringLiteral("смертельным поражениям"));
    SSTab1->setTabText(1, QStringLiteral("тяжелым поражениям"));
    SSTab1->setTabText(2, QStringLiteral("легким поражениям"));
    SSTab1->setTabText(3, QStringLiteral("по ущербам"));

    auto* bottom = new QHBoxLayout();
    Label19 = new QLabel(QStringLiteral("Общее число рискующих, чел."), central);
    People = new QLineEdit(central);
    People->setMaximumWidth(90);
    Command1 = new QPushButton(QStringLiteral("ПОСТРОИТЬ ДИАГРАММЫ"), central);
    Command1->setFont(bold);
    Command1->setMinimumHeight(32);
    bottom->addWidget(Label19);
    bottom->addWidget(People);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    layout->addLayout(bottom);

    mnuReturn = menuBar()->addAction(QStringLiteral("<<Назад"));
    mnuTake = menuBar()->addMenu(QStringLiteral("Действия"));
    mnuEnter_Sc = mnuTake->addAction(QStringLiteral("Добавить сценарий"));
    mnuDelete = mnuTake->addAction(QStringLiteral("Обнулить все показатели"));
    mnuUpor = mnuTake->addMenu(QStringLiteral("Упорядочить"));
    mnuUpor1 = mnuUpor->addAction(QStringLiteral("по возрастанию число погибших"));
    mnuUpor2 = mnuUpor->addAction(QStringLiteral("по убыванию число погибших"));
    mnuUpor->addSeparator();
    mnuUpor3 = mnuUpor->addAction(QStringLiteral("по возрастанию частоту событий"));
    mnuUpor4 = mnuUpor->addAction(QStringLiteral("по убыванию  частоту событий"));
    mnuUpor->addSeparator();
    mnuUpor5 = mnuUpor->addAction(QStringLiteral("по возрастанию наименования сценария"));
    mnuUpor6 = mnuUpor->addAction(QStringLiteral("по убыванию наименования сценария"));
    mnuTake->addSeparator();
    mnuKriterii = mnuTake->addAction(QStringLiteral("Критерии приемлемости..."));
    mnuDerevo = mnuTake->addAction(QStringLiteral("Деревья событий..."));
    mnuExit = menuBar()->addAction(QStringLiteral("Выход"));

    connect(mnuReturn, &QAction::triggered, this, &frmInput::mnuReturn_Click);
    connect(mnuEnter_Sc, &QAction::triggered, this, &frmInput::mnuEnter_Sc_Click);
    connect(mnuDelete, &QAction::triggered, this, &frmInput::mnuDelete_Click);
    connect(mnuUpor1, &QAction::triggered, this, &frmInput::mnuUpor1_Click);
    connect(mnuUpor2, &QAction::triggered, this, &frmInput::mnuUpor2_Click);
    connect(mnuUpor3, &QAction::triggered, this, &frmInput::mnuUpor3_Click);
    connect(mnuUpor4, &QAction::triggered, this, &frmInput::mnuUpor4_Click);
    connect(mnuUpor5, &QAction::triggered, this, &frmInput::mnuUpor5_Click);
    connect(mnuUpor6, &QAction::triggered, this, &frmInput::mnuUpor6_Click);
    connect(mnuExit, &QAction::triggered, this, &frmInput::mnuExit_Click);
    // Unlike the trees, the criteria window leaves m_backFromEditor unset, so nothing is read
    // again when this window becomes active.
    connect(mnuKriterii, &QAction::triggered, this, [] { forms().get<frmKriterii>()->Show(true); });
    connect(mnuDerevo, &QAction::triggered, this, [this] {
        // The trees change scenarios' frequencies and may add scenarios: read again on the way back, as after the
        // scenario editor.
        m_backFromEditor = true;
        forms().get<frmDerevo>()->Show(true);
    });
    connect(Command1, &QPushButton::clicked, this, &frmInput::Command1_Click);
    connect(Comb1, &QComboBox::activated, this, &frmInput::Comb1_Click);
    connect(Comb2, &QComboBox::activated, this, &frmInput::Comb2_Click);
    connect(Comb3, &QComboBox::activated, this, &frmInput::Comb3_Click);
    connect(Comb4, &QComboBox::activated, this, &frmInput::Comb4_Click);
    connect(Command8, &QPushButton::clicked, this, &frmInput::Command8_Click);
    connect(Command3, &QPushButton::clicked, this, &frmInput::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmInput::Command4_Click);
    connect(Command13, &QPushButton::clicked, this, &frmInput::Command13_Click);
    connect(Command11, &QPushButton::clicked, this, &frmInput::Command11_Click);
    connect(Command5, &QPushButton::clicked, this, &frmInput::Command5_Click);
    connect(Command7, &QPushButton::clicked, this, &frmInput::Command7_Click);
    connect(Command12, &QPushButton::clicked, this, &frmInput::Command12_Click);
    connect(tabPokaz, &FlexGrid::Click, this, &frmInput::tabPokaz_Click);
    connect(tabPokaz_m, &FlexGrid::Click, this, &frmInput::tabPokaz_m_Click);
    connect(tabPokaz_m1, &FlexGrid::Click, this, &frmInput::tabPokaz_m1_Click);
    connect(tabPokaz_m2, &FlexGrid::Click, this, &frmInput::tabPokaz_m2_Click);

    // Each grid starts in InitialSortPair order; loadAll resets them again on every load.
    for (SortPair& p : SortPairs)
        p = InitialSortPair();
    // Twips are 1/1440 inch, so 9900 x 9600 is about 6.9 x 6.7 inches, or 660 x 640 pixels at 96
    // dpi.
    setWidthTwips(9900);
    setHeightTwips(9600);
}

// Lays out one tab page. The upper group stacks the grid over its "no indicators" label in a
// single cell and adds the clear button below. The lower group is the look-up panel:
// classification combo, title, value control and commit button. The value control is passed in
// because kinds 0..2 use an editable people combo and kind 3 uses the damage line edit.
void frmInput::buildPage(int kind, const QString& valueCaption, QWidget* value)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);

    auto* upper = new QGroupBox(QStringLiteral("Показатели социального риска"), page);
    auto* upperLayout = new QGridLayout(upper);
    m_noIndicators[kind] = new QLabel(QStringLiteral("Нет введенных показателей"), upper);
    m_noIndicators[kind]->setAlignment(Qt::AlignCenter);
    // The label lies under the grid and is seen only while the grid is hidden.
    upperLayout->addWidget(m_noIndicators[kind], 0, 0);
    upperLayout->addWidget(m_grids[kind], 0, 0);
    // Added second and then raised, the grid covers the label whenever the grid is visible.
    m_grids[kind]->raise();
    upperLayout->addWidget(m_clearButtons[kind], 1, 0, Qt::AlignRight);
    // The button stays disabled until gridClick sees a data row current.
    m_clearButtons[kind]->setEnabled(false);
    layout->addWidget(upper, 1);

    auto* lower = new QGroupBox(QStringLiteral("Добавление показателей сценария"), page);
    auto* lowerLayout = new QGridLayout(lower);
    lowerLayout->addWidget(caption(QStringLiteral("Классификационный номер"), lower), 0, 0);
    lowerLayout->addWidget(m_scenarioCombos[kind], 1, 0);
    lowerLayout->addWidget(caption(QStringLiteral("Название сценария:"), lower), 0, 1);
    QLabel* title = m_titleLabels[kind];
    title->setWordWrap(true);
    title->setFrameShape(QFrame::StyledPanel);
    title->setFrameShadow(QFrame::Sunken);
    title->setMinimumHeight(40);
    // A long title wraps, within its word too, instead of widening the window.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The title spans two rows, so the commit button under the value box lines up beside its lower
    // half.
    lowerLayout->addWidget(title, 1, 1, 2, 1);
    lowerLayout->addWidget(caption(valueCaption, lower), 0, 2);
    lowerLayout->addWidget(value, 1, 2);
    lowerLayout->addWidget(m_commitButtons[kind], 2, 2);
    // Same columns on every page, whatever the length of the value caption.
    lowerLayout->setColumnMinimumWidth(0, 170);
    lowerLayout->setColumnMinimumWidth(2, 200);
    lowerLayout->setColumnStretch(1, 1);
    lowerLayout->setAlignment(Qt::AlignTop);
    value->setFixedWidth(200);
    m_commitButtons[kind]->setFixedWidth(200);
    layout->addWidget(lower);

    // The list comes first when the user tabs through the page.
    setTabOrder(m_grids[kind], m_clearButtons[kind]);
    setTabOrder(m_clearButtons[kind], m_scenarioCombos[kind]);
    setTabOrder(m_scenarioCombos[kind], value);
    setTabOrder(value, m_commitButtons[kind]);

    // Pages are appended in call order; the constructor sets their tab texts afterwards by the
    // same index.
    SSTab1->addTab(page, QString());
}

// Kind is not range-checked: m_peopleCombos holds three entries, so only kinds 0..3 are valid here
// and in the two methods below.
QWidget* frmInput::valueControl(int kind) const
{
    return kind < 3 ? static_cast<QWidget*>(m_peopleCombos[kind]) : Usherb;
}

// For an editable combo, currentText is the edit text, so a typed number counts even when it is
// not in the list.
QString frmInput::valueText(int kind) const
{
    return kind < 3 ? m_peopleCombos[kind]->currentText() : Usherb->text();
}

// setEditText changes only the edit field and leaves the list as it is, in keeping with the
// NoInsert policy set in the constructor.
void frmInput::setValueText(int kind, const QString& text)
{
    if (kind < 3)
        m_peopleCombos[kind]->setEditText(text);
    else
        Usherb->setText(text);
}

// All four sort orders are always passed; the flags choose which kinds' grids FillIndicatorGrids
// rebuilds.
void frmInput::refillGrids(bool k0, bool k1, bool k2, bool k3)
{
    FillIndicatorGrids(SortPairs[0], SortPairs[1], SortPairs[2], SortPairs[3], k0, k1, k2, k3);
}

void frmInput::Form_Load()
{
    loadAll();
}

// Rebuilds the whole window for CurrentObjectId. It remembers the object key for Form_Activate,
// empties every combo, resets the sort orders, fills the people lists and the object's name and
// people, then the scenario lists (which look up each panel), and finally all grids. A database
// error in an earlier step stops the later ones.
void frmInput::loadAll()
{
    m_objectId = CurrentObjectId;
    // Page 0 is shown after every load, whichever page was open before.
    SSTab1->setCurrentIndex(0);
    for (QComboBox* c : m_peopleCombos)
        c->clear();
    // Emptying the scenario combos here leaves reloadScenarioLists no remembered choice, so each
    // panel starts on the first scenario rather than on a number kept from another object.
    for (QComboBox* c : m_scenarioCombos)
        c->clear();
    for (SortPair& p : SortPairs)
        p = InitialSortPair();
    try {
        Connection c;
        const QStringList counts = ListPeopleCounts(c);
        for (QComboBox* combo : m_peopleCombos) {
            combo->addItems(counts);
            combo->setCurrentIndex(0);
        }
        const auto object = FindObject(c, CurrentObjectId);
        // The name and people are kept as they were stored, with people as text, so objectChanged
        // can compare them later. A missing object leaves both empty.
        m_object = object ? LoadedObject{object->name, QString::number(object->people)} : LoadedObject{};
        Label23->setText(m_object.name);
        People->setText(m_object.people);
    } catch (const DbError& e) {
        ShowDbError(e); // once: the steps below would fail the same way
        return;
    }
    if (!reloadScenarioLists())
        return;
    try {
        refillGrids(true, true, true, true);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Refills the four classification combos with the same list of the object's scenarios, then
// re-selects each panel's earlier choice by exact text and looks it up. It returns false only when
// listing fails; errors inside lookUp are reported there and do not change the result.
bool frmInput::reloadScenarioLists()
{
    std::array<QString, 4> chosen;
    for (int k = 0; k < 4; ++k) {
        chosen[k] = m_scenarioCombos[k]->currentText();
        m_scenarioCombos[k]->clear();
    }
    try {
        Connection c;
        for (const ScenarioRecord& r : ListScenarios(c, CurrentObjectId)) {
            for (QComboBox* combo : m_scenarioCombos)
                combo->addItem(r.name);
        }
    } catch (const DbError& e) {
        ShowDbError(e);
        return false;
    }
    // A panel keeps its scenario while it still exists; otherwise it shows the first one.
    for (int k = 0; k < 4; ++k) {
        QComboBox* combo = m_scenarioCombos[k];
        // For example, a panel on number 5 stays on it while 5 is still listed. If 5 was deleted
        // or renamed, findText gives -1 and the panel moves to index 0. With no scenarios at all,
        // the index stays -1 and lookUp clears the panel.
        const int again = chosen[k].isEmpty() ? -1 : combo->findText(chosen[k], Qt::MatchExactly);
        combo->setCurrentIndex(again >= 0 ? again : 0);
        // lookUp sets CurrentScenarioId each time, so after the loop it holds the scenario of the
        // last panel whose scenario was found.
        lookUp(k);
    }
    return true;
}

void frmInput::Form_Activate()
{
    if (m_backFromEditor) {
        m_backFromEditor = false;
        // The editor may have added, changed or deleted scenarios, or moved on to another object: also one
        // that reuses the key of a deleted one, or this one renamed or with another number of people.
        if (CurrentObjectId != m_objectId || objectChanged()) {
            // A different object, or a changed name or number of people, makes the label and
            // People box stale. The whole window is rebuilt, which also resets the sort orders,
            // the page and the typed values.
            loadAll();
        } else {
            // Otherwise only the scenarios and grids are read again; the sort orders, the page and
            // any edit of People stay.
            try {
                if (reloadScenarioLists())
                    refillGrids(true, true, true, true);
            } catch (const DbError& e) {
                ShowDbError(e);
            }
        }
    }
    // DirectBuild == -1 asks for the diagrams as soon as the window shows. m_building stops a
    // second build when the window becomes active again while a build lets events run.
    if (DirectBuild == -1 && !m_building) {
        // Paint the window before the build takes the thread.
        QCoreApplication::processEvents();
        // Checked again because processEvents may have run handlers that started a build or
        // changed DirectBuild.
        if (DirectBuild == -1 && !m_building)
            Command1_Click();
    }
}

// People are formatted with QString::number as in loadAll, so a stored 120 then and a stored 120
// now compare equal.
bool frmInput::objectChanged()
{
    try {
        Connection c;
        const auto object = FindObject(c, CurrentObjectId);
        return !object || object->name != m_object.name || QString::number(object->people) != m_object.people;
    } catch (const DbError&) {
        return true; // the reload reports it
    }
}

// Shows the scenario named by the panel's combo: its title, its tooltip and any stored indicator
// of the kind, and sets the commit button to kAdd or kChange. It records the scenario key with the
// value read in PanelsShown, which commit passes on to SetIndicator. With no selection, or no such
// scenario, the panel is cleared and commit is disabled.
void frmInput::lookUp(int kind)
{
    QComboBox* combo = m_scenarioCombos[kind];
    QPushButton* commitButton = m_commitButtons[kind];
    if (combo->currentIndex() < 0) {
        m_titleLabels[kind]->clear();
        commitButton->setEnabled(false);
        return;
    }
    try {
        Connection c;
        const auto scenario = FindScenarioByName(c, CurrentObjectId, combo->currentText());
        // Reset before anything is recorded, so a panel whose look-up failed has no record, and
        // commit then refuses it as a changed scenario instead of using an old scenario's value.
        PanelsShown[size_t(kind)].reset();
        if (!scenario) {
            m_titleLabels[kind]->clear();
            commitButton->setEnabled(false);
            return;
        }
        CurrentScenarioId = scenario->id;
        m_titleLabels[kind]->setText(scenario->title.isEmpty() ? kNoTitle : scenario->title);
        m_titleLabels[kind]->setToolTip(scenario->title); // a long title may be cut in the box
        const auto value = ReadIndicator(c, CurrentObjectId, scenario->id, kind);
        PanelsShown[size_t(kind)] = PanelShown{scenario->id, ShownIndicator{value}};
        if (value) {
            commitButton->setText(kChange);
            setValueText(kind, PlainNumber(*value));
        } else {
            commitButton->setText(kAdd);
        }
        commitButton->setEnabled(true);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

void frmInput::gridClick(int kind)
{
    // Row 0 is the header, so clearing is allowed only while a data row is current.
    m_clearButtons[kind]->setEnabled(m_grids[kind]->Row() >= 1);
}

// Asks for confirmation, then clears the indicator of the grid's current row. The row's scenario
// is found again by the name in column 0, and its key must still match ShownRows at that row,
// where row 1 is element 0. If the name no longer names any scenario, nothing is cleared but the
// grid is still refilled. The panel is looked up again at the end, even when the user answers No.
void frmInput::clearOne(int kind)
{
    FlexGrid* g = m_grids[kind];
    const int row = g->Row();
    if (MsgBox(QStringLiteral("Старые данные будут утеряны! Продолжить?"), kTitle, MsgIcon::Question,
               MsgButtons::YesNo) == MsgAnswer::Yes &&
        row >= 1) {
        try {
            Connection c;
            const auto scenario = FindScenarioByName(c, CurrentObjectId, g->TextMatrix(row, 0));
            if (scenario) {
                CurrentScenarioId = scenario->id;
                const auto& shown = ShownRows[size_t(kind)];
                // The row's name may name another scenario by now.
                if (row > shown.size() || shown[row - 1].scenarioId != scenario->id)
                    throw DbError(DbFailure::ScenarioChanged, QStringLiteral("сценарий переименован"));
                // The shown number goes along so that the store can compare it with what is stored
                // now.
                ClearIndicator(c, CurrentObjectId, scenario->id, kind, ShownIndicator{shown[row - 1].number});
            }
            refillGrids(kind == 0, kind == 1, kind == 2, kind == 3);
        } catch (const DbError& e) {
            ShowDbError(e);
            // Only conflicts read everything again; other errors leave the window as it was.
            if (IsConflict(e.cause))
                reloadAfterConflict(e);
        }
    }
    lookUp(kind);
}

// Clears every indicator of the current page's kind. The rows as shown go to ClearKind as pairs of
// scenario key and number, so it can compare them with what is stored.
void frmInput::mnuDelete_Click()
{
    if (MsgBox(QStringLiteral("Удаленные данные будут утеряны! Продолжить?"), kTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const int kind = SSTab1->currentIndex();
    try {
        Connection c;
        QVector<ShownKindRow> shown;
        for (const IndicatorGridRow& r : ShownRows[size_t(kind)])
            shown.append({r.scenarioId, r.number});
        ClearKind(c, CurrentObjectId, kind, shown);
        refillGrids(kind == 0, kind == 1, kind == 2, kind == 3);
    } catch (const DbError& e) {
        ShowDbError(e);
        if (IsConflict(e.cause))
            reloadAfterConflict(e);
    }
    // The panel may have shown an indicator that is gone now.
    lookUp(kind);
}

// Checks the typed value, then stores it for the panel's scenario through SetIndicator, along with
// the indicator lookUp showed, so the store can detect a concurrent change. On success, the kind's
// grid is refilled and the panel looked up again, which turns kAdd into kChange. A refused value
// keeps the focus in the box with its text selected.
void frmInput::commit(int kind)
{
    QComboBox* combo = m_scenarioCombos[kind];
    // Nothing can be stored without a selected scenario.
    if (combo->currentIndex() < 0)
        return;
    QWidget* box = valueControl(kind);
    const auto refuse = [&](const QString& text) {
        MsgBox(text, kTitle, MsgIcon::Exclamation);
        box->setFocus();
        if (kind < 3)
            m_peopleCombos[kind]->lineEdit()->selectAll();
        else
            Usherb->selectAll();
    };
    // Damage is kept to three decimals of a million roubles; a text that is no number goes on as NaN.
    const double typed = ToDouble(valueText(kind)).value_or(qQNaN());
    // For example, a typed 1.23456 becomes 1234.56, rounds to 1235 and gives 1.235. People counts
    // go on unrounded.
    const double value = kind < 3 ? typed : RoundHalfEven(typed * 1000) / 1000;
    // CheckIndicatorValue returns the message to show when it refuses the value for the kind.
    if (const auto problem = CheckIndicatorValue(kind, value)) {
        refuse(*problem);
        return;
    }
    try {
        Connection c;
        // The page's own panel names the scenario: another page may have changed CurrentScenarioId since.
        const auto scenario = FindScenarioByName(c, CurrentObjectId, combo->currentText());
        if (!scenario) {
            MsgBox(QStringLiteral("Сценарий ") + combo->currentText() + QStringLiteral(" не найден!"), kTitle,
                   MsgIcon::Exclamation);
            return;
        }
        CurrentScenarioId = scenario->id;
        const auto& shown = PanelsShown[size_t(kind)];
        // The panel's name may name another scenario by now.
        if (!shown || shown->scenarioId != scenario->id)
            throw DbError(DbFailure::ScenarioChanged, QStringLiteral("сценарий переименован"));
        SetIndicator(c, CurrentObjectId, scenario->id, kind, value, shown->indicator);
        refillGrids(kind == 0, kind == 1, kind == 2, kind == 3);
    } catch (const DbError& e) {
        ShowDbError(e);
        if (IsConflict(e.cause)) {
            // The typed value stays in the panel over what the reload shows.
            const QString typedText = valueText(kind);
            reloadAfterConflict(e);
            setValueText(kind, typedText);
            return;
        }
    }
    lookUp(kind);
}

// A vanished object needs the full loadAll, which also resets the page and the sort orders. Any
// other conflict reads only the scenario lists and all grids again.
void frmInput::reloadAfterConflict(const DbError& e)
{
    if (e.cause == DbFailure::ObjectGone) {
        loadAll();
        return;
    }
    try {
        if (reloadScenarioLists())
            refillGrids(true, true, true, true);
    } catch (const DbError& again) {
        ShowDbError(again);
    }
}

// Stores the order for the current page's kind only and rebuilds only that grid, so each page
// keeps its own order until the next loadAll.
void frmInput::sortSelectedPage(const SortPair& pair)
{
    const int kind = SSTab1->currentIndex();
    SortPairs[size_t(kind)] = pair;
    try {
        refillGrids(kind == 0, kind == 1, kind == 2, kind == 3);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Each of the six sort entries applies one KindOrder to the page on show; the other pages keep
// theirs.
void frmInput::mnuUpor1_Click()
{
    sortSelectedPage(SortPairOf(KindOrder::NumberAsc));
}

void frmInput::mnuUpor2_Click()
{
    sortSelectedPage(SortPairOf(KindOrder::NumberDesc));
}

void frmInput::mnuUpor3_Click()
{
    sortSelectedPage(SortPairOf(KindOrder::RiskAsc));
}

void frmInput::mnuUpor4_Click()
{
    sortSelectedPage(SortPairOf(KindOrder::RiskDesc));
}

void frmInput::mnuUpor5_Click()
{
    sortSelectedPage(SortPairOf(KindOrder::NameAsc));
}

void frmInput::mnuUpor6_Click()
{
    sortSelectedPage(SortPairOf(KindOrder::NameDesc));
}

void frmInput::mnuEnter_Sc_Click()
{
    // Hiding rather than unloading keeps this window's state while the scenario editor is open,
    // and the flag makes Form_Activate read everything again on the way back.
    m_backFromEditor = true;
    Hide();
    forms().get<frmBD_Scen>()->Show();
}

void frmInput::mnuReturn_Click()
{
    // Leaving for the scenario editor unloads this window, so no m_backFromEditor is set here.
    Unload();
    forms().get<frmBD_Scen>()->Show(true);
}

void frmInput::mnuExit_Click()
{
    CloseAllWindows();
}

void frmInput::Command1_Click()
{
    QPointer<frmInput> self(this);
    // While this is true, Form_Activate will not start another build.
    m_building = true;
    BuildDiagrams();
    // The build lets events run; this window may have been unloaded meanwhile.
    if (self)
        self->m_building = false;
}

} // namespace zarnel
