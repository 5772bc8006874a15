#pragma once
// The event trees of the objects, in three tables beside the five, created where missing:
//   tabDerevo  (Id_obj, Id, Name, Opis, Risk)                       an initiating event per row
//   tabVetv    (Id_obj, Id_der, Id, Id_rod, Poz, Name, Ver, Id_scen) a branch per row: Id_rod is the branch it
//              leaves (0: the initiating event), Poz its place among its siblings, Ver its conditional probability,
//              Id_scen the linked scenario of an end branch (null: none)
//   tabVopros  (Id_obj, Id_der, Uroven, Name)                       the question of a level, the column header
// A scenario linked to an outcome has the outcome's frequency: every change of a tree writes it in the same
// transaction, and the scenario store keeps it when the scenario itself is saved. Deleting a scenario leaves its
// outcome without one; an object's trees go with the object and are copied with it.

#include "core/Database.h"
#include "core/EventTree.h"
#include "core/ScenarioStore.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace zarnel {

void EnsureEventTreeTables(Connection& c);
bool EventTreeTablesExist(const Connection& c);

// The object's trees in name order, each link with its scenario's classification number; none while the tables
// do not exist.
QVector<EventTree> ReadEventTrees(const Connection& c, qint16 objectId);
std::optional<EventTree> ReadEventTree(const Connection& c, qint16 objectId, qint16 treeId);

struct TreeSaveOutcome {
    qint16 treeId = 0;
    QStringList problems;  // why nothing was written; empty on success
    bool conflict = false; // the stored tree is no longer the one the window read (changed or deleted meanwhile)
    bool saved() const { return problems.isEmpty(); }
};

// Everything that keeps the object's trees, as they would be after the change, from being stored: a name taken,
// a link to a scenario the object does not have, one scenario linked twice, a linked outcome of frequency 0.
QStringList CheckObjectTrees(Connection& c, qint16 objectId, const QVector<EventTree>& trees);

// Stores the tree (a new one under the smallest free key when tree.id is 0) and the frequencies of its linked
// scenarios in one transaction. asRead: the stored tree the change started from; a difference is a conflict.
TreeSaveOutcome SaveEventTree(Connection& c, qint16 objectId, const EventTree& tree,
                              const std::optional<EventTree>& asRead = std::nullopt);

// Links the outcome at path to the object's scenario with this classification number, created (with the title,
// no consequences) when there is none, and stores the tree, in one transaction.
TreeSaveOutcome LinkOutcomeToScenario(Connection& c, qint16 objectId, const EventTree& tree, const BranchPath& path,
                                      const QString& number, const QString& title,
                                      const std::optional<EventTree>& asRead = std::nullopt);

// Removes the tree; its scenarios stay as ordinary ones with their last frequency. False (nothing removed) when
// it is no longer the one asRead holds.
bool DeleteEventTree(Connection& c, qint16 objectId, qint16 treeId,
                     const std::optional<EventTree>& asRead = std::nullopt);

struct TreeImportOutcome {
    int treesAdded = 0;
    int treesReplaced = 0;
    SaveScenariosOutcome scenarios;
    QStringList problems; // why nothing was written
};
// An import: the trees (linked by classification number) replace the object's trees of the same initiating
// events, the scenarios are created or replaced (their frequencies are the outcomes'), all in one transaction.
TreeImportOutcome StoreEventTrees(Connection& c, qint16 objectId, const QVector<EventTree>& trees,
                                  const QVector<ScenarioEntry>& scenarios);
// The same within the caller's writing transaction, which must roll back when problems come back (an import
// that creates its object stores the object and the trees together). The tree tables must exist.
TreeImportOutcome WriteEventTrees(Connection& c, qint16 objectId, const QVector<EventTree>& trees,
                                  const QVector<ScenarioEntry>& scenarios);

// Inside the caller's transaction, each doing nothing while the tables do not exist:
void DeleteObjectTrees(Connection& c, qint16 objectId);
void CopyObjectTrees(Connection& c, qint16 fromObjectId, qint16 toObjectId);
// The outcome linked to the scenario stays without one.
void UnlinkScenario(Connection& c, qint16 objectId, qint16 scenarioId);
// Every linked scenario of the object gets its outcome's frequency.
void ApplyTreeFrequencies(Connection& c, qint16 objectId);

// The initiating event of the tree that gives the scenario its frequency, or nothing.
std::optional<QString> TreeOfScenario(const Connection& c, qint16 objectId, qint16 scenarioId);

} // namespace zarnel
