#pragma once
// Event trees of an object: an initiating event with its frequency splitting, level by level, into branches with
// conditional probabilities. Every end branch is an outcome whose frequency is the initiating frequency times the
// probabilities on its path; an outcome may give its frequency to one scenario of the object. The rules of what a
// tree may hold and the edits the tree window makes live here as plain functions: the store needs the same path
// frequencies to keep linked scenarios in step inside its transactions.

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

namespace zarnel {

inline constexpr int kMaxTreeLevels = 8;
inline constexpr int kMaxTreeBranches = 10;   // branches leaving one node
inline constexpr int kMaxTreeOutcomes = 1024; // end branches of one tree
inline constexpr int kTreeTextLength = 255;   // names and questions
inline constexpr int kTreeDescriptionLength = 2000;
// The probabilities leaving one node sum to 1 within this.
inline constexpr double kProbabilitySumTolerance = 1e-9;

struct TreeBranch {
    QString name;
    double probability = 0; // conditional, 0..1
    qint16 scenarioId = 0;  // tabScen.Id of the linked scenario of the tree's object; 0: none (end branches only)
    QString scenario;       // its classification number, as read or as a file names it
    std::vector<TreeBranch> branches;

    bool isEnd() const { return branches.empty(); }
    friend bool operator==(const TreeBranch&, const TreeBranch&) = default;
};

struct EventTree {
    qint16 id = 0; // 0: not stored yet
    QString name;  // the initiating event, unique in the object
    QString description;
    double frequency = 0;  // of the initiating event, per year
    QStringList questions; // the question of each level from level 1, as the column headers show them
    std::vector<TreeBranch> branches;

    friend bool operator==(const EventTree&, const EventTree&) = default;
};

// Indexes of the branches taken from the initiating event down; empty: the initiating event itself.
using BranchPath = QVector<int>;

struct TreeOutcome {
    BranchPath path;
    double frequency = 0;
    qint16 scenarioId = 0;
    QString scenario;
};

// Number of levels: the longest path.
int TreeDepth(const EventTree& tree);
// The end branches top to bottom (as drawn), each with its frequency. A tree without branches has none.
QVector<TreeOutcome> TreeOutcomes(const EventTree& tree);
// The initiating frequency times the probabilities along the path, to 15 significant digits (1E-04 × 0,2 is
// 2E-05, not a binary hair beside it).
double PathFrequency(const EventTree& tree, const BranchPath& path);
// The branch at the end of the path; nullptr for an empty or a wrong path.
const TreeBranch* BranchAt(const EventTree& tree, const BranchPath& path);
TreeBranch* BranchAt(EventTree& tree, const BranchPath& path);
// The branches leaving the node the path ends in (the initiating event for an empty path); nullptr for a wrong path.
const std::vector<TreeBranch>* BranchesAt(const EventTree& tree, const BranchPath& path);
// How messages name a node or branch: "Разгерметизация → нет воспламенения" (the initiating event, then branches).
QString PathText(const EventTree& tree, const BranchPath& path);

// Rounds to 15 significant digits, the precision a Double holds for every decimal text.
double RoundSignificant(double x);

// Everything that keeps the tree from being stored, one message per line, each naming the node or branch. Empty
// when it may be stored. Links are checked only for their place (end branches); whether the scenario exists is
// the store's check.
QStringList CheckEventTree(const EventTree& tree);
// The outcomes of a complete tree (every node's branches summing to 1) sum to the initiating frequency, within
// the tolerance per level. Nothing when they do or the tree has no branches.
std::optional<QString> CheckOutcomeSum(const EventTree& tree);

// A typed number for a probability or a frequency: comma or dot, an exponent, blanks between digit groups.
std::optional<double> ParseTreeNumber(const QString& text);

// Edits the tree window makes. Each returns the refusal in words and leaves the tree as it was, or nothing when it
// changed the tree.
std::optional<QString> RenameInitiatingEvent(EventTree& tree, const QString& name);
std::optional<QString> SetInitiatingFrequency(EventTree& tree, double frequency);
std::optional<QString> SetTreeDescription(EventTree& tree, const QString& description);
std::optional<QString> SetLevelQuestion(EventTree& tree, int level, const QString& question); // level from 1
std::optional<QString> RenameBranch(EventTree& tree, const BranchPath& path, const QString& name);
// In a node of two branches the other one takes the complement; otherwise the node's sum must stay 1.
std::optional<QString> SetBranchProbability(EventTree& tree, const BranchPath& path, double probability);
// All probabilities of the node the path ends in, in branch order.
std::optional<QString> SetNodeProbabilities(EventTree& tree, const BranchPath& node, const QVector<double>& values);
// A new branch of probability 0 (the node's sum stays 1) named "Ветвь N".
std::optional<QString> AddBranch(EventTree& tree, const BranchPath& node);
// Only a branch of probability 0 goes alone; a probability must first pass to the others.
std::optional<QString> RemoveBranch(EventTree& tree, const BranchPath& path);
// An end branch (or a tree without branches: the initiating event) splits into "да" 0,5 and "нет" 0,5; its
// scenario link goes.
std::optional<QString> SplitBranch(EventTree& tree, const BranchPath& path);
// Everything below the node goes (links included): the node becomes an end branch.
std::optional<QString> RemoveFork(EventTree& tree, const BranchPath& node);
// The deepest level goes: every branch on it, with its links.
std::optional<QString> RemoveLastLevel(EventTree& tree);
std::optional<QString> LinkOutcome(EventTree& tree, const BranchPath& path, qint16 scenarioId, const QString& number);
std::optional<QString> UnlinkOutcome(EventTree& tree, const BranchPath& path);

// Scenario ids linked anywhere in the tree below the node (the whole tree for an empty path).
QVector<qint16> LinkedScenarios(const EventTree& tree, const BranchPath& node = {});

} // namespace zarnel
