#pragma once
// Preview of an import of event trees: every row of the table as it will be stored, refused rows marked with the
// reason and the nodes' problems listed under them. All trees and their scenarios are stored in one transaction,
// or nothing; the object's trees of the same initiating events are replaced.

#include "components/FlexGrid.h"
#include "components/Form.h"
#include "core/EventTreeExchange.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace zarnel {

class frmImportTrees : public Form {
    Q_OBJECT
public:
    frmImportTrees();

    // Fills the window with a plan checked against the current object, whose trees are given; source names the file.
    void Preview(const TreeImportPlan& plan, const QString& source, const QVector<EventTree>& objectTrees);

    QLabel* Label1;        // the source
    FlexGrid* Tabl_Import; // the rows
    QLabel* Label2;        // what will happen, or why nothing can
    QPushButton* Command1; // "Сохранить"
    QPushButton* Command2; // "Отмена"

    // Called once the trees are stored.
    std::function<void()> onStored;

public Q_SLOTS:
    void Command1_Click();
    void Command2_Click();

private:
    TreeImportPlan m_plan;
};

} // namespace zarnel
