/*
 * Holds and edits an event tree: an initiating event with a frequency, nested branches with
 * probabilities, and end branches (outcomes) that may link to a scenario. A BranchPath is the list
 * of child indices from the root. branchesAt and BranchAt resolve it and return null for a stale
 * index, and the editing functions report that as kNoSuchBranch. Every edit goes through edit():
 * it changes a copy, runs CheckEventTree on the whole copy, and replaces the caller's tree only
 * when no problem remains. An outcome's frequency is the initiating frequency times the
 * probabilities along its path, rounded by RoundSignificant.
 */
#include "core/EventTree.h"

#include "core/Formats.h"
#include "core/Limits.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace zarnel {

namespace {

const QString kArrow = QStringLiteral(" → ");

// An empty list has depth 0; a root whose branches are all ends has depth 1.
int depthOf(const std::vector<TreeBranch>& branches)
{
    int deepest = 0;
    for (const TreeBranch& b : branches)
        deepest = std::max(deepest, 1 + depthOf(b.branches));
    return deepest;
}

// Calls f(branch, path) for every branch, parents before their children, top to bottom.
void walk(const std::vector<TreeBranch>& branches, BranchPath& path,
          const std::function<void(const TreeBranch&, const BranchPath&)>& f)
{
    // The index is appended before the call and removed after, so path always holds the full path
    // of the branch passed to f.
    for (int i = 0; i < int(branches.size()); ++i) {
        path.append(i);
        f(branches[size_t(i)], path);
        walk(branches[size_t(i)].branches, path, f);
        path.removeLast();
    }
}

void walk(const EventTree& tree, const std::function<void(const TreeBranch&, const BranchPath&)>& f)
{
    BranchPath path;
    walk(tree.branches, path, f);
}

// Returns the child list of the node at path: the root's branches for an empty path, null when any
// index is out of range.
std::vector<TreeBranch>* branchesAt(EventTree& tree, const BranchPath& path)
{
    std::vector<TreeBranch>* level = &tree.branches;
    for (int i : path) {
        if (i < 0 || i >= int(level->size()))
            return nullptr;
        level = &(*level)[size_t(i)].branches;
    }
    return level;
}

QString numberText(double v)
{
    return PlainNumber(v);
}

// The node a path ends in, as the messages name it.
QString nodeText(const EventTree& tree, const BranchPath& node)
{
    // A tree "A" with branch "B" is named «A → B».
    return QStringLiteral("«") + PathText(tree, node) + QStringLiteral("»");
}

// Names match ignoring surrounding blanks and case, the rule sibling names must keep.
bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().toCaseFolded() == b.trimmed().toCaseFolded();
}

// Checks one node's children and recurses into each, collecting problems instead of stopping at
// the first.
void checkNode(const EventTree& tree, const std::vector<TreeBranch>& branches, const BranchPath& node,
               QStringList& problems)
{
    if (branches.empty())
        return;
    if (int(branches.size()) > kMaxTreeBranches)
        problems << QStringLiteral("Узел %1: ветвей больше %2.").arg(nodeText(tree, node)).arg(kMaxTreeBranches);
    double sum = 0;
    QSet<QString> names;
    for (int i = 0; i < int(branches.size()); ++i) {
        const TreeBranch& b = branches[size_t(i)];
        BranchPath path = node;
        path.append(i);
        const QString name = b.name.trimmed();
        // else-if reports each name once; an empty name is still inserted below, so a later empty
        // name is reported as missing again, not as a duplicate.
        if (name.isEmpty())
            problems
                << QStringLiteral("Узел %1: у ветви %2 не введено наименование.").arg(nodeText(tree, node)).arg(i + 1);
        else if (name.size() > kTreeTextLength)
            problems << QStringLiteral("Ветвь %1: наименование длиннее %2 знаков.")
                            .arg(nodeText(tree, path))
                            .arg(kTreeTextLength);
        else if (names.contains(name.toCaseFolded()))
            problems << QStringLiteral("Узел %1: две ветви с наименованием «%2».").arg(nodeText(tree, node), name);
        names.insert(name.toCaseFolded());
        // The negated comparison refuses NaN as well.
        if (!(b.probability >= 0 && b.probability <= 1))
            problems << QStringLiteral("Ветвь %1: вероятность %2 вне пределов от 0 до 1.")
                            .arg(nodeText(tree, path), numberText(b.probability));
        sum += b.probability;
        // Only an end branch may carry a scenario id or number.
        if (!b.isEnd() && (b.scenarioId != 0 || !b.scenario.isEmpty()))
            problems << QStringLiteral("Ветвь %1 имеет продолжение и не может быть связана со сценарием.")
                            .arg(nodeText(tree, path));
        checkNode(tree, b.branches, path, problems);
    }
    // A non-finite sum comes from a probability already reported above, so no second message is
    // added.
    if (std::isfinite(sum) && std::fabs(sum - 1) > kProbabilitySumTolerance)
        problems << QStringLiteral("Узел %1: сумма вероятностей ветвей равна %2, а должна быть равна 1.")
                        .arg(nodeText(tree, node), numberText(sum));
}

// Applies an edit to a copy and takes it when the result may be stored; the first problem otherwise.
std::optional<QString> edit(EventTree& tree, const std::function<std::optional<QString>(EventTree&)>& change)
{
    // The edit runs on a copy; on refusal or failed check the caller's tree stays unchanged.
    EventTree changed = tree;
    if (auto refusal = change(changed))
        return refusal;
    const QStringList problems = CheckEventTree(changed);
    if (!problems.isEmpty())
        return problems.first();
    tree = std::move(changed);
    return std::nullopt;
}

const QString kNoSuchBranch = QStringLiteral("Ветвь не найдена: дерево изменилось, выберите ее заново.");

} // namespace

// Writes x with 15 significant digits and reads it back, which removes binary noise: 0.1 + 0.2 =
// 0.30000000000000004 becomes 0.3.
double RoundSignificant(double x)
{
    // Zero, NaN and infinities are returned unchanged.
    if (!std::isfinite(x) || x == 0)
        return x;
    return std::strtod(QByteArray::number(x, 'g', 15).constData(), nullptr);
}

int TreeDepth(const EventTree& tree)
{
    return depthOf(tree.branches);
}

QVector<TreeOutcome> TreeOutcomes(const EventTree& tree)
{
    QVector<TreeOutcome> out;
    // Outcomes come in walk order, parents before children, top to bottom; a tree without branches
    // has none.
    walk(tree, [&](const TreeBranch& b, const BranchPath& path) {
        if (b.isEnd())
            out.append({path, PathFrequency(tree, path), b.scenarioId, b.scenario});
    });
    return out;
}

// Example: frequency 0.01 with path probabilities 0.5 and 0.2 gives 0.001. An empty path gives the
// rounded initiating frequency, and an out-of-range index gives NaN.
double PathFrequency(const EventTree& tree, const BranchPath& path)
{
    double f = tree.frequency;
    const std::vector<TreeBranch>* level = &tree.branches;
    for (int i : path) {
        if (i < 0 || i >= int(level->size()))
            return qQNaN();
        f *= (*level)[size_t(i)].probability;
        level = &(*level)[size_t(i)].branches;
    }
    return RoundSignificant(f);
}

const TreeBranch* BranchAt(const EventTree& tree, const BranchPath& path)
{
    // The const overload reuses the mutable one; BranchAt itself writes nothing.
    return BranchAt(const_cast<EventTree&>(tree), path);
}

TreeBranch* BranchAt(EventTree& tree, const BranchPath& path)
{
    if (path.isEmpty())
        return nullptr;
    // All but the last index address the parent, whose child list holds the branch.
    std::vector<TreeBranch>* level = branchesAt(tree, path.first(path.size() - 1));
    if (!level || path.last() < 0 || path.last() >= int(level->size()))
        return nullptr;
    return &(*level)[size_t(path.last())];
}

const std::vector<TreeBranch>* BranchesAt(const EventTree& tree, const BranchPath& path)
{
    return branchesAt(const_cast<EventTree&>(tree), path);
}

// Stops at the first invalid index, so a stale path shows the valid part of the name.
QString PathText(const EventTree& tree, const BranchPath& path)
{
    QString text = tree.name.trimmed();
    const std::vector<TreeBranch>* level = &tree.branches;
    for (int i : path) {
        if (i < 0 || i >= int(level->size()))
            break;
        text += kArrow + (*level)[size_t(i)].name.trimmed();
        level = &(*level)[size_t(i)].branches;
    }
    return text;
}

QStringList CheckEventTree(const EventTree& tree)
{
    QStringList problems;
    const QString name = tree.name.trimmed();
    if (name.isEmpty())
        problems << QStringLiteral("Не введено наименование исходного события.");
    else if (name.size() > kTreeTextLength)
        problems << QStringLiteral("Наименование исходного события длиннее %1 знаков.").arg(kTreeTextLength);
    // The negated comparison refuses NaN.
    if (!(tree.frequency >= kMinFrequency && tree.frequency <= kMaxFrequency))
        problems << QStringLiteral("Частота исходного события «%1» должна быть от %2 до %3 событий в год.")
                        .arg(name, FormatRiskValue(kMinFrequency), QString::number(qint64(kMaxFrequency)));
    if (tree.description.size() > kTreeDescriptionLength)
        problems << QStringLiteral("Описание исходного события «%1» длиннее %2 знаков.")
                        .arg(name)
                        .arg(kTreeDescriptionLength);
    for (int level = 0; level < tree.questions.size(); ++level)
        if (tree.questions[level].size() > kTreeTextLength)
            problems << QStringLiteral("Вопрос уровня %1 длиннее %2 знаков.").arg(level + 1).arg(kTreeTextLength);
    const int depth = TreeDepth(tree);
    if (depth > kMaxTreeLevels) {
        problems << QStringLiteral("Дерево «%1» имеет %2 уровней, а может иметь не больше %3.")
                        .arg(name)
                        .arg(depth)
                        .arg(kMaxTreeLevels);
        return problems; // the rest would repeat for every branch below
    }
    // The empty path stands for the root node.
    checkNode(tree, tree.branches, {}, problems);
    int outcomes = 0;
    walk(tree, [&](const TreeBranch& b, const BranchPath&) { outcomes += b.isEnd() ? 1 : 0; });
    if (outcomes > kMaxTreeOutcomes)
        problems << QStringLiteral("Дерево «%1» имеет %2 исходов, а может иметь не больше %3.")
                        .arg(name)
                        .arg(outcomes)
                        .arg(kMaxTreeOutcomes);
    // The outcome sum is checked only on an otherwise valid tree, so its message never sits on top
    // of the problems that cause it.
    if (problems.isEmpty())
        if (const auto sum = CheckOutcomeSum(tree))
            problems << *sum;
    return problems;
}

// A tree without branches has no outcomes to compare and passes.
std::optional<QString> CheckOutcomeSum(const EventTree& tree)
{
    if (tree.branches.empty())
        return std::nullopt;
    double sum = 0;
    for (const TreeOutcome& o : TreeOutcomes(tree))
        sum += o.frequency;
    // Each level may be off by the tolerance of its sums; the rounding of each outcome adds a little.
    const double tolerance = (TreeDepth(tree) * kProbabilitySumTolerance + 1e-13) * tree.frequency;
    if (std::fabs(sum - tree.frequency) <= tolerance)
        return std::nullopt;
    return QStringLiteral("Сумма частот исходов дерева «%1» (%2) не равна частоте исходного события (%3).")
        .arg(tree.name.trimmed(), FormatRiskValue(sum), FormatRiskValue(tree.frequency));
}

// Ordinary, no-break and narrow no-break spaces used for digit grouping are removed first: "1 000"
// is read as "1000".
std::optional<double> ParseTreeNumber(const QString& text)
{
    QString t = text;
    for (const QChar blank : {QChar(u' '), QChar(0x00A0), QChar(0x202F)})
        t.remove(blank);
    return ToDouble(t);
}

// Trimmed names, frequencies and descriptions are judged by CheckEventTree inside edit, so an
// empty name or an out-of-range frequency is refused with its message.
std::optional<QString> RenameInitiatingEvent(EventTree& tree, const QString& name)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        t.name = name.trimmed();
        return std::nullopt;
    });
}

std::optional<QString> SetInitiatingFrequency(EventTree& tree, double frequency)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        t.frequency = frequency;
        return std::nullopt;
    });
}

std::optional<QString> SetTreeDescription(EventTree& tree, const QString& description)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        t.description = description.trimmed();
        return std::nullopt;
    });
}

// Levels are counted from 1 and must exist at the current depth. The question list is padded with
// empty texts up to the level.
std::optional<QString> SetLevelQuestion(EventTree& tree, int level, const QString& question)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        if (level < 1 || level > TreeDepth(t))
            return QStringLiteral("Уровня %1 в дереве нет.").arg(level);
        while (t.questions.size() < level)
            t.questions.append(QString());
        t.questions[level - 1] = question.trimmed();
        return std::nullopt;
    });
}

std::optional<QString> RenameBranch(EventTree& tree, const BranchPath& path, const QString& name)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        TreeBranch* b = BranchAt(t, path);
        if (!b)
            return kNoSuchBranch;
        const QString trimmed = name.trimmed();
        // The parent list exists because BranchAt has just resolved the path.
        const auto& siblings = *branchesAt(t, path.first(path.size() - 1));
        for (int i = 0; i < int(siblings.size()); ++i)
            if (i != path.last() && sameName(siblings[size_t(i)].name, trimmed))
                return QStringLiteral("Ветвь «%1» уже есть в узле %2: выберите другое наименование.")
                    .arg(trimmed, nodeText(t, path.first(path.size() - 1)));
        b->name = trimmed;
        return std::nullopt;
    });
}

std::optional<QString> SetBranchProbability(EventTree& tree, const BranchPath& path, double probability)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        TreeBranch* b = BranchAt(t, path);
        if (!b)
            return kNoSuchBranch;
        if (!(probability >= 0 && probability <= 1))
            return QStringLiteral("Вероятность должна быть числом от 0 до 1 (введено %1).")
                .arg(numberText(probability));
        auto& siblings = *branchesAt(t, path.first(path.size() - 1));
        b->probability = probability;
        // In a two-branch fork the sibling gets the complement, 0.3 giving 0.7, so the sum stays
        // 1. Larger forks need SetNodeProbabilities, or the check refuses the changed sum.
        if (siblings.size() == 2)
            siblings[size_t(1 - path.last())].probability = RoundSignificant(1 - probability);
        return std::nullopt;
    });
}

// All of a node's probabilities are set at once, so no in-between state has to sum to 1.
std::optional<QString> SetNodeProbabilities(EventTree& tree, const BranchPath& node, const QVector<double>& values)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        std::vector<TreeBranch>* branches = branchesAt(t, node);
        if (!branches || branches->empty())
            return kNoSuchBranch;
        if (int(branches->size()) != values.size())
            return QStringLiteral("У узла %1 ветвей %2, а введено вероятностей %3.")
                .arg(nodeText(t, node))
                .arg(branches->size())
                .arg(values.size());
        for (int i = 0; i < values.size(); ++i)
            (*branches)[size_t(i)].probability = values[i];
        return std::nullopt;
    });
}

std::optional<QString> AddBranch(EventTree& tree, const BranchPath& node)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        std::vector<TreeBranch>* branches = branchesAt(t, node);
        if (!branches || branches->empty())
            return kNoSuchBranch;
        // Only an existing fork takes a new branch; an end branch is forked with SplitBranch.
        if (int(branches->size()) >= kMaxTreeBranches)
            return QStringLiteral("У узла не может быть больше %1 ветвей.").arg(kMaxTreeBranches);
        QString name;
        // The name counter starts at the new size and skips taken names: two branches, one named
        // "Ветвь 3", give "Ветвь 4".
        for (int n = int(branches->size()) + 1;; ++n) {
            name = QStringLiteral("Ветвь %1").arg(n);
            if (std::none_of(branches->begin(), branches->end(),
                             [&](const TreeBranch& b) { return sameName(b.name, name); }))
                break;
        }
        TreeBranch added;
        added.name = name;
        branches->push_back(added);
        return std::nullopt;
    });
}

std::optional<QString> RemoveBranch(EventTree& tree, const BranchPath& path)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        const TreeBranch* b = BranchAt(t, path);
        if (!b)
            return kNoSuchBranch;
        // A branch must hold probability 0 before removal so its siblings still sum to 1; the last
        // branch of a node is refused too.
        if (b->probability != 0)
            return QStringLiteral("Вероятность ветви «%1» равна %2: без нее сумма вероятностей ветвей узла не "
                                  "будет равна 1. Сначала передайте ее вероятность другим ветвям узла (задайте ей "
                                  "вероятность 0) или удалите разветвление целиком.")
                .arg(b->name, numberText(b->probability));
        auto& siblings = *branchesAt(t, path.first(path.size() - 1));
        if (siblings.size() == 1)
            return QStringLiteral("Ветвь «%1» — единственная ветвь узла: удалите разветвление целиком.").arg(b->name);
        siblings.erase(siblings.begin() + path.last());
        return std::nullopt;
    });
}

std::optional<QString> SplitBranch(EventTree& tree, const BranchPath& path)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        std::vector<TreeBranch>* below = branchesAt(t, path);
        // An empty path splits the root, allowed only while the tree has no branches.
        if (!below || (path.isEmpty() && !t.branches.empty()))
            return kNoSuchBranch;
        if (!below->empty())
            return QStringLiteral("Ветвь %1 уже разветвлена.").arg(nodeText(t, path));
        // The new level would be path.size() + 1, so a path already at kMaxTreeLevels cannot be
        // split.
        if (path.size() >= kMaxTreeLevels)
            return QStringLiteral("Дерево не может иметь больше %1 уровней.").arg(kMaxTreeLevels);
        // The link is cleared because a branch with children may not be linked to a scenario.
        if (TreeBranch* b = BranchAt(t, path)) {
            b->scenarioId = 0;
            b->scenario.clear();
        }
        TreeBranch yes;
        yes.name = QStringLiteral("да");
        yes.probability = 0.5;
        TreeBranch no = yes;
        no.name = QStringLiteral("нет");
        *below = {yes, no};
        return std::nullopt;
    });
}

std::optional<QString> RemoveFork(EventTree& tree, const BranchPath& node)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        std::vector<TreeBranch>* below = branchesAt(t, node);
        if (!below || below->empty())
            return kNoSuchBranch;
        below->clear();
        // Questions deeper than the new depth are dropped.
        t.questions = t.questions.mid(0, std::min<qsizetype>(t.questions.size(), TreeDepth(t)));
        return std::nullopt;
    });
}

std::optional<QString> RemoveLastLevel(EventTree& tree)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        const int depth = TreeDepth(t);
        if (depth == 0)
            return QStringLiteral("В дереве нет уровней.");
        const std::function<void(std::vector<TreeBranch>&, int)> cut = [&](std::vector<TreeBranch>& branches,
                                                                           int level) {
            for (TreeBranch& b : branches) {
                // Example depth 3: cut(roots, 1) recurses to level 2, where 2 + 1 == 3 clears the
                // children of level-2 branches, leaving depth 2.
                if (level + 1 == depth)
                    b.branches.clear();
                else
                    cut(b.branches, level + 1);
            }
        };
        if (depth == 1)
            t.branches.clear();
        else
            cut(t.branches, 1);
        // The question of the removed level goes as well.
        t.questions = t.questions.mid(0, std::min<qsizetype>(t.questions.size(), depth - 1));
        return std::nullopt;
    });
}

std::optional<QString> LinkOutcome(EventTree& tree, const BranchPath& path, qint16 scenarioId, const QString& number)
{
    return edit(tree, [&](EventTree& t) -> std::optional<QString> {
        TreeBranch* b = BranchAt(t, path);
        if (!b)
            return kNoSuchBranch;
        // Only an end branch can be linked; its number is stored as given.
        if (!b->isEnd())
            return QStringLiteral("Со сценарием связывается только конечная ветвь (исход).");
        b->scenarioId = scenarioId;
        b->scenario = number;
        return std::nullopt;
    });
}

std::optional<QString> UnlinkOutcome(EventTree& tree, const BranchPath& path)
{
    // Id 0 with an empty number is what checkNode treats as unlinked.
    return LinkOutcome(tree, path, 0, QString());
}

QVector<qint16> LinkedScenarios(const EventTree& tree, const BranchPath& node)
{
    QVector<qint16> ids;
    const std::vector<TreeBranch>* below = BranchesAt(tree, node);
    if (!below)
        return ids;
    // The node itself counts when it is a branch with a link; an empty path starts from the root.
    if (const TreeBranch* b = BranchAt(tree, node); b && b->scenarioId != 0)
        ids.append(b->scenarioId);
    BranchPath path = node;
    // Ids come in walk order, and duplicates are kept; a stale path gives an empty list.
    walk(*below, path, [&](const TreeBranch& b, const BranchPath&) {
        if (b.scenarioId != 0)
            ids.append(b.scenarioId);
    });
    return ids;
}

} // namespace zarnel
