#pragma once
// The window "Деревья событий": the current object's initiating events in a list and the chosen one's tree drawn in
// the classic horizontal form, edited in place. Every change is stored at once with the frequencies of the linked
// scenarios; a refused one is told in words and changes nothing.

#include "components/ElidedLabel.h"
#include "components/EventTreeView.h"
#include "components/Form.h"
#include "core/EventTreeStore.h"
#include "core/ScenarioStore.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <optional>

namespace zarnel {

class frmDerevo : public Form {
    Q_OBJECT
public:
    frmDerevo();

    QLabel* Label1;
    ElidedLabel* Label2; // the object's name
    QGroupBox* Frame1;   // "Исходные события"
    QListWidget* lstSobyt;
    QPushButton* Command1; // "Новое"
    QPushButton* Command2; // "Удалить"
    QLabel* Label3;        // the description of the chosen event
    QGroupBox* Frame2;     // "Дерево событий"
    QScrollArea* scrTree;
    EventTreeView* picTree;
    QLabel* Label4;        // how to edit
    QPushButton* Command3; // "Вывод графика в MWord"
    QPushButton* Command4; // "Закрыть"

    QMenu* mnuTree;
    QAction* mnuNew;
    QAction* mnuDelete;
    QAction* mnuWord;
    QMenu* mnuExchange;
    QAction* mnuImport;
    QAction* mnuExport;
    QAction* mnuClose;

    // Called after every stored change (the windows that show scenario frequencies read them again).
    std::function<void()> onChanged;

    // The trees as read, in the list's order, and the one shown.
    const QVector<EventTree>& trees() const { return m_trees; }
    const EventTree* current() const;
    // Shows the tree with this key (the first one when there is none).
    void showTree(qint16 treeId);

    // The element's commands, as its menu offers them; each is also a handler of its own below.
    QMenu* elementMenu(const TreeElement& element);

public Q_SLOTS:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void lstSobyt_Click();
    void mnuImport_Click();
    void mnuExport_Click();

    // In-place editing: opens the editor on the element with its current text; the text typed is then taken.
    void picTree_DblClick(const zarnel::TreeElement& element);
    void picTree_Edited(const zarnel::TreeElement& element, const QString& text);
    void picTree_Menu(const zarnel::TreeElement& element, const QPoint& globalPos);

    // Commands of the element menus.
    void editDescription();
    void editNodeProbabilities(const zarnel::BranchPath& branch); // "0,2; 0,3; 0,5" over the node's first branch
    void editScenarioNumber(const zarnel::BranchPath& outcome);
    void addBranch(const zarnel::BranchPath& branch); // to the node the branch leaves
    void removeBranch(const zarnel::BranchPath& branch);
    void splitBranch(const zarnel::BranchPath& branch); // empty: the initiating event's first split
    void removeFork(const zarnel::BranchPath& node);    // everything below
    void removeLastLevel();
    void linkScenario(const zarnel::BranchPath& outcome, qint16 scenarioId);
    void unlinkScenario(const zarnel::BranchPath& outcome);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    enum class EditMode { Element, Description, NodeProbabilities };
    void reload(qint16 selectTree);
    void showCurrent();
    // Stores the changed tree; a refusal or a conflict is told. True when stored.
    bool store(const EventTree& changed);
    bool storeOutcome(const TreeSaveOutcome& outcome);
    // Applies an edit to a copy of the shown tree and stores it; a refusal is told and nothing changes.
    void change(const std::function<std::optional<QString>(EventTree&)>& edit);
    // Asks before an edit that leaves the listed scenarios without their tree.
    bool confirmUnlinking(const QVector<qint16>& scenarios);
    QString scenarioNumbers(const QVector<qint16>& ids) const;

    QVector<EventTree> m_trees;
    int m_current = -1;
    QVector<ScenarioRecord> m_scenarios;
    EditMode m_editMode = EditMode::Element;
};

} // namespace zarnel
