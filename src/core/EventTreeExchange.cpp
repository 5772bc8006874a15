/*
 * Reads a spreadsheet of event-tree outcomes, one row per path from an initiating event to an end
 * branch, into a plan of trees and scenario entries, and writes trees back in the same column
 * layout. PlanTreeImport finds the header row and maps its columns. It reads each row alone with
 * readRow, then groups the rows by case-folded initiating event. Inside a group the frequency,
 * description and questions must agree, and the path must fit the nodes that earlier rows built
 * (conflictOf, addPath). Each group's node arena then becomes an EventTree, checked by
 * CheckEventTree. CheckTreesAgainstObject may refuse more rows before StoreTreeImport, and
 * WriteTreeTable fills the columns that TreeExchangeHeaders names.
 */
#include "core/EventTreeExchange.h"

#include "core/DelimitedText.h"
#include "core/Formats.h"
#include "core/Limits.h"
#include "core/ScenarioExchange.h"
#include "core/SpreadsheetFile.h"
#include "core/XlsxBook.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace zarnel {

namespace {

// Header texts serve both directions: export writes them and import compares their
// ExchangeHeaderKey forms, so a written table reads back.
const QString kTreeHeader = QStringLiteral("Исходное событие");
const QString kFrequencyHeader = QStringLiteral("Частота, 1/год");
const QString kOutcomeHeader = QStringLiteral("Частота исхода, 1/год");
const QString kDescriptionHeader = QStringLiteral("Описание исходного события");
const QString kBranchHeader = QStringLiteral("Ветвь %1");
const QString kProbabilityHeader = QStringLiteral("Вероятность %1");
const QString kQuestionHeader = QStringLiteral("Вопрос %1");

// How many rows from the top may stand above the header row, and how many levels a header may number.
constexpr int kHeaderSearchRows = 20;
// numbered() accepts only 1..99, so a header such as "Ветвь 100" matches nothing and its column is
// ignored.
constexpr int kMaxNumberedColumns = 99;

// Column indexes in the header row; -1 means absent, and cellAt turns -1 into an empty cell.
struct TreeColumns {
    int tree = -1;
    int frequency = -1;
    int description = -1;
    QVector<int> branch; // by level - 1; -1 where missing
    QVector<int> probability;
    QVector<int> question;
};

// Level counts from 1. The vector grows with -1 as needed, and the first column carrying a number
// wins: "Ветвь 3" in column 6 of an empty vector gives {-1, -1, 6}, and a second "Ветвь 3" is
// ignored.
void place(QVector<int>& columns, int level, int column)
{
    if (columns.size() < level)
        columns.resize(level, -1);
    if (columns[level - 1] < 0)
        columns[level - 1] = column;
}

// "ветвь 3" -> 3 for the prefix "ветвь"; 0 otherwise.
int numbered(const QString& key, const QString& prefix)
{
    // The prefix must be followed by a space; "ветвь 3" gives 3, while "ветвь 0", "ветвь x" and
    // "ветвь" give 0, which callers read as no match.
    if (!key.startsWith(prefix + u' '))
        return 0;
    bool ok = false;
    const int n = key.mid(prefix.size() + 1).trimmed().toInt(&ok);
    return ok && n >= 1 && n <= kMaxNumberedColumns ? n : 0;
}

// Only text cells count, and each single header keeps its first column. A repeated tree or
// frequency header falls through to the numbered checks, which return 0, so it is ignored.
TreeColumns columnsOf(const QVector<SheetCell>& row)
{
    TreeColumns at;
    const auto key = [](const QString& text) { return ExchangeHeaderKey(text); };
    for (int c = 0; c < row.size(); ++c) {
        if (row[c].kind != SheetCell::Text)
            continue;
        const QString k = key(row[c].text);
        if ((k == key(kTreeHeader) || k == key(QStringLiteral("Инициирующее событие"))) && at.tree < 0)
            at.tree = c;
        else if ((k == key(kFrequencyHeader) || k == key(QStringLiteral("Частота"))) && at.frequency < 0)
            at.frequency = c;
        else if (k == key(kDescriptionHeader) && at.description < 0)
            at.description = c;
        else if (const int n = numbered(k, QStringLiteral("ветвь")))
            place(at.branch, n, c);
        else if (const int n = numbered(k, QStringLiteral("вероятность")))
            place(at.probability, n, c);
        else if (const int n = numbered(k, QStringLiteral("вопрос")))
            place(at.question, n, c);
    }
    return at;
}

// An index of -1 or past the row's end yields a default SheetCell, so short rows and missing
// columns read like empty cells.
SheetCell cellAt(const QVector<SheetCell>& row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : SheetCell{};
}

bool blankRow(const QVector<SheetCell>& row)
{
    return std::all_of(row.begin(), row.end(), [](const SheetCell& c) { return c.isBlank(); });
}

QString quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// A node of the trees as the rows build them.
struct Node {
    QString name;
    double probability = 0;
    // Rows are numbered from 1, so 0 never names a real row and endLine can serve as a flag.
    int line = 0;    // the row that first named it
    int endLine = 0; // the row whose path ends here
    QString scenario;
    // Indexes into Group::nodes rather than pointers, so push_back in addPath cannot leave them
    // dangling.
    QVector<int> children;
};

struct Group {
    QString name;
    double frequency = 0;
    int line = 0;
    QString description;
    int descriptionLine = 0;
    QStringList questions;
    QVector<int> questionLines;
    // Index 0 is the initiating event. A row without branches ends there, and any later row of the
    // tree then conflicts at its first level.
    std::vector<Node> nodes{Node{}}; // the initiating event first
};

// Joins the event with the first upTo branch names: "Пожар" with ["да", "нет"] and upTo 1 gives
// «Пожар → да».
QString pathText(const Group& g, const QStringList& names, int upTo)
{
    QString text = g.name;
    for (int i = 0; i < upTo; ++i)
        text += QStringLiteral(" → ") + names[i];
    return quoted(text);
}

// Names match case-folded, so "Да" and "да" are one branch; the node keeps the spelling of the row
// that made it.
int childNamed(const Group& g, int node, const QString& name)
{
    for (int child : g.nodes[size_t(node)].children)
        if (g.nodes[size_t(child)].name.toCaseFolded() == name.toCaseFolded())
            return child;
    return -1;
}

// The row's path against the nodes the earlier rows built: the first conflict in words, or nothing.
std::optional<QString> conflictOf(const Group& g, const TreeImportRow& row)
{
    // Walks the row's path down the nodes already built and stops at the first disagreement.
    int node = 0;
    for (int level = 0; level < row.branches.size(); ++level) {
        // Checked before descending: a node where an earlier path ended cannot go on.
        if (const int end = g.nodes[size_t(node)].endLine)
            return QStringLiteral("путь проходит через исход %1 строки %2, а исход не может иметь продолжения.")
                .arg(pathText(g, row.branches, level))
                .arg(end);
        const int child = childNamed(g, node, row.branches[level]);
        // From here on the path leaves the built nodes; the remaining levels will be new, so
        // nothing more can conflict.
        if (child < 0)
            return std::nullopt;
        const Node& n = g.nodes[size_t(child)];
        // Exact comparison: a node's probability must be repeated by every row through it, digit
        // for digit as read.
        if (n.probability != row.probabilities[level])
            return QStringLiteral("вероятность ветви %1 (%2) отличается от строки %3 (%4).")
                .arg(pathText(g, row.branches, level + 1), PlainNumber(row.probabilities[level]))
                .arg(n.line)
                .arg(PlainNumber(n.probability));
        node = child;
    }
    const Node& end = g.nodes[size_t(node)];
    // Two rows with the same full path would give one outcome two frequencies and two scenarios.
    if (end.endLine)
        return QStringLiteral("тот же путь %1, что в строке %2.")
            .arg(pathText(g, row.branches, int(row.branches.size())))
            .arg(end.endLine);
    // The path ends at a node an earlier row went through. The message cites the row that made its
    // first child.
    if (!end.children.isEmpty())
        return QStringLiteral("путь %1 заканчивается в узле, от которого в строке %2 идут ветви дальше.")
            .arg(pathText(g, row.branches, int(row.branches.size())))
            .arg(g.nodes[size_t(end.children.first())].line);
    return std::nullopt;
}

void addPath(Group& g, const TreeImportRow& row)
{
    // Expects conflictOf to have found nothing. Missing nodes take this row's name, probability
    // and line, and the last node records where the path ends and its scenario.
    int node = 0;
    for (int level = 0; level < row.branches.size(); ++level) {
        int child = childNamed(g, node, row.branches[level]);
        if (child < 0) {
            Node n;
            n.name = row.branches[level];
            n.probability = row.probabilities[level];
            n.line = row.line;
            g.nodes.push_back(n);
            // The new node's index, taken after push_back.
            child = int(g.nodes.size()) - 1;
            g.nodes[size_t(node)].children.append(child);
        }
        node = child;
    }
    g.nodes[size_t(node)].endLine = row.line;
    g.nodes[size_t(node)].scenario = row.scenario;
}

// Children come in the order rows first named them, so branches and outcomes keep the table's row
// order. Only the scenario number is carried, and scenarioId stays 0.
std::vector<TreeBranch> branchesOf(const Group& g, int node)
{
    std::vector<TreeBranch> out;
    for (int child : g.nodes[size_t(node)].children) {
        const Node& n = g.nodes[size_t(child)];
        TreeBranch b;
        b.name = n.name;
        b.probability = n.probability;
        b.scenario = n.scenario;
        b.branches = branchesOf(g, child);
        out.push_back(std::move(b));
    }
    return out;
}

// The same text for every row of a tree: the first one given counts, a different one is a problem.
std::optional<QString> agree(QString& kept, int& keptLine, const QString& given, int line, const QString& what)
{
    // An empty cell neither sets nor contradicts the kept text, so rows may leave description or
    // question blank; the comparison is exact and case-sensitive.
    if (given.isEmpty())
        return std::nullopt;
    if (kept.isEmpty()) {
        kept = given;
        keptLine = line;
        return std::nullopt;
    }
    if (kept == given)
        return std::nullopt;
    return QStringLiteral("%1 %2 отличается от строки %3 (%4).")
        .arg(what, quoted(given))
        .arg(keptLine)
        .arg(quoted(kept));
}

// Reads one row's own cells: the initiating event, its frequency and the path; problems that need no other row.
TreeImportRow readRow(const QVector<SheetCell>& row, int line, const TreeColumns& at)
{
    TreeImportRow out;
    out.line = line;
    // The tree name is read before any check, so a refused row still names its tree for
    // refusedTrees in PlanTreeImport.
    out.tree = ExchangeCellText(cellAt(row, at.tree));
    if (std::any_of(row.begin(), row.end(), [](const SheetCell& c) { return c.merged; })) {
        out.problem = QStringLiteral("строка содержит объединенные ячейки.");
        return out;
    }
    if (out.tree.isEmpty()) {
        out.problem = QStringLiteral("не указано исходное событие.");
        return out;
    }
    if (out.tree.size() > kTreeTextLength) {
        out.problem = QStringLiteral("наименование исходного события длиннее %1 знаков.").arg(kTreeTextLength);
        return out;
    }
    const double frequency = ExchangeCellNumber(cellAt(row, at.frequency));
    // The negated form also rejects NaN, which a plain range test would let through.
    if (!(frequency >= kMinFrequency && frequency <= kMaxFrequency)) {
        out.problem = QStringLiteral("частота исходного события должна быть числом от %1 до %2 событий в год.")
                          .arg(FormatRiskValue(kMinFrequency), QString::number(qint64(kMaxFrequency)));
        return out;
    }
    out.frequency = frequency;
    // Taking the larger of the two lists means a probability column without its branch header is
    // still seen and reported.
    const int levels = int(std::max(at.branch.size(), at.probability.size()));
    bool ended = false;
    for (int level = 1; level <= levels; ++level) {
        const SheetCell nameCell = cellAt(row, at.branch.value(level - 1, -1));
        const SheetCell probabilityCell = cellAt(row, at.probability.value(level - 1, -1));
        // An empty name-and-probability pair ends the path. A filled level after it is refused:
        // branch 1 filled, 2 empty and 3 filled gives "ветвь 3 заполнена, а ветвь 2 перед ней
        // пуста".
        if (nameCell.isBlank() && probabilityCell.isBlank()) {
            ended = true;
            continue;
        }
        if (ended) {
            out.problem = QStringLiteral("ветвь %1 заполнена, а ветвь %2 перед ней пуста.").arg(level).arg(level - 1);
            return out;
        }
        const QString name = ExchangeCellText(nameCell);
        if (name.isEmpty()) {
            out.problem = QStringLiteral("вероятность %1 указана без ветви %1.").arg(level);
            return out;
        }
        if (name.size() > kTreeTextLength) {
            out.problem = QStringLiteral("наименование ветви %1 длиннее %2 знаков.").arg(level).arg(kTreeTextLength);
            return out;
        }
        // Tested after the name checks, so only a filled level beyond kMaxTreeLevels is refused
        // and empty trailing columns are not.
        if (level > kMaxTreeLevels) {
            out.problem = QStringLiteral("путь длиннее %1 уровней.").arg(kMaxTreeLevels);
            return out;
        }
        const double p = ExchangeCellNumber(probabilityCell);
        // Emptiness is tested on its own, so an empty probability beside a named branch is refused
        // whatever number the cell reads as.
        if (probabilityCell.isBlank() || !(p >= 0 && p <= 1)) {
            out.problem = QStringLiteral("вероятность ветви %1 должна быть числом от 0 до 1.").arg(quoted(name));
            return out;
        }
        out.branches << name;
        out.probabilities << p;
        // The outcome frequency is the running product: 1E-04 × 0,2 × 0,5 gives 1E-05 after
        // rounding.
        out.frequency *= p;
    }
    // Rounded like PathFrequency, so an imported outcome equals the frequency the tree later
    // computes for it.
    out.frequency = RoundSignificant(out.frequency);
    return out;
}

} // namespace

// Row problems come first, each prefixed with its row number, then the node problems from
// CheckEventTree.
QStringList TreeImportPlan::problems() const
{
    QStringList lines;
    for (const TreeImportRow& r : rows)
        if (!r.problem.isEmpty())
            lines << QStringLiteral("Строка %1: %2").arg(r.line).arg(r.problem);
    return lines + nodeProblems;
}

// Event and frequency, a name and probability pair per level, outcome frequency, the scenario
// headers, description and one question per level. The scenario frequency header is left out
// because the frequency column already uses it; tableOf fills cells in this same order.
QStringList TreeExchangeHeaders(int levels)
{
    QStringList h{kTreeHeader, kFrequencyHeader};
    for (int level = 1; level <= levels; ++level)
        h << kBranchHeader.arg(level) << kProbabilityHeader.arg(level);
    h << kOutcomeHeader;
    for (const QString& s : ExchangeHeaders())
        if (s != kFrequencyHeader)
            h << s;
    h << kDescriptionHeader;
    for (int level = 1; level <= levels; ++level)
        h << kQuestionHeader.arg(level);
    return h;
}

TreeImportPlan PlanTreeImport(const SheetData& data)
{
    TreeImportPlan plan;
    int first = -1;
    TreeColumns at;
    // Only the first kHeaderSearchRows rows are searched, and the loop stops at the first one with
    // a tree column. `at` keeps that row's columns, and `first` is both its 1-based number and the
    // index of the first data row.
    for (int r = 0; r < std::min<int>(int(data.rows.size()), kHeaderSearchRows) && first < 0; ++r) {
        at = columnsOf(data.rows[r]);
        if (at.tree >= 0)
            first = r + 1;
    }
    if (first < 0) {
        plan.error = QStringLiteral("В таблице нет строки заголовков со столбцом «%1».").arg(kTreeHeader);
        return plan;
    }
    if (at.frequency < 0) {
        plan.error = QStringLiteral("В таблице нет столбца «%1».").arg(kFrequencyHeader);
        return plan;
    }
    // Scenario columns come from the same header row; none found means no row can link a scenario.
    const std::optional<ScenarioColumns> scenarioColumns = ScenarioColumns::find(data.rows[first - 1]);

    // Non-empty rows are counted first, so an oversized table is refused whole before any row is
    // read.
    int dataRows = 0;
    for (int r = first; r < data.rows.size(); ++r)
        dataRows += blankRow(data.rows[r]) ? 0 : 1;
    if (dataRows == 0) {
        plan.error = QStringLiteral("В таблице нет строк деревьев событий.");
        return plan;
    }
    if (dataRows > kMaxImportRows) {
        plan.error =
            QStringLiteral("В таблице %1 строк, а больше %2 прочитать нельзя.").arg(dataRows).arg(kMaxImportRows);
        return plan;
    }

    QVector<Group> groups;
    QHash<QString, int> groupOf; // case-folded initiating event
    // Case-folded scenario number to the row that claimed it, since a scenario takes its frequency
    // from one outcome only.
    QHash<QString, int> lineOfScenario;
    QSet<QString> refusedTrees;
    plan.rows.reserve(dataRows);
    for (int r = first; r < data.rows.size(); ++r) {
        const QVector<SheetCell>& cells = data.rows[r];
        if (blankRow(cells))
            continue;
        TreeImportRow row = readRow(cells, r + 1, at);
        // row.frequency is already the path product, so the scenario receives the outcome's
        // frequency, not the initiating one.
        if (row.problem.isEmpty() && scenarioColumns && !scenarioColumns->isBlank(cells)) {
            const ImportRow scenario = scenarioColumns->read(cells, row.line, row.frequency);
            row.scenario = scenario.entry.name;
            const QString key = row.scenario.toCaseFolded();
            if (row.branches.isEmpty())
                row.problem = QStringLiteral("строка без ветвей не может указывать сценарий: со сценарием "
                                             "связывается конечная ветвь.");
            else if (!scenario.problem.isEmpty())
                row.problem = QStringLiteral("сценарий %1: %2").arg(quoted(row.scenario), scenario.problem);
            else if (lineOfScenario.contains(key))
                row.problem = QStringLiteral("сценарий %1 уже указан в строке %2: сценарий получает частоту только "
                                             "от одного исхода.")
                                  .arg(quoted(row.scenario))
                                  .arg(lineOfScenario.value(key));
            else {
                lineOfScenario.insert(key, row.line);
                plan.scenarios.append(scenario.entry);
            }
        }
        if (row.problem.isEmpty()) {
            const QString key = row.tree.toCaseFolded();
            if (!groupOf.contains(key)) {
                groupOf.insert(key, int(groups.size()));
                Group g;
                g.name = row.tree;
                // Read from the cell, because row.frequency has already been multiplied by the
                // path's probabilities.
                g.frequency = ExchangeCellNumber(cellAt(cells, at.frequency));
                g.line = row.line;
                groups.append(g);
            }
            Group& g = groups[groupOf.value(key)];
            const double frequency = ExchangeCellNumber(cellAt(cells, at.frequency));
            // Exact comparison against the first row of the tree; a different value refuses the
            // row, not the tree's frequency.
            if (frequency != g.frequency)
                row.problem = QStringLiteral("частота исходного события %1 (%2) отличается от строки %3 (%4).")
                                  .arg(quoted(g.name), PlainNumber(frequency))
                                  .arg(g.line)
                                  .arg(PlainNumber(g.frequency));
            if (row.problem.isEmpty())
                if (auto problem =
                        agree(g.description, g.descriptionLine, ExchangeCellText(cellAt(cells, at.description)),
                              row.line, QStringLiteral("описание исходного события")))
                    row.problem = *problem;
            for (int level = 1; level <= at.question.size() && row.problem.isEmpty(); ++level) {
                while (g.questions.size() < level) {
                    g.questions.append(QString());
                    g.questionLines.append(0);
                }
                if (auto problem = agree(g.questions[level - 1], g.questionLines[level - 1],
                                         ExchangeCellText(cellAt(cells, at.question[level - 1])), row.line,
                                         QStringLiteral("вопрос уровня %1").arg(level)))
                    row.problem = *problem;
            }
            if (row.problem.isEmpty())
                if (auto problem = conflictOf(g, row))
                    row.problem = *problem;
            if (row.problem.isEmpty())
                addPath(g, row);
        }
        // One refused row marks its whole tree, so later sums of that tree are not reported.
        if (!row.problem.isEmpty() && !row.tree.isEmpty())
            refusedTrees.insert(row.tree.toCaseFolded());
        plan.rows.append(row);
    }

    for (const Group& g : groups) {
        EventTree tree;
        tree.name = g.name;
        tree.frequency = g.frequency;
        tree.description = g.description;
        tree.branches = branchesOf(g, 0);
        // Question columns deeper than the tree are dropped: a two-level tree keeps only questions
        // 1 and 2.
        tree.questions = g.questions.mid(0, TreeDepth(tree));
        // With a row of the tree refused, its nodes are incomplete: their sums would only mislead.
        if (!refusedTrees.contains(g.name.toCaseFolded()))
            plan.nodeProblems << CheckEventTree(tree);
        // Refused trees are still added; problems() lists the rows that were refused.
        plan.trees.append(tree);
    }
    return plan;
}

TreeImportPlan PlanTreeImportFile(const QString& path)
{
    // A file that cannot be read gives a plan holding only the error text.
    const SheetRead read = ReadSpreadsheetFile(path);
    if (!read.data) {
        TreeImportPlan plan;
        plan.error = read.error;
        return plan;
    }
    return PlanTreeImport(*read.data);
}

void CheckTreesAgainstObject(Connection& c, qint16 objectId, TreeImportPlan& plan)
{
    // Object id 0 skips the check: there are no stored trees to compare against.
    if (objectId == 0)
        return;
    QSet<QString> replaced;
    // Stored trees named in the table, trimmed and case-folded, are left out of the check, since
    // their links are the ones the table gives.
    for (const EventTree& t : plan.trees)
        replaced.insert(t.name.trimmed().toCaseFolded());
    QHash<QString, QString> linkedElsewhere; // classification number -> the outcome of a tree that stays
    for (const EventTree& t : ReadEventTrees(c, objectId)) {
        if (replaced.contains(t.name.trimmed().toCaseFolded()))
            continue;
        for (const TreeOutcome& o : TreeOutcomes(t))
            if (o.scenarioId != 0)
                linkedElsewhere.insert(o.scenario.toCaseFolded(), PathText(t, o.path));
    }
    // A scenario still linked from a stored tree outside the table cannot also be claimed by a
    // table row.
    for (TreeImportRow& row : plan.rows)
        if (row.problem.isEmpty() && linkedElsewhere.contains(row.scenario.toCaseFolded()))
            row.problem = QStringLiteral("сценарий %1 уже связан с исходом %2 дерева, которого нет в таблице.")
                              .arg(quoted(row.scenario), quoted(linkedElsewhere.value(row.scenario.toCaseFolded())));
}

TreeImportOutcome StoreTreeImport(Connection& c, qint16 objectId, const TreeImportPlan& plan)
{
    // Passes the plan on as it is; whether its problems stop the import is decided by the caller.
    return StoreEventTrees(c, objectId, plan.trees, plan.scenarios);
}

namespace {

using Cells = QVector<QVariant>; // a text, a number or nothing, per column

QVector<Cells> tableOf(const QVector<EventTree>& trees, const QVector<ScenarioEntry>& scenarios, int levels)
{
    // Case-folded scenario number to entry; an outcome whose number is not listed gets a default
    // entry.
    QHash<QString, ScenarioEntry> byNumber;
    for (const ScenarioEntry& e : scenarios)
        byNumber.insert(e.name.toCaseFolded(), e);
    QVector<Cells> rows;
    for (const EventTree& t : trees) {
        QVector<TreeOutcome> outcomes = TreeOutcomes(t);
        // A tree without branches still gets one row holding just its event and frequency.
        if (outcomes.isEmpty())
            outcomes.append(TreeOutcome{{}, t.frequency, 0, QString()});
        for (const TreeOutcome& o : outcomes) {
            Cells row{t.name, t.frequency};
            // Follows the outcome's branch indexes down the levels. Levels beyond the path stay
            // empty, so shorter paths line up with longer ones.
            const std::vector<TreeBranch>* level = &t.branches;
            for (int i = 0; i < levels; ++i) {
                if (i < o.path.size()) {
                    const TreeBranch& b = (*level)[size_t(o.path[i])];
                    row << b.name << b.probability;
                    level = &b.branches;
                } else {
                    row << QVariant() << QVariant();
                }
            }
            // An empty path has no outcome of its own, so its outcome frequency cell stays empty.
            row << (o.path.isEmpty() ? QVariant() : QVariant(o.frequency));
            if (o.scenario.isEmpty()) {
                // Eight empty cells keep the columns after the scenario block aligned when the
                // outcome has no scenario.
                for (int column = 0; column < 8; ++column)
                    row << QVariant();
            } else {
                const ScenarioEntry e = byNumber.value(o.scenario.toCaseFolded());
                const auto value = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
                std::optional<double> sanitary;
                // The sum of indicators 1 and 2, each counted as 0 when absent: 2 and absent give
                // 2, and it stays empty only when both are absent.
                if (e.indicators[1] || e.indicators[2])
                    sanitary = e.indicators[1].value_or(0) + e.indicators[2].value_or(0);
                row << o.scenario << e.title << value(e.indicators[0]) << value(e.indicators[1])
                    << value(e.indicators[2]) << value(sanitary) << value(e.indicators[3]) << value(e.errorFactor);
            }
            row << t.description;
            for (int i = 0; i < levels; ++i)
                row << t.questions.value(i);
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

bool WriteTreeTable(const QString& path, const QVector<EventTree>& trees, const QVector<ScenarioEntry>& scenarios,
                    QString* error)
{
    // At least one level, so even a table of trees without branches has "Ветвь 1" and "Вероятность
    // 1" columns.
    int levels = 1;
    for (const EventTree& t : trees)
        levels = std::max(levels, TreeDepth(t));
    const QStringList headers = TreeExchangeHeaders(levels);
    const QVector<Cells> rows = tableOf(trees, scenarios, levels);
    // The extension decides the format: ".csv" in any case writes delimited text, anything else an
    // xlsx book.
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        QVector<QStringList> text{headers};
        for (const Cells& row : rows) {
            QStringList fields;
            for (const QVariant& v : row)
                fields << (v.typeId() == QMetaType::Double ? CsvNumber(v.toDouble()) : v.toString());
            text.append(fields);
        }
        return WriteCsvFile(path, text, error);
    }
    XlsxBook book(path);
    const int s = book.addSheet(QStringLiteral("Деревья событий"));
    for (int c = 0; c < headers.size(); ++c) {
        book.header(s, 0, c, headers[c]);
        // The event column is wider (30) than every other column (14).
        book.columnWidth(s, c, c == 0 ? 30 : 14);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            // Doubles become number cells and the rest text; data rows start at sheet row 1, under
            // the header row 0.
            if (v.typeId() == QMetaType::Double)
                book.number(s, r + 1, c, v.toDouble());
            else
                book.text(s, r + 1, c, v.toString());
        }
    return book.close(error);
}

} // namespace zarnel
