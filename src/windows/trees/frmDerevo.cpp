/*
 * Runs the event tree editor for the current object, with the list of initiating events on the
 * left and the selected tree drawn by EventTreeView on the right. reload reads the trees and
 * scenarios together, and m_current indexes m_trees, or is -1 when there are none. Every edit
 * copies the current tree and lets a tree function change or refuse the copy. SaveEventTree stores
 * it against the tree as shown, and the outcome reloads the window and calls onChanged. Inline
 * editing starts through picTree->edit and returns in picTree_Edited, where m_editMode tells a
 * description or whole-node probability edit from an element edit.
 */
#include "windows/trees/frmDerevo.h"

#include "components/Services.h"
#include "core/EventTreeExchange.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ScenarioExchange.h"
#include "core/Shared.h"
#include "report/DocumentFile.h"
#include "report/EventTreeFigures.h"
#include "windows/trees/frmImportTrees.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zarnel {

namespace {

// kTitle heads warnings, errors and the export report; kSpacedTitle heads the yes/no
// confirmations.
const QString kTitle = QStringLiteral("Внимание!!!");
const QString kSpacedTitle = QStringLiteral("В н и м а н и е ! ! !");

void warn(const QString& text)
{
    MsgBox(text, kTitle, MsgIcon::Exclamation);
}

// A path lists child indices from the root, so dropping the last index gives the node that holds
// the branch. For example, {1,0,2} gives {1,0} and {3} gives the root {}. An empty path passes
// length -1, which mid takes as "all", and so gives the empty path again.
BranchPath parentOf(const BranchPath& path)
{
    return path.mid(0, path.size() - 1);
}

} // namespace

// Builds the menus, the event list with its buttons and description label, and the scrolling tree
// view. The menu items reuse the button slots, so both routes run the same code.
frmDerevo::frmDerevo()
{
    setWindowTitle(QStringLiteral("Деревья событий|Программа \"Зарнель\""));

    mnuTree = menuBar()->addMenu(QStringLiteral("Дерево"));
    mnuNew = mnuTree->addAction(QStringLiteral("Новое исходное событие"));
    mnuDelete = mnuTree->addAction(QStringLiteral("Удалить исходное событие"));
    mnuTree->addSeparator();
    mnuWord = mnuTree->addAction(QStringLiteral("Вывод графика в MWord"));
    mnuExchange = menuBar()->addMenu(QStringLiteral("Обмен"));
    mnuImport = mnuExchange->addAction(QStringLiteral("Импорт деревьев событий..."));
    mnuExport = mnuExchange->addAction(QStringLiteral("Экспорт деревьев событий..."));
    mnuClose = menuBar()->addAction(QStringLiteral("Закрыть"));

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* page = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Опасный производственный объект:"));
    Label2 = new ElidedLabel(QString());
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    top->addWidget(Label1);
    top->addWidget(Label2, 1);
    page->addLayout(top);

    auto* body = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("Исходные события"));
    Frame1->setFixedWidth(250);
    auto* left = new QVBoxLayout(Frame1);
    lstSobyt = new QListWidget;
    left->addWidget(lstSobyt, 1);
    auto* listButtons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Новое"));
    Command2 = new QPushButton(QStringLiteral("Удалить"));
    listButtons->addWidget(Command1);
    listButtons->addWidget(Command2);
    left->addLayout(listButtons);
    Label3 = new QLabel;
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setMinimumHeight(80);
    left->addWidget(Label3);
    body->addWidget(Frame1);

    Frame2 = new QGroupBox(QStringLiteral("Дерево событий"));
    auto* right = new QVBoxLayout(Frame2);
    scrTree = new QScrollArea;
    scrTree->setBackgroundRole(QPalette::Base);
    picTree = new EventTreeView;
    scrTree->setWidget(picTree);
    right->addWidget(scrTree, 1);
    Label4 =
        new QLabel(QStringLiteral("Двойной щелчок изменяет наименование, частоту, вопрос уровня, вероятность или "
                                  "сценарий исхода; правая кнопка мыши открывает команды ветви, исхода и уровня."));
    Label4->setWordWrap(true);
    right->addWidget(Label4);
    body->addWidget(Frame2, 1);
    page->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    Command3 = new QPushButton(QStringLiteral("Вывод графика в MWord"));
    Command4 = new QPushButton(QStringLiteral("Закрыть"));
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);
    page->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmDerevo::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDerevo::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmDerevo::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmDerevo::Command4_Click);
    connect(mnuNew, &QAction::triggered, this, &frmDerevo::Command1_Click);
    connect(mnuDelete, &QAction::triggered, this, &frmDerevo::Command2_Click);
    connect(mnuWord, &QAction::triggered, this, &frmDerevo::Command3_Click);
    connect(mnuImport, &QAction::triggered, this, &frmDerevo::mnuImport_Click);
    connect(mnuExport, &QAction::triggered, this, &frmDerevo::mnuExport_Click);
    connect(mnuClose, &QAction::triggered, this, &frmDerevo::Command4_Click);
    // currentRowChanged also fires when the row is changed in code; reload and showTree block it
    // while they refill the list.
    connect(lstSobyt, &QListWidget::currentRowChanged, this, &frmDerevo::lstSobyt_Click);
    connect(picTree, &EventTreeView::doubleClicked, this, &frmDerevo::picTree_DblClick);
    connect(picTree, &EventTreeView::edited, this, &frmDerevo::picTree_Edited);
    connect(picTree, &EventTreeView::menuRequested, this, &frmDerevo::picTree_Menu);

    // Within a 1280 x 800 screen; a larger tree scrolls.
    setSizeTwipsWithinScreen(18600, 11400);
}

// Null when m_current is -1 (no trees) or out of range for m_trees.
const EventTree* frmDerevo::current() const
{
    return m_current >= 0 && m_current < m_trees.size() ? &m_trees[m_current] : nullptr;
}

void frmDerevo::Form_Load()
{
    reload(0);
}

// The shown tree is selected again by its key, so a tree deleted meanwhile gives way to the first
// one.
void frmDerevo::Form_Activate()
{
    // Back from the import preview or another window: the trees and scenarios may have changed.
    reload(current() ? current()->id : 0);
}

// Reads the object's name, trees and scenarios over one connection, then refills the list and
// shows the tree with key selectTree, or the first tree when none has that key. Callers pass 0 for
// no particular tree. On a database error, the old trees, list and view stay.
void frmDerevo::reload(qint16 selectTree)
{
    try {
        Connection c;
        // A missing object leaves the label as it was.
        if (const auto object = FindObject(c, CurrentObjectId))
            Label2->setText(object->name);
        m_trees = ReadEventTrees(c, CurrentObjectId);
        m_scenarios = ListScenarios(c, CurrentObjectId);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // Blocks lstSobyt_Click while the list is refilled, so m_current is not set from rows added
    // along the way.
    const QSignalBlocker block(lstSobyt);
    lstSobyt->clear();
    for (const EventTree& t : m_trees)
        lstSobyt->addItem(t.name);
    showTree(selectTree);
}

// For example, with trees keyed 4, 7 and 9, treeId 7 gives m_current 1 and treeId 5 gives 0. With
// no trees it gives -1 and an empty view.
void frmDerevo::showTree(qint16 treeId)
{
    const auto found = std::find_if(m_trees.begin(), m_trees.end(), [&](const EventTree& t) { return t.id == treeId; });
    m_current = found != m_trees.end() ? int(found - m_trees.begin()) : (m_trees.isEmpty() ? -1 : 0);
    const QSignalBlocker block(lstSobyt);
    lstSobyt->setCurrentRow(m_current);
    showCurrent();
}

// Enables deletion and Word export only while a tree is shown, and hands the view the scenario
// titles by key so it can show them at linked outcomes.
void frmDerevo::showCurrent()
{
    const EventTree* t = current();
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command3})
        w->setEnabled(t != nullptr);
    for (QAction* a : {mnuDelete, mnuWord})
        a->setEnabled(t != nullptr);
    if (!t) {
        picTree->clearTree();
        Label3->setText(QStringLiteral("У объекта нет деревьев событий. «Новое» добавляет исходное событие, "
                                       "«Обмен» читает деревья из таблицы."));
        return;
    }
    QHash<qint16, QString> titles;
    for (const ScenarioRecord& s : m_scenarios)
        titles.insert(s.id, s.title);
    picTree->setTree(*t, titles);
    Label3->setText(t->description.isEmpty() ? QStringLiteral("Описание не введено.")
                                             : QStringLiteral("Описание: ") + t->description);
}

void frmDerevo::lstSobyt_Click()
{
    // picTree_Edited applies an edit to whichever tree is current, so an inline edit in progress
    // is cancelled before another tree is shown.
    picTree->cancelEdit();
    m_current = lstSobyt->currentRow();
    showCurrent();
}

// A refused save shows every problem, one per line, and only a conflict reads again, keeping the
// shown tree if it still exists. A saved tree is shown again by the key the store returns, which
// is how a new tree gets selected. onChanged then lets the owner refresh.
bool frmDerevo::storeOutcome(const TreeSaveOutcome& outcome)
{
    if (!outcome.saved()) {
        warn(outcome.problems.join(u'\n'));
        if (outcome.conflict)
            reload(current() ? current()->id : 0);
        return false;
    }
    reload(outcome.treeId);
    if (onChanged)
        onChanged();
    return true;
}

// A tree with key 0 is new and is saved without a base. Any other tree goes with the current tree
// as shown as its base, so current() must not be null then.
bool frmDerevo::store(const EventTree& changed)
{
    try {
        Connection c;
        return storeOutcome(SaveEventTree(c, CurrentObjectId, changed,
                                          changed.id ? std::optional<EventTree>(*current()) : std::nullopt));
    } catch (const DbError& e) {
        ShowDbError(e);
        // A conflict raised as an error reads everything again and shows the first tree.
        if (IsConflict(e.cause))
            reload(0);
        return false;
    }
}

// Edits a copy, so a refused edit leaves m_trees and the view untouched. The edit function returns
// a message to refuse, or nothing to accept.
void frmDerevo::change(const std::function<std::optional<QString>(EventTree&)>& edit)
{
    const EventTree* t = current();
    if (!t)
        return;
    EventTree changed = *t;
    if (const auto refusal = edit(changed)) {
        warn(*refusal);
        return;
    }
    store(changed);
}

// Quotes the names of the given keys in the order of the keys; keys not among the scenarios are
// left out.
QString frmDerevo::scenarioNumbers(const QVector<qint16>& ids) const
{
    QStringList numbers;
    for (qint16 id : ids)
        for (const ScenarioRecord& s : m_scenarios)
            if (s.id == id)
                numbers << QStringLiteral("«") + s.name + QStringLiteral("»");
    return numbers.join(QStringLiteral(", "));
}

// Asks before an edit that would detach scenarios from the tree; with nothing to detach it answers
// yes without asking. The count picks the singular or plural text.
bool frmDerevo::confirmUnlinking(const QVector<qint16>& scenarios)
{
    if (scenarios.isEmpty())
        return true;
    const QString text = (scenarios.size() == 1 ? QStringLiteral("Сценарий %1 перестанет получать частоту от дерева "
                                                                 "событий и станет обычным сценарием с последней "
                                                                 "частотой. Продолжить?")
                                                : QStringLiteral("Сценарии %1 перестанут получать частоту от дерева "
                                                                 "событий и станут обычными сценариями с последней "
                                                                 "частотой. Продолжить?"))
                             .arg(scenarioNumbers(scenarios));
    return MsgBox(text, kSpacedTitle, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

void frmDerevo::Command1_Click()
{
    EventTree t;
    // Takes the first free default name, comparing case-folded. With the plain name and "... 2"
    // already taken, the new event gets "... 3".
    for (int n = 1;; ++n) {
        t.name = n == 1 ? QStringLiteral("Новое исходное событие") : QStringLiteral("Новое исходное событие %1").arg(n);
        if (std::none_of(m_trees.begin(), m_trees.end(),
                         [&](const EventTree& s) { return s.name.toCaseFolded() == t.name.toCaseFolded(); }))
            break;
    }
    t.frequency = 1e-4;
    // store reloads and selects the saved tree, so the name edit that follows belongs to the new
    // tree.
    if (!store(t))
        return;
    // The new event's name is the first thing to type.
    picTree->edit(TreeElement{TreeElement::EventName, {}, 0}, t.name);
}

// Confirms first, naming the linked scenarios, which keep their last frequencies. It then deletes
// with the tree as shown, so DeleteEventTree can refuse when the tree was changed meanwhile. After
// confirmation, the window reloads to the first tree and onChanged runs, even after a refusal or
// an error.
void frmDerevo::Command2_Click()
{
    const EventTree* t = current();
    if (!t)
        return;
    const QVector<qint16> linked = LinkedScenarios(*t);
    QString text = QStringLiteral("Дерево событий «%1» будет удалено!").arg(t->name);
    if (!linked.isEmpty())
        text += QStringLiteral(" Сценарии %1 останутся с последними частотами.").arg(scenarioNumbers(linked));
    text += QStringLiteral(" Продолжить?");
    if (MsgBox(text, kSpacedTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    try {
        Connection c;
        if (!DeleteEventTree(c, CurrentObjectId, t->id, *t))
            warn(QStringLiteral("Дерево событий изменено или удалено другим пользователем! Окно показывает деревья из "
                                "базы данных."));
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    reload(0);
    if (onChanged)
        onChanged();
}

void frmDerevo::Command3_Click()
{
    if (const EventTree* t = current())
        ExportEventTreeToWord(*t);
}

void frmDerevo::Command4_Click()
{
    Unload();
}

// Starts an inline edit with the element's current value as its text; the result comes back in
// picTree_Edited. Branch edits need BranchAt to resolve the path, so a stale path does nothing.
// Outcomes go through editScenarioNumber.
void frmDerevo::picTree_DblClick(const TreeElement& element)
{
    const EventTree* t = current();
    if (!t)
        return;
    m_editMode = EditMode::Element;
    const TreeBranch* b = BranchAt(*t, element.path);
    switch (element.kind) {
    case TreeElement::EventName:
        picTree->edit(element, t->name);
        break;
    case TreeElement::EventFrequency:
        picTree->edit(element, FormatRiskValue(t->frequency));
        break;
    case TreeElement::Question:
        // Question levels count from 1; value() gives an empty text for a level without a
        // question.
        picTree->edit(element, t->questions.value(element.level - 1));
        break;
    case TreeElement::BranchName:
        if (b)
            picTree->edit(element, b->name);
        break;
    case TreeElement::BranchProbability:
        if (b)
            picTree->edit(element, PlainNumber(b->probability));
        break;
    case TreeElement::Outcome:
        editScenarioNumber(element.path);
        break;
    case TreeElement::None:
        break;
    }
}

void frmDerevo::picTree_Edited(const TreeElement& element, const QString& text)
{
    // The mode is read once and reset to Element first, so any later edit counts as an element
    // edit unless something sets the mode again.
    const EditMode mode = m_editMode;
    m_editMode = EditMode::Element;
    if (mode == EditMode::Description) {
        change([&](EventTree& t) { return SetTreeDescription(t, text); });
        return;
    }
    if (mode == EditMode::NodeProbabilities) {
        QVector<double> values;
        // For example, "0,2; 0,3; 0,5" gives three parts, and the empty part after a trailing ";"
        // is skipped. One part that does not parse refuses the whole entry.
        for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
            const auto v = ParseTreeNumber(part);
            if (!v) {
                warn(QStringLiteral("Введите вероятности всех ветвей узла через «;», например 0,2; 0,3; 0,5!"));
                return;
            }
            values << *v;
        }
        // The edited element names one branch; its parent is the node whose branches receive the
        // values.
        change([&](EventTree& t) { return SetNodeProbabilities(t, parentOf(element.path), values); });
        return;
    }
    switch (element.kind) {
    case TreeElement::EventName:
        change([&](EventTree& t) { return RenameInitiatingEvent(t, text); });
        break;
    case TreeElement::EventFrequency: {
        const auto v = ParseTreeNumber(text);
        if (!v) {
            warn(QStringLiteral("Частота исходного события должна быть числом, например 1E-04 или 0,0001!"));
            return;
        }
        change([&](EventTree& t) { return SetInitiatingFrequency(t, *v); });
        break;
    }
    case TreeElement::Question:
        change([&](EventTree& t) { return SetLevelQuestion(t, element.level, text); });
        break;
    case TreeElement::BranchName:
        change([&](EventTree& t) { return RenameBranch(t, element.path, text); });
        break;
    case TreeElement::BranchProbability: {
        // Several numbers set the whole node at once.
        if (text.contains(u';')) {
            // Re-entering with the mode set treats the text as the whole node; the nested call
            // resets the mode again.
            m_editMode = EditMode::NodeProbabilities;
            picTree_Edited(element, text);
            return;
        }
        const auto v = ParseTreeNumber(text);
        if (!v) {
            warn(QStringLiteral("Вероятность должна быть числом от 0 до 1, например 0,2!"));
            return;
        }
        change([&](EventTree& t) { return SetBranchProbability(t, element.path, *v); });
        break;
    }
    // An empty text unlinks a linked outcome, and the same number, ignoring case, changes nothing.
    // Another number asks before replacing a linked scenario, then LinkOutcomeToScenario links the
    // outcome by the typed number and the save goes through storeOutcome.
    case TreeElement::Outcome: {
        const EventTree* t = current();
        const TreeBranch* b = t ? BranchAt(*t, element.path) : nullptr;
        if (!b)
            return;
        if (text.trimmed().isEmpty()) {
            if (b->scenarioId != 0)
                unlinkScenario(element.path);
            return;
        }
        if (text.trimmed().compare(b->scenario, Qt::CaseInsensitive) == 0)
            return;
        if (b->scenarioId != 0 && !confirmUnlinking({b->scenarioId}))
            return;
        try {
            Connection c;
            storeOutcome(LinkOutcomeToScenario(c, CurrentObjectId, *t, element.path, text, b->name, *t));
        } catch (const DbError& e) {
            ShowDbError(e);
        }
        break;
    }
    case TreeElement::None:
        break;
    }
}

// Reuses the event-name edit position; Description mode makes picTree_Edited store the text as the
// tree's description.
void frmDerevo::editDescription()
{
    if (const EventTree* t = current()) {
        m_editMode = EditMode::Description;
        picTree->edit(TreeElement{TreeElement::EventName, {}, 0}, t->description);
    }
}

// Shows every sibling's probability as one text joined by "; " at the node's first branch.
// NodeProbabilities mode makes picTree_Edited set them all together.
void frmDerevo::editNodeProbabilities(const BranchPath& branch)
{
    const EventTree* t = current();
    const std::vector<TreeBranch>* siblings = t ? BranchesAt(*t, parentOf(branch)) : nullptr;
    if (!siblings || siblings->empty())
        return;
    QStringList values;
    for (const TreeBranch& b : *siblings)
        values << PlainNumber(b.probability);
    BranchPath first = parentOf(branch);
    first.append(0);
    m_editMode = EditMode::NodeProbabilities;
    picTree->edit(TreeElement{TreeElement::BranchProbability, first, 0}, values.join(QStringLiteral("; ")));
}

// Only end branches, the outcomes, take a scenario number.
void frmDerevo::editScenarioNumber(const BranchPath& outcome)
{
    const EventTree* t = current();
    const TreeBranch* b = t ? BranchAt(*t, outcome) : nullptr;
    if (!b || !b->isEnd())
        return;
    m_editMode = EditMode::Element;
    picTree->edit(TreeElement{TreeElement::Outcome, outcome, 0}, b->scenario);
}

// The new branch goes into the node that holds the given branch, as its sibling.
void frmDerevo::addBranch(const BranchPath& branch)
{
    change([&](EventTree& t) { return AddBranch(t, parentOf(branch)); });
}

// Asks first when LinkedScenarios reports scenarios for the branch, since removing it detaches
// them.
void frmDerevo::removeBranch(const BranchPath& branch)
{
    const EventTree* t = current();
    if (!t || !confirmUnlinking(LinkedScenarios(*t, branch)))
        return;
    change([&](EventTree& tree) { return RemoveBranch(tree, branch); });
}

// Splitting an outcome that has a linked scenario detaches that scenario, so this asks first.
void frmDerevo::splitBranch(const BranchPath& branch)
{
    const EventTree* t = current();
    if (!t)
        return;
    const TreeBranch* b = BranchAt(*t, branch);
    if (b && b->scenarioId != 0 && !confirmUnlinking({b->scenarioId}))
        return;
    change([&](EventTree& tree) { return SplitBranch(tree, branch); });
}

void frmDerevo::removeFork(const BranchPath& node)
{
    const EventTree* t = current();
    if (!t || !confirmUnlinking(LinkedScenarios(*t, node)))
        return;
    change([&](EventTree& tree) { return RemoveFork(tree, node); });
}

// Only outcomes at full depth lie on the removed level, and their linked scenarios are confirmed
// first. For example, at depth 3 an outcome with path {0,1,1} counts, while one with path {1} does
// not.
void frmDerevo::removeLastLevel()
{
    const EventTree* t = current();
    if (!t)
        return;
    QVector<qint16> linked;
    const int depth = TreeDepth(*t);
    for (const TreeOutcome& o : TreeOutcomes(*t))
        if (o.path.size() == depth && o.scenarioId != 0)
            linked << o.scenarioId;
    if (!confirmUnlinking(linked))
        return;
    change([](EventTree& tree) { return RemoveLastLevel(tree); });
}

// The scenario must still be in m_scenarios and the path must still name a branch. Linking the
// scenario that is already linked asks nothing.
void frmDerevo::linkScenario(const BranchPath& outcome, qint16 scenarioId)
{
    const auto s = std::find_if(m_scenarios.begin(), m_scenarios.end(),
                                [&](const ScenarioRecord& r) { return r.id == scenarioId; });
    const EventTree* t = current();
    const TreeBranch* b = t ? BranchAt(*t, outcome) : nullptr;
    if (s == m_scenarios.end() || !b)
        return;
    if (b->scenarioId != 0 && b->scenarioId != scenarioId && !confirmUnlinking({b->scenarioId}))
        return;
    change([&](EventTree& tree) { return LinkOutcome(tree, outcome, s->id, s->name); });
}

void frmDerevo::unlinkScenario(const BranchPath& outcome)
{
    change([&](EventTree& t) { return UnlinkOutcome(t, outcome); });
}

// Builds a context menu for the element clicked: the event, a branch, an outcome or a level
// question. Actions capture the path by value, since they run after this call returns. An empty
// menu is returned when no tree is shown.
QMenu* frmDerevo::elementMenu(const TreeElement& element)
{
    auto* menu = new QMenu(this);
    const EventTree* t = current();
    if (!t)
        return menu;
    const auto add = [&](const QString& text, const std::function<void()>& run, bool enabled = true) {
        QAction* a = menu->addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, run);
    };
    // Returns a closure that replays a double click on a given element, so menu items open the
    // same inline editors.
    const auto editElement = [this](const TreeElement& e) { return [this, e] { picTree_DblClick(e); }; };
    const BranchPath path = element.path;
    const TreeBranch* b = BranchAt(*t, path);
    switch (element.kind) {
    case TreeElement::EventName:
    case TreeElement::EventFrequency:
        add(QStringLiteral("Изменить наименование"), editElement({TreeElement::EventName, {}, 0}));
        add(QStringLiteral("Изменить частоту"), editElement({TreeElement::EventFrequency, {}, 0}));
        add(QStringLiteral("Изменить описание"), [this] { editDescription(); });
        menu->addSeparator();
        // A tree without branches can only be forked at the root; a tree with branches can only
        // lose them all at once.
        if (t->branches.empty())
            add(QStringLiteral("Добавить разветвление"), [this] { splitBranch({}); });
        else
            add(QStringLiteral("Удалить все ветви"), [this] { removeFork({}); });
        break;
    case TreeElement::BranchName:
    case TreeElement::BranchProbability:
        if (!b)
            break;
        add(QStringLiteral("Изменить наименование ветви"), editElement({TreeElement::BranchName, path, 0}));
        add(QStringLiteral("Изменить вероятность"), editElement({TreeElement::BranchProbability, path, 0}));
        add(QStringLiteral("Вероятности всех ветвей узла..."), [this, path] { editNodeProbabilities(path); });
        menu->addSeparator();
        add(QStringLiteral("Добавить ветвь в узел"), [this, path] { addBranch(path); });
        add(QStringLiteral("Удалить ветвь"), [this, path] { removeBranch(path); });
        if (b->isEnd())
            add(
                QStringLiteral("Разделить ветвь (добавить уровень)"), [this, path] { splitBranch(path); },
                path.size() < kMaxTreeLevels);
        else
            add(QStringLiteral("Удалить разветвление после ветви"), [this, path] { removeFork(path); });
        break;
    case TreeElement::Outcome: {
        if (!b)
            break;
        QMenu* link = menu->addMenu(QStringLiteral("Связать со сценарием"));
        // Scenarios already linked in any of the object's trees are left out of the list.
        QSet<qint16> linked;
        for (const EventTree& tree : m_trees)
            for (qint16 id : LinkedScenarios(tree))
                linked.insert(id);
        for (const ScenarioRecord& s : m_scenarios) {
            if (linked.contains(s.id))
                continue;
            QAction* a = link->addAction(s.title.isEmpty() ? s.name : s.name + QStringLiteral(" — ") + s.title);
            const qint16 id = s.id;
            connect(a, &QAction::triggered, this, [this, path, id] { linkScenario(path, id); });
        }
        if (!link->isEmpty())
            link->addSeparator();
        QAction* typed = link->addAction(QStringLiteral("Номер сценария, новый или имеющийся..."));
        connect(typed, &QAction::triggered, this, [this, path] { editScenarioNumber(path); });
        add(
            QStringLiteral("Отвязать сценарий"), [this, path] { unlinkScenario(path); }, b->scenarioId != 0);
        menu->addSeparator();
        add(
            QStringLiteral("Разделить исход (добавить уровень)"), [this, path] { splitBranch(path); },
            path.size() < kMaxTreeLevels);
        break;
    }
    case TreeElement::Question:
        add(QStringLiteral("Изменить вопрос уровня"), editElement(element));
        add(
            QStringLiteral("Удалить уровень"), [this] { removeLastLevel(); }, element.level == TreeDepth(*t));
        break;
    case TreeElement::None:
        break;
    }
    return menu;
}

void frmDerevo::picTree_Menu(const TreeElement& element, const QPoint& globalPos)
{
    QMenu* menu = elementMenu(element);
    // The menu built for each click is deleted once it closes, and popup returns without waiting.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Plans the import from the chosen file and checks the plan against the object's data only when
// the file itself read cleanly. It then shows the preview window, whose onStored passes the change
// on through onChanged. A database error stops the import; a plan error is shown as a warning.
void frmDerevo::mnuImport_Click()
{
    const QString path = AskOpenPath(FileKind::ScenarioTable, QStringLiteral("Импорт деревьев событий"),
                                     QStringLiteral("Таблицы (*.xlsx *.ods *.csv);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    TreeImportPlan plan = PlanTreeImportFile(path);
    if (plan.error.isEmpty()) {
        try {
            Connection c;
            CheckTreesAgainstObject(c, CurrentObjectId, plan);
        } catch (const DbError& e) {
            ShowDbError(e);
            return;
        }
    }
    if (!plan.error.isEmpty()) {
        warn(plan.error);
        return;
    }
    frmImportTrees* w = forms().get<frmImportTrees>();
    w->onStored = [this] {
        if (onChanged)
            onChanged();
    };
    w->Preview(plan, QStringLiteral("Файл: ") + QDir::toNativeSeparators(path), m_trees);
    w->Show(true);
}

// Writes the trees freshly read from the database, not those shown, together with
// ReadObjectEntries' data, to a table file. The suggested file name starts with the object's name
// from the label.
void frmDerevo::mnuExport_Click()
{
    const QString path =
        AskTablePath(QStringLiteral("Экспорт деревьев событий"), Label2->text() + QStringLiteral(" - деревья событий"));
    if (path.isEmpty())
        return;
    try {
        Connection c;
        QString error;
        if (!WriteTreeTable(path, ReadEventTrees(c, CurrentObjectId), ReadObjectEntries(c, CurrentObjectId), &error)) {
            MsgBox(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                       error,
                   kTitle, MsgIcon::Critical);
            return;
        }
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    MsgBox(QStringLiteral("Деревья событий объекта записаны в файл ") + QDir::toNativeSeparators(path), kTitle,
           MsgIcon::Information);
}

} // namespace zarnel
