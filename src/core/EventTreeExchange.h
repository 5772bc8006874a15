#pragma once
// Event trees in and out of tables, one row per path from the initiating event to an outcome, so that an
// engineer's spreadsheet maps onto it directly:
//   «Исходное событие», «Частота, 1/год» (of the initiating event),
//   «Ветвь 1», «Вероятность 1», «Ветвь 2», «Вероятность 2», … (the branch taken at each level and its conditional
//   probability; empty after the path ends),
//   «Частота исхода, 1/год» (written for the reader, not read back),
//   the scenario columns of the scenario layout without its frequency («Классификационный номер», «Наименование»,
//   the consequences, «Фактор ошибки»): a row without a classification number is an outcome without a scenario,
//   «Описание исходного события», «Вопрос 1», «Вопрос 2», … (optional).
// Rows of the same initiating event with the same branches so far share their nodes.

#include "core/Database.h"
#include "core/EventTree.h"
#include "core/EventTreeStore.h"
#include "core/ScenarioStore.h"
#include "core/SheetData.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace zarnel {

struct TreeImportRow {
    int line = 0; // row number in the table, 1 = its first row
    QString tree; // the initiating event
    QStringList branches;
    QVector<double> probabilities;
    QString scenario;     // classification number; empty: an outcome without a scenario
    double frequency = 0; // of the outcome, from this row alone
    QString problem;      // why the row cannot be stored; empty when it can
};

struct TreeImportPlan {
    QString error; // the table as a whole cannot be imported; rows is then empty
    QVector<TreeImportRow> rows;
    QStringList nodeProblems;         // problems of a node that several rows share, each naming the node
    QVector<EventTree> trees;         // linked by classification number
    QVector<ScenarioEntry> scenarios; // with the outcomes' frequencies
    // One reason per line: "Строка 5: …" for the rows, then the nodes' ones.
    QStringList problems() const;
    bool refused() const { return !error.isEmpty() || !problems().isEmpty(); }
};

// The columns an export writes for trees of the given number of levels.
QStringList TreeExchangeHeaders(int levels);

TreeImportPlan PlanTreeImport(const SheetData& data);
// A file (.xlsx, .ods, .csv).
TreeImportPlan PlanTreeImportFile(const QString& path);

// Refuses the rows that link a scenario an outcome of another of the object's trees (one the file does not replace)
// gives its frequency. objectId 0: an object still to be created.
void CheckTreesAgainstObject(Connection& c, qint16 objectId, TreeImportPlan& plan);

// Stores a plan without problems: see StoreEventTrees.
TreeImportOutcome StoreTreeImport(Connection& c, qint16 objectId, const TreeImportPlan& plan);

// Writes the trees in the layout: .csv (UTF-8 with BOM, ';', decimal comma) when the name ends in .csv, else .xlsx.
// scenarios: the object's scenarios as the scenario export reads them, for the consequence columns.
bool WriteTreeTable(const QString& path, const QVector<EventTree>& trees, const QVector<ScenarioEntry>& scenarios,
                    QString* error);

} // namespace zarnel
