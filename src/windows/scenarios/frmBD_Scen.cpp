/*
 * Scenario editor for the current object, with two states. In the list state the grid shows; in
 * the entry state the entry frame shows below it, with the grid frame and the menus disabled.
 * Form_Activate drops any unfinished entry, reloads the people counts and the object name, and
 * refills the grid. "Новый" and "Изменить" fill the entry frame and switch state, and "ВВЕСТИ"
 * validates through commitEntry, saves and returns to the list. Saves and deletes are passed the
 * values as they were read (EditedAsRead, ListedScenarios), and a conflict error refills the list.
 * If the object is gone, the window leaves for the object window.
 */
#include "windows/scenarios/frmBD_Scen.h"

#include "components/Services.h"
#include "core/Database.h"
#include "core/ErrorFactorStore.h"
#include "core/EventTreeStore.h"
#include "core/Formats.h"
#include "core/Limits.h"
#include "core/ObjectStore.h"
#include "core/ScenarioStore.h"
#include "core/Shared.h"
#include "windows/objects/frmLoad.h"
#include "windows/scenarios/FillScenarioList.h"
#include "windows/scenarios/ScenarioExchangeCommands.h"
#include "windows/scenarios/frmInput.h"
#include "windows/trees/frmDerevo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace zarnel {

namespace {

const QString kTitle = QStringLiteral("Внимание!!!");
const QString kSpacedTitle = QStringLiteral("В н и м а н и е ! ! !");

void warn(const QString& text)
{
    MsgBox(text, kTitle, MsgIcon::Exclamation);
}

// Gives zero both when the object is not found and when it has no people entered, and
// mnuBuild_Click treats the two cases alike.
qint16 objectPeople(Connection& c)
{
    const auto object = FindObject(c, CurrentObjectId);
    return object ? object->people : qint16(0);
}

// NaN and infinity fail isfinite. 7.0 passes and 7.5 does not.
bool isWholeNumber(double v)
{
    return std::isfinite(v) && v == std::floor(v);
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

// Finds the smallest k with frequency·10^k ≥ 1, so for frequencies below 1 the mantissa lies in
// [1,10). For example 0.000255 gives 0.255 at k=3 and 2.55 at k=4, so k=4. A frequency of 1 or
// more keeps k=0, and its mantissa may be 10 or above.
FrequencyText SplitFrequency(double frequency)
{
    // Zero, negative or not a number cannot be written as mantissa × 10^-k with a mantissa from 1 up.
    if (!(frequency > 0))
        return {QStringLiteral("0"), QStringLiteral("0")};
    int k = 0;
    while (frequency * std::pow(10.0, k) < 1)
        ++k;
    // Binary fractions can leave the product a hair below 1 (1E-11 × 10^11): one step too far gives 10,000.
    if (k > 0 && RoundHalfEven(frequency * std::pow(10.0, k) * 1000) >= 10000)
        --k;
    return {Format000(frequency * std::pow(10.0, k)), QString::number(k)};
}

frmBD_Scen::frmBD_Scen()
{
    setWindowTitle(QStringLiteral("Добавление/изменение базы данных|Программа \"Зарнель\""));

    mnuPred = menuBar()->addAction(QStringLiteral("<<Назад"));
    mnuBuild = menuBar()->addAction(QStringLiteral("Построить F/n, F/g диаграммы"));
    // The menu entry stays hidden; Command7 reaches mnuBuild_Click from the list frame.
    mnuBuild->setVisible(false);
    mnuNext = menuBar()->addAction(QStringLiteral("Детализация показателей F/n, F/g диаграмм>>"));
    mnuExchange = menuBar()->addMenu(QStringLiteral("Обмен"));
    mnuImport = mnuExchange->addAction(QStringLiteral("Импорт сценариев..."));
    mnuPaste = mnuExchange->addAction(QStringLiteral("Вставить из буфера"));
    mnuExchange->addSeparator();
    mnuExport = mnuExchange->addAction(QStringLiteral("Экспорт сценариев..."));
    mnuTrees = menuBar()->addAction(QStringLiteral("Деревья событий..."));

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* page = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Опасный производственный объект:"));
    Label5 = new ElidedLabel(QStringLiteral("Опасный производственный объект:"));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    top->addWidget(Label3);
    top->addWidget(Label5, 1);
    page->addLayout(top);

    // List frame: the grid lies over the two "no scenario" labels and hides them while it is shown.
    Frame2 = new QGroupBox;
    auto* listLayout = new QVBoxLayout(Frame2);
    auto* listArea = new QGridLayout;
    auto* emptyNote = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyNote);
    Label2 = new QLabel(QStringLiteral("Список сценариев"));
    Label4 = new QLabel(QStringLiteral("Нет введенных сценариев"));
    for (QLabel* l : {Label2, Label4}) {
        l->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(l);
    }
    Label2->setFont(bold);
    emptyLayout->addStretch();
    Tabl_Name = new FlexGrid;
    // The column widths are made for a small dialog font; at the desktop's larger one the frequencies would not fit.
    QFont small = Tabl_Name->font();
    small.setPointSizeF(8);
    Tabl_Name->setFont(small);
    Tabl_Name->setTextElideMode(Qt::ElideNone);
    listArea->addWidget(emptyNote, 0, 0);
    listArea->addWidget(Tabl_Name, 0, 0);
    listLayout->addLayout(listArea, 1);
    auto* listButtons = new QHBoxLayout;
    Command3 = new QPushButton(QStringLiteral(" Удалить"));
    Command5 = new QPushButton(QStringLiteral("Изменить"));
    Command2 = new QPushButton(QStringLiteral("Новый"));
    Command7 = new QPushButton(QStringLiteral("Построить F/n, F/g диаграммы"));
    Command6 = new QPushButton(QStringLiteral("Детализация показателей F/n, F/g диаграмм>>"));
    listButtons->addWidget(Command3);
    listButtons->addWidget(Command5);
    listButtons->addWidget(Command2);
    listButtons->addStretch();
    listButtons->addWidget(Command7);
    listButtons->addWidget(Command6);
    listLayout->addLayout(listButtons);
    page->addWidget(Frame2, 1);

    // Entry frame.
    Frame1 = new QGroupBox;
    auto* entry = new QGridLayout(Frame1);
    Label1 = {new QLabel(QStringLiteral("Классификационный номер")), new QLabel(QStringLiteral("Название")),
              new QLabel(QStringLiteral("Частота события"))};
    for (int i = 0; i < 3; ++i)
        entry->addWidget(Label1[size_t(i)], 0, i);
    Name_Object = new QLineEdit;
    Name_Object->setMinimumWidth(150);
    Name_scen = new QLineEdit;
    entry->addWidget(Name_Object, 1, 0);
    entry->addWidget(Name_scen, 1, 1);

    auto* frequency = new QHBoxLayout;
    frequency->setSpacing(2);
    // UpDown1 counts tenths of the mantissa, 0 to 99. stepMantissa recomputes its value from
    // koef's text on every click, so the initial 25 only has to be in range.
    koef = new QLineEdit(QStringLiteral("0,255"));
    koef->setFixedWidth(70);
    UpDown1 = new UpDown;
    UpDown1->setMax(99);
    UpDown1->setValue(25);
    Label17 = new QLabel(QStringLiteral("Е-"));
    Step = new QLineEdit(QStringLiteral("7"));
    Step->setFixedWidth(36);
    UpDown3 = new UpDown;
    // The maximum of 50 is the same bound that commitEntry applies to the exponent typed in Step.
    UpDown3->setMax(50);
    UpDown3->setValue(7);
    UpDown3->setBuddy(Step);
    frequency->addWidget(koef);
    frequency->addWidget(UpDown1);
    frequency->addSpacing(4);
    frequency->addWidget(Label17);
    frequency->addWidget(Step);
    frequency->addWidget(UpDown3);
    Label_Tree = new QLabel;
    Label_Tree->setWordWrap(true);
    Label_Tree->hide();
    frequency->addWidget(Label_Tree, 1);
    frequency->addStretch();
    entry->addLayout(frequency, 1, 2);
    entry->setColumnStretch(1, 1);

    Frame3 = new QGroupBox(QStringLiteral("Сведения по сценарию"));
    auto* kinds = new QGridLayout(Frame3);
    Check1 = new QCheckBox(QStringLiteral("гибель, чел."));
    Check2 = new QCheckBox(QStringLiteral("тяжелые поражения, чел."));
    Check3 = new QCheckBox(QStringLiteral("легкие поражения, чел."));
    Combo1 = new QComboBox;
    Combo2 = new QComboBox;
    Combo3 = new QComboBox;
    const std::array<QCheckBox*, 3> peopleChecks{Check1, Check2, Check3};
    for (int i = 0; i < 3; ++i) {
        QComboBox* combo = peopleCombos()[size_t(i)];
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(90);
        // Hidden combos keep their space, so ticking a kind does not shift the other rows of the
        // frame.
        QSizePolicy keep = combo->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        combo->setSizePolicy(keep);
        combo->hide();
        kinds->addWidget(peopleChecks[size_t(i)], i, 0);
        kinds->addWidget(combo, i, 1);
    }
    Check4 = new QCheckBox(QStringLiteral("ущерб"));
    kinds->addWidget(Check4, 0, 2, Qt::AlignTop);
    Frame4 = new QGroupBox;
    auto* damage = new QGridLayout(Frame4);
    damage->setContentsMargins(6, 4, 6, 4);
    Usherb = new QLineEdit(QStringLiteral("0,25"));
    Usherb->setFixedWidth(90);
    Option1 = new QRadioButton(QStringLiteral("милион рублей"));
    Option2 = new QRadioButton(QStringLiteral("тысяч рублей"));
    Option1->setChecked(true);
    Label6 = new QLabel;
    damage->addWidget(Usherb, 0, 0);
    damage->addWidget(Option1, 0, 1);
    damage->addWidget(Option2, 0, 2);
    damage->addWidget(Label6, 1, 0, 1, 3);
    QSizePolicy keep = Frame4->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Frame4->setSizePolicy(keep);
    Frame4->hide();
    kinds->addWidget(Frame4, 0, 3, 3, 1, Qt::AlignTop);
    kinds->setColumnStretch(4, 1);
    entry->addWidget(Frame3, 2, 0, 1, 2);

    // Under the frequency, in the room above the buttons, so the window keeps its width. Editable even where an
    // event tree gives the frequency: the tree says nothing of how well its probabilities are known.
    Label_Faktor = new QLabel(QStringLiteral("Фактор ошибки"));
    Faktor = new QLineEdit;
    Faktor->setFixedWidth(70);
    Faktor->setPlaceholderText(QStringLiteral("1"));
    Faktor->setToolTip(QStringLiteral("Отношение 95-го процентиля частоты события к ее медиане, от 1 до 1000; "
                                      "пусто или 1 — частота известна точно"));
    Label_Faktor->setBuddy(Faktor);

    auto* entryButtons = new QVBoxLayout;
    Command1 = new QPushButton(QStringLiteral("ВВЕСТИ"));
    Command4 = new QPushButton(QStringLiteral("ОТМЕНА"));
    Command1->setEnabled(false);
    entryButtons->addWidget(Label_Faktor);
    entryButtons->addWidget(Faktor);
    entryButtons->addStretch();
    entryButtons->addWidget(Command1);
    entryButtons->addWidget(Command4);
    entry->addLayout(entryButtons, 2, 2);
    Frame1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Frame1->hide();
    page->addWidget(Frame1);

    connect(Check1, &QCheckBox::toggled, this, &frmBD_Scen::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &frmBD_Scen::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &frmBD_Scen::Check3_Click);
    connect(Check4, &QCheckBox::toggled, this, &frmBD_Scen::Check4_Click);
    // toggled fires both for the button turned off and for the one turned on. Only the on side
    // calls its handler, so one switch updates the note once.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option2_Click();
    });
    // A label has no click signal, so eventFilter turns a mouse release on Label6 into
    // Label6_Click.
    Label6->installEventFilter(this);
    connect(Name_Object, &QLineEdit::textChanged, this, &frmBD_Scen::Name_Object_Change);
    connect(Tabl_Name, &FlexGrid::Click, this, &frmBD_Scen::Tabl_Name_Click);
    connect(Tabl_Name, &FlexGrid::DblClick, this, &frmBD_Scen::Tabl_Name_DblClick);
    connect(UpDown1, &UpDown::UpClick, this, &frmBD_Scen::UpDown1_UpClick);
    connect(UpDown1, &UpDown::DownClick, this, &frmBD_Scen::UpDown1_DownClick);
    connect(Command1, &QPushButton::clicked, this, &frmBD_Scen::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmBD_Scen::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmBD_Scen::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmBD_Scen::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmBD_Scen::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmBD_Scen::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmBD_Scen::Command7_Click);
    connect(mnuPred, &QAction::triggered, this, &frmBD_Scen::mnuPred_Click);
    connect(mnuBuild, &QAction::triggered, this, &frmBD_Scen::mnuBuild_Click);
    connect(mnuNext, &QAction::triggered, this, &frmBD_Scen::mnuNext_Click);
    // The list is read again when the editor becomes active on the tree window's close.
    connect(mnuTrees, &QAction::triggered, this, [] { forms().get<frmDerevo>()->Show(true); });
    ConnectScenarioExchange(this);

    // Run once here so Label6 is not blank before the first activation.
    showDamageNote();
    setWidthTwips(14400);
    setHeightTwips(kListHeight);
}

bool frmBD_Scen::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Label6 && e->type() == QEvent::MouseButtonRelease)
        Label6_Click();
    // The event is always passed on, so the label still receives its release.
    return Form::eventFilter(watched, e);
}

// Each activation reloads everything: the people counts into all three combos with the first entry
// selected, the object name, and the grid. A DbError while reading the counts or the name is
// shown, but the grid is still refilled.
void frmBD_Scen::Form_Activate()
{
    showDamageNote();
    // Becoming active again always means the list state: an entry left unfinished is dropped, as "ОТМЕНА" does.
    leaveEntryState();
    if (LeaveIfObjectDeleted())
        return;
    try {
        Connection c;
        const QStringList counts = ListPeopleCounts(c);
        for (QComboBox* combo : peopleCombos()) {
            combo->clear();
            combo->addItems(counts);
            combo->setCurrentIndex(0);
        }
        if (const auto object = FindObject(c, CurrentObjectId))
            Label5->setText(object->name);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    refillList();
}

// Returns true only when the lookup succeeded and found no object. In that case it warns, naming
// the object by Label5's text, and goes back to the object window.
bool frmBD_Scen::LeaveIfObjectDeleted()
{
    try {
        Connection c;
        if (FindObject(c, CurrentObjectId))
            return false;
    } catch (const DbError&) {
        return false; // unknown: the handler's own database use tells what failed
    }
    MsgBox(QStringLiteral("Объект «%1» удален другим пользователем. Выберите объект заново.").arg(Label5->text()),
           kTitle, MsgIcon::Exclamation);
    leaveDeletedObject();
    return true;
}

// Resets the edited scenario before mnuPred_Click unloads this window and shows frmLoad.
void frmBD_Scen::leaveDeletedObject()
{
    CurrentScenarioId = 0;
    EditedAsRead.reset();
    mnuPred_Click();
}

void frmBD_Scen::refillList()
{
    try {
        // FillScenarioList throws DbError, and the grid then stays as far as the fill got.
        FillScenarioList();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
}

// Each of the four check handlers shows or hides the value control of its own kind.
void frmBD_Scen::Check1_Click()
{
    Combo1->setVisible(Check1->isChecked());
}

void frmBD_Scen::Check2_Click()
{
    Combo2->setVisible(Check2->isChecked());
}

void frmBD_Scen::Check3_Click()
{
    Combo3->setVisible(Check3->isChecked());
}

void frmBD_Scen::Check4_Click()
{
    Frame4->setVisible(Check4->isChecked());
}

void frmBD_Scen::Option1_Click()
{
    showDamageNote();
}

void frmBD_Scen::Option2_Click()
{
    showDamageNote();
}

void frmBD_Scen::Label6_Click()
{
    showDamageNote();
}

// Chosen by Option1 alone. Clicking either option or Label6 rewrites the note for the unit that is
// currently checked.
void frmBD_Scen::showDamageNote()
{
    if (Option1->isChecked()) {
        Label6->setText(QStringLiteral("округляется до 3-го знака после запятой"));
        setTextColour(Label6, QColor(192, 0, 192));
    } else {
        Label6->setText(QStringLiteral("округляется до целого числа"));
        setTextColour(Label6, QColor(255, 0, 0));
    }
}

void frmBD_Scen::Name_Object_Change()
{
    // Any text enables "ВВЕСТИ", even spaces alone. commitEntry trims the text and leaves the
    // verdict to ValidateScenarioEntry.
    Command1->setEnabled(!Name_Object->text().isEmpty());
}

// Only the clicked cell is tested. A click on an empty cell of a scenario row, such as a blank
// title, also disables both buttons.
void frmBD_Scen::Tabl_Name_Click()
{
    // The header row holds texts too, but it is no scenario.
    const bool onScenario =
        Tabl_Name->Row() >= 1 && !Tabl_Name->TextMatrix(Tabl_Name->Row(), Tabl_Name->Col()).isEmpty();
    Command3->setEnabled(onScenario);
    Command5->setEnabled(onScenario);
}

void frmBD_Scen::Tabl_Name_DblClick()
{
    // The header row cannot be edited. A scenario row opens the entry directly, and Command5_Click
    // itself ignores a row with no id.
    if (Tabl_Name->Row() < 1) {
        Command5->setEnabled(false);
        return;
    }
    Command5->setEnabled(true);
    Command5_Click();
}

// Converts the mantissa text to tenths clamped to 0 to 99, stores that in UpDown1, and writes back
// the value one Increment further unless it already sits at the limit in that direction. With an
// increment of 1, 2.54 going up gives 25, then 26/10 = 2.6. At 9.9 going up nothing changes. Text
// that is not a number does nothing.
void frmBD_Scen::stepMantissa(int direction)
{
    const auto m = ToDouble(koef->text());
    if (!m)
        return;
    int v;
    if (*m < 0)
        v = 0;
    else if (*m >= 10)
        v = 99;
    else
        v = int(RoundHalfEven(*m * 10));
    // 9,96 rounds to 100: the control holds 99 at most, so the buttons never leave 0 to 9,9.
    UpDown1->setValue(v);
    // Read back, so the limit test and the new text use the value the control actually holds.
    v = UpDown1->Value();
    const int limit = direction > 0 ? UpDown1->Max() : UpDown1->Min();
    if (v != limit)
        koef->setText(PlainNumber((v + direction * UpDown1->Increment()) / 10.0));
}

void frmBD_Scen::UpDown1_UpClick()
{
    stepMantissa(+1);
}

void frmBD_Scen::UpDown1_DownClick()
{
    stepMantissa(-1);
}

// The grid frame and every navigation menu are disabled while an entry is open. leaveEntryState
// re-enables exactly the same set.
void frmBD_Scen::enterEntryState()
{
    setHeightTwips(kEntryHeight);
    Frame1->show();
    Frame2->setEnabled(false);
    for (QAction* a : {mnuPred, mnuBuild, mnuNext, mnuExchange->menuAction(), mnuTrees})
        a->setEnabled(false);
    Name_Object->setFocus();
}

void frmBD_Scen::leaveEntryState()
{
    // Hidden first, so that the entry frame's minimum size does not hold the window tall.
    Frame1->hide();
    setHeightTwips(kListHeight);
    Frame2->setEnabled(true);
    for (QAction* a : {mnuPred, mnuBuild, mnuNext, mnuExchange->menuAction(), mnuTrees})
        a->setEnabled(true);
}

// Clears every field and the edit identity (id 0, no snapshot) before the frame is shown. The
// checks are cleared before their controls are hidden explicitly, so the result is the same
// whatever the checks held before.
void frmBD_Scen::Command2_Click()
{
    if (LeaveIfObjectDeleted())
        return;
    setHeightTwips(kEntryHeight);
    Option1->setChecked(true);
    CurrentScenarioId = 0;
    EditedAsRead.reset();
    Name_Object->clear();
    Name_scen->clear();
    Faktor->clear();
    for (QComboBox* combo : peopleCombos())
        combo->setCurrentIndex(0);
    for (QCheckBox* check : {Check1, Check2, Check3, Check4})
        check->setChecked(false);
    for (QComboBox* combo : peopleCombos())
        combo->hide();
    Frame4->hide();
    showFrequencySource(std::nullopt);
    enterEntryState();
}

// With a tree, the four frequency controls are disabled and the label names the tree. commitEntry
// then keeps the frequency as it was read. Without a tree, the controls are editable and the label
// is hidden.
void frmBD_Scen::showFrequencySource(const std::optional<QString>& tree)
{
    m_treeOfEdited = tree;
    for (QWidget* w : std::initializer_list<QWidget*>{koef, UpDown1, Step, UpDown3})
        w->setEnabled(!tree);
    Label_Tree->setVisible(tree.has_value());
    if (tree)
        Label_Tree->setText(QStringLiteral("из дерева событий «%1»").arg(*tree));
}

void frmBD_Scen::Command5_Click()
{
    const int row = Tabl_Name->Row();
    // The id comes from column 0 of the current row. The header row or an empty id cell does
    // nothing.
    const QString idText = row >= 1 ? Tabl_Name->TextMatrix(row, 0) : QString();
    if (idText.isEmpty())
        return;
    const qint16 id = qint16(idText.toShort());

    // Everything is read before the window changes, so a failure leaves the list state as it was.
    std::optional<ScenarioSnapshot> snapshot;
    std::optional<QString> tree;
    try {
        Connection c;
        snapshot = ReadScenarioSnapshot(c, CurrentObjectId, id);
        tree = TreeOfScenario(c, CurrentObjectId, id);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    if (!snapshot) {
        // Whether the whole object is gone is checked first, because in that case the window
        // leaves instead of refilling.
        if (!LeaveIfObjectDeleted())
            refillList(); // gone meanwhile: show what is there
        return;
    }
    EditedAsRead = snapshot;
    const ScenarioRecord* scenario = &snapshot->row;
    const auto& values = snapshot->indicators;

    setHeightTwips(kEntryHeight);
    // Option1 is forced on, as for a new entry.
    Option1->setChecked(true);
    CurrentScenarioId = id;
    Name_Object->setText(scenario->name);
    Name_scen->setText(scenario->title);
    const FrequencyText f = SplitFrequency(scenario->risk);
    koef->setText(f.mantissa);
    Step->setText(f.exponent);
    // A factor equal to kMinErrorFactor is shown as an empty box, which the placeholder reads as
    // 1.
    Faktor->setText(snapshot->errorFactor == kMinErrorFactor ? QString() : PlainNumber(snapshot->errorFactor));
    const std::array<QCheckBox*, 3> checks{Check1, Check2, Check3};
    // Kinds 0 to 2 are people counts held in the combos, and kind 3 is damage, held in Usherb.
    // Each check and its control follow whether the snapshot has a value.
    for (int kind = 0; kind < 3; ++kind) {
        const auto& v = values[size_t(kind)];
        checks[size_t(kind)]->setChecked(v.has_value());
        peopleCombos()[size_t(kind)]->setVisible(v.has_value());
        if (v)
            peopleCombos()[size_t(kind)]->setEditText(PlainNumber(*v));
    }
    Check4->setChecked(values[3].has_value());
    Frame4->setVisible(values[3].has_value());
    if (values[3])
        Usherb->setText(PlainNumber(*values[3]));
    showFrequencySource(tree);
    enterEntryState();
}

void frmBD_Scen::Command3_Click()
{
    // Deletion passes the scenario as it was last listed. QHash::value gives a default snapshot
    // when the id is not in ListedScenarios.
    const int row = Tabl_Name->Row();
    const QString idText = row >= 1 ? Tabl_Name->TextMatrix(row, 0) : QString();
    if (idText.isEmpty())
        return;
    if (LeaveIfObjectDeleted())
        return;
    const QString text = QStringLiteral("Информация по сценарию ") + Tabl_Name->TextMatrix(row, 1) +
                         QStringLiteral(" со всеми показателями будет удалена! Продолжить?");
    if (MsgBox(text, kSpacedTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const qint16 id = qint16(idText.toShort());
    try {
        Connection c;
        DeleteScenario(c, CurrentObjectId, id, ListedScenarios.value(id));
    } catch (const DbError& e) {
        ShowDbError(e);
        // On a conflict the list is refilled to show the other change. Any other error leaves the
        // list as it was.
        if (IsConflict(e.cause))
            refillList();
        return;
    }
    refillList();
}

void frmBD_Scen::Command4_Click()
{
    leaveEntryState();
}

// The mantissa must be above zero and the exponent a whole number from 0 to 50. The frequency is
// mantissa / 10^exponent, so 2.55 with 7 gives 2.55e-7. The whole entry is validated only after
// these two checks.
bool frmBD_Scen::commitEntry()
{
    // A frequency an event tree gives is kept exactly, not as the three decimals of the boxes.
    if (m_treeOfEdited && EditedAsRead)
        return commitEntry(EditedAsRead->row.risk);
    const auto mantissa = ToDouble(koef->text());
    if (!mantissa || *mantissa <= 0) {
        warn(QStringLiteral("Множитель частоты события должен быть положительным числом!"));
        koef->setFocus();
        return false;
    }
    const auto exponent = ToDouble(Step->text());
    if (!exponent || !isWholeNumber(*exponent) || *exponent < 0 || *exponent > 50) {
        warn(QStringLiteral("Показатель степени частоты события должен быть целым числом от 0 до 50!"));
        Step->setFocus();
        return false;
    }

    return commitEntry(*mantissa / std::pow(10.0, *exponent));
}

// Returns true only after SaveScenario stored the entry and gave a nonzero id, which becomes
// CurrentScenarioId.
bool frmBD_Scen::commitEntry(double risk)
{
    ScenarioEntry entry;
    entry.name = Name_Object->text().trimmed();
    entry.title = Name_scen->text().trimmed();
    entry.risk = risk;
    // A text that is no number goes on as NaN: the entry check words the refusal for its kind.
    entry.errorFactor = ParseErrorFactor(Faktor->text()).value_or(qQNaN());
    const std::array<QCheckBox*, 3> checks{Check1, Check2, Check3};
    // A ticked kind whose text is not a number becomes NaN, which is left for
    // ValidateScenarioEntry to refuse. Unticked kinds stay empty.
    for (int kind = 0; kind < 3; ++kind) {
        if (checks[size_t(kind)]->isChecked())
            entry.indicators[size_t(kind)] = ToDouble(peopleCombos()[size_t(kind)]->currentText()).value_or(qQNaN());
    }
    if (Check4->isChecked()) {
        const double damage = ToDouble(Usherb->text()).value_or(qQNaN());
        // DamageMillions receives the typed value and whether it was entered in thousands.
        entry.indicators[3] = DamageMillions(damage, !Option1->isChecked());
    }
    if (const auto problem = ValidateScenarioEntry(entry)) {
        // For a NaN factor, the message quotes the text the user typed instead of the validator's
        // own wording.
        const bool notANumber = problem->field == EntryProblem::ErrorFactor && std::isnan(*entry.errorFactor);
        warn(notANumber ? ErrorFactorNotANumber(Faktor->text()) : problem->message);
        switch (problem->field) {
        case EntryProblem::Name:
            Name_Object->setFocus();
            break;
        case EntryProblem::Title:
            Name_scen->setFocus();
            break;
        case EntryProblem::Frequency:
            koef->setFocus();
            break;
        case EntryProblem::ErrorFactor:
            Faktor->setFocus();
            break;
        case EntryProblem::Indicator:
            // Kinds 0 to 2 focus their combo; any other kind focuses the damage box.
            if (problem->kind < 3)
                peopleCombos()[size_t(problem->kind)]->setFocus();
            else
                Usherb->setFocus();
            break;
        }
        return false;
    }

    try {
        Connection c;
        const qint16 id = SaveScenario(c, CurrentObjectId, CurrentScenarioId, entry, EditedAsRead);
        // An id of 0 means the classification number is taken. The entry stays open so another
        // number can be typed.
        if (id == 0) {
            warn(QStringLiteral("Сценарий с классификационным номером ") + entry.name +
                 QStringLiteral(" уже есть у этого объекта! Введите другой номер."));
            Name_Object->setFocus();
            return false;
        }
        CurrentScenarioId = id;
    } catch (const DbError& e) {
        ShowDbError(e);
        // ObjectGone leaves the window. Other conflicts go through reloadAfterConflict. Any other
        // error only shows its message, and the entry stays open.
        if (e.cause == DbFailure::ObjectGone)
            leaveDeletedObject();
        else if (IsConflict(e.cause))
            reloadAfterConflict(e.cause);
        return false;
    }
    return true;
}

// For ScenarioChanged the entry stays open and EditedAsRead is read again, so the next save is
// made against the other user's values. Any other conflict closes the entry. The height is set
// again at the end because FillScenarioList shrinks the window to the list height.
void frmBD_Scen::reloadAfterConflict(DbFailure cause)
{
    refillList();
    if (cause != DbFailure::ScenarioChanged) {
        leaveEntryState(); // nothing left to save the entry into
        return;
    }
    // The list shows the other user's values; the typed entry stays, and "ВВЕСТИ" again stores it over them.
    try {
        Connection c;
        EditedAsRead = ReadScenarioSnapshot(c, CurrentObjectId, CurrentScenarioId);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    setHeightTwips(kEntryHeight);
}

void frmBD_Scen::Command1_Click()
{
    if (!commitEntry())
        return;
    // The entry is left before the refill, so the refill's list height matches the frame that is
    // still shown.
    leaveEntryState();
    refillList();
}

void frmBD_Scen::Command6_Click()
{
    mnuNext_Click();
}

void frmBD_Scen::Command7_Click()
{
    mnuBuild_Click();
}

void frmBD_Scen::mnuPred_Click()
{
    // This window is unloaded before the object window is shown.
    Unload();
    forms().get<frmLoad>()->Show(true);
}

void frmBD_Scen::mnuNext_Click()
{
    if (LeaveIfObjectDeleted())
        return;
    // A hidden grid is the sign FillScenarioList leaves when there are no scenario rows.
    if (Tabl_Name->isHidden()) {
        MsgBox(QStringLiteral("Для детализации необходимо ввести хотя бы один сценарий!"), kTitle,
               MsgIcon::Exclamation);
        return;
    }
    // DirectBuild is reset to 0 before frmInput opens for detailing.
    DirectBuild = 0;
    Unload();
    forms().get<frmInput>()->Show(true);
}

// frmInput is first shown with DirectBuild 0, and then the visibility of its four indicator tables
// tells whether any indicator exists. If none does, or the people count cannot be read, this
// window comes back with its earlier modality and frmInput is unloaded. Otherwise this window is
// unloaded and frmInput is shown again with DirectBuild -1.
void frmBD_Scen::mnuBuild_Click()
{
    if (LeaveIfObjectDeleted())
        return;
    if (Tabl_Name->isHidden()) {
        MsgBox(QStringLiteral("Для построения диаграммы необходимо ввести хотя бы один сценарий с показателем!"),
               kTitle, MsgIcon::Exclamation);
        return;
    }
    try {
        Connection c;
        if (objectPeople(c) == 0 &&
            MsgBox(QStringLiteral("Индивидуальный риск не будет рассчитан, так как не введено число рискующих "
                                  "(ввод в форме детализации показателей F/n, F/g диаграмм)! Построить?"),
                   kSpacedTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }

    // Modality is recorded before Hide, so a refusal can show the window again as it was.
    const bool wasModal = windowModality() == Qt::ApplicationModal;
    DirectBuild = 0;
    Hide();
    frmInput* input = forms().get<frmInput>();
    input->Show();

    const bool anyIndicator = !input->tabPokaz->isHidden() || !input->tabPokaz_m->isHidden() ||
                              !input->tabPokaz_m1->isHidden() || !input->tabPokaz_m2->isHidden();
    if (!anyIndicator) {
        MsgBox(QStringLiteral("Построение диаграмм не возможно! Не введен ни один показатель!"), kTitle,
               MsgIcon::Exclamation);
        Show(wasModal);
        input->Unload();
        return;
    }
    try {
        Connection c;
        // The count is read again here, after the earlier check, for the build that follows.
        PeopleAtRisk = objectPeople(c);
    } catch (const DbError& e) {
        ShowDbError(e);
        Show(wasModal);
        input->Unload();
        return;
    }
    Unload();
    DirectBuild = -1;
    input->Show();
    // The indicator window is already the active one, so showing it again does not activate it. Its activation,
    // which starts the build, runs once from the event loop, after this handler and the unload have finished.
    QTimer::singleShot(0, &forms(), [] {
        if (frmInput* f = forms().find<frmInput>())
            forms().activate(f, true);
    });
}

} // namespace zarnel
