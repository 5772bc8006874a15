/*
 * Keeps an object's event trees in three tables and reads them back as nested branches: tabDerevo
 * holds one row per tree, tabVetv one row per branch tied to its parent by Id_rod and ordered by
 * Poz, and tabVopros one question per level. Reading groups the branch rows by tree and parent,
 * then builds each tree recursively from the parent key 0. Saving a single tree runs in one
 * transaction: it compares the stored tree with the caller's copy, lets a callback adjust it,
 * checks the object's trees together, writes, and copies every linked outcome's frequency into
 * tabScen. Import replaces stored trees whose initiating event has the same case-folded name,
 * writes the scenarios first and links outcomes to them by classification number. Scenario links
 * are kept as scenario keys and shown by classification number.
 */
#include "core/EventTreeStore.h"

#include "core/Formats.h"
#include "core/Limits.h"
#include "core/ObjectStore.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace zarnel {

namespace {

// Reported with out.conflict set whenever saveOnce finds the tree missing from the database or
// different from the copy the caller read.
const QString kConflict = QStringLiteral("Дерево событий изменено или удалено другим пользователем! Изменения не "
                                         "сохранены: окно показывает дерево из базы данных.");

// One tabVetv row: id is unique only within its tree, pos is the 1-based order among siblings, and
// scenarioId is 0 when the branch is not linked.
struct BranchRow {
    int id = 0;
    int pos = 0;
    QString name;
    double probability = 0;
    qint16 scenarioId = 0;
};

using RowsByParent = QHash<int, QVector<BranchRow>>;

// Foreign data may hold a cycle or a path deeper than the program writes: reading stops one level below the
// deepest allowed, so the tree check refuses it instead of recursing for ever.
std::vector<TreeBranch> assemble(const RowsByParent& rows, int parent, int depth, const QHash<qint16, QString>& numbers)
{
    std::vector<TreeBranch> out;
    if (depth > kMaxTreeLevels + 1)
        return out;
    // A branch with no children has no entry, so value() gives an empty vector and the recursion
    // stops there.
    QVector<BranchRow> children = rows.value(parent);
    // Ordered by Poz; the stable sort keeps the read order among siblings that share a position,
    // which only foreign data can produce.
    std::stable_sort(children.begin(), children.end(),
                     [](const BranchRow& a, const BranchRow& b) { return a.pos < b.pos; });
    for (const BranchRow& r : children) {
        TreeBranch b;
        b.name = r.name;
        b.probability = r.probability;
        // A link to a scenario deleted outside the program is no link.
        if (const auto number = numbers.constFind(r.scenarioId); r.scenarioId != 0 && number != numbers.constEnd()) {
            b.scenarioId = r.scenarioId;
            b.scenario = *number;
        }
        // The top level is read at depth 1, so branches are still read at depth kMaxTreeLevels + 1
        // and the call for depth kMaxTreeLevels + 2 returns nothing.
        b.branches = assemble(rows, r.id, depth + 1, numbers);
        out.push_back(std::move(b));
    }
    return out;
}

// Reads every tree of the object, or only the tree keyed by only, sorted by name; gives nothing
// when the tables do not exist yet.
QVector<EventTree> readTrees(const Connection& c, qint16 objectId, std::optional<qint16> only)
{
    QVector<EventTree> trees;
    if (!EventTreeTablesExist(c))
        return trees;
    // The branch and question tables key their tree as Id_der, while tabDerevo calls the same key
    // Id (see treeWhich below).
    const QString which = only ? QStringLiteral(" AND Id_der=%1").arg(*only) : QString();
    QHash<int, RowsByParent> rowsByTree;
    for (const QSqlRecord& r :
         c.select(QStringLiteral("SELECT * FROM tabVetv WHERE Id_obj=?") + which, {int(objectId)})) {
        BranchRow row{FieldInt16(r, "Id"), FieldInt16(r, "Poz"), FieldText(r, "Name"), FieldDouble(r, "Ver"),
                      FieldInt16(r, "Id_scen")};
        // Grouped first by tree, then by parent; top-level branches have Id_rod 0, which is where
        // assemble starts.
        rowsByTree[FieldInt16(r, "Id_der")][FieldInt16(r, "Id_rod")].append(row);
    }
    QHash<int, QStringList> questions;
    for (const QSqlRecord& r :
         c.select(QStringLiteral("SELECT * FROM tabVopros WHERE Id_obj=?") + which, {int(objectId)})) {
        const int level = FieldInt16(r, "Uroven");
        // Levels outside 1..kMaxTreeLevels are dropped rather than allowed to grow the list
        // without bound.
        if (level < 1 || level > kMaxTreeLevels)
            continue;
        QStringList& q = questions[FieldInt16(r, "Id_der")];
        // Pads with empty questions, so a tree holding only a level-3 question reads as ["", "",
        // question].
        while (q.size() < level)
            q.append(QString());
        q[level - 1] = FieldText(r, "Name");
    }
    QHash<qint16, QString> numbers;
    for (const ScenarioRecord& s : ListScenarios(c, objectId))
        numbers.insert(s.id, s.name);
    const QString treeWhich = only ? QStringLiteral(" AND Id=%1").arg(*only) : QString();
    for (const QSqlRecord& r : c.select(QStringLiteral("SELECT * FROM tabDerevo WHERE Id_obj=?") + treeWhich +
                                            QStringLiteral(" ORDER BY Name"),
                                        {int(objectId)})) {
        EventTree t;
        t.id = FieldInt16(r, "Id");
        t.name = FieldText(r, "Name");
        t.description = FieldIsEmpty(r, "Opis") ? QString() : FieldText(r, "Opis");
        t.frequency = FieldDouble(r, "Risk");
        t.branches = assemble(rowsByTree.value(t.id), 0, 1, numbers);
        // Questions deeper than the deepest branch are dropped, so the list never outgrows the
        // tree.
        t.questions = questions.value(t.id).mid(0, TreeDepth(t));
        trees.append(t);
    }
    return trees;
}

// For 0 (no link) binds a null value typed as int rather than the number 0, the same state
// UnlinkScenario leaves by setting Id_scen to NULL.
QVariant scenarioValue(qint16 id)
{
    return id != 0 ? QVariant(int(id)) : QVariant(QMetaType::fromType<int>());
}

// Pre-order, depth first: a branch gets its key before its children, and nextId is shared across
// the whole tree. Two top branches with two children each give A=1, A1=2, A2=3, B=4, B1=5, B2=6,
// while Poz restarts at 1 in each sibling group.
void insertBranches(Connection& c, qint16 obj, qint16 tree, const std::vector<TreeBranch>& branches, int parent,
                    int& nextId)
{
    for (int i = 0; i < int(branches.size()); ++i) {
        const TreeBranch& b = branches[size_t(i)];
        const int id = nextId++;
        c.exec(QStringLiteral("INSERT INTO tabVetv (Id_obj, Id_der, Id, Id_rod, Poz, Name, Ver, Id_scen) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {int(obj), int(tree), id, parent, i + 1, b.name.trimmed(), b.probability, scenarioValue(b.scenarioId)});
        insertBranches(c, obj, tree, b.branches, id, nextId);
    }
}

// Removes the tree's branches and questions only; the tabDerevo row is updated by writeTree or
// deleted by the caller.
void deleteTreeRows(Connection& c, qint16 obj, qint16 tree)
{
    for (const char* table : {"tabVetv", "tabVopros"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE Id_obj=? AND Id_der=?").arg(QLatin1String(table)),
               {int(obj), int(tree)});
}

// The tree's rows under its key; a stored tree of that key is replaced.
void writeTree(Connection& c, qint16 obj, const EventTree& t, bool exists)
{
    // An empty description is stored as NULL; readTrees turns an empty field back into an empty
    // string.
    const QVariant opis = t.description.isEmpty() ? QVariant() : QVariant(t.description);
    // Updating in place keeps the tree's key. The old branches are removed so they can be inserted
    // again under fresh keys.
    if (exists) {
        c.exec(QStringLiteral("UPDATE tabDerevo SET Name=?, Opis=?, Risk=? WHERE Id_obj=? AND Id=?"),
               {t.name.trimmed(), opis, t.frequency, int(obj), int(t.id)});
        deleteTreeRows(c, obj, t.id);
    } else {
        c.exec(QStringLiteral("INSERT INTO tabDerevo (Id_obj, Id, Name, Opis, Risk) VALUES (?, ?, ?, ?, ?)"),
               {int(obj), int(t.id), t.name.trimmed(), opis, t.frequency});
    }
    // Branch keys start again at 1 for each write, because the tree's old branch rows are gone or
    // never existed.
    int nextId = 1;
    insertBranches(c, obj, t.id, t.branches, 0, nextId);
    const int depth = TreeDepth(t);
    // Only levels that have a branch and a non-blank question are written; readTrees restores the
    // skipped ones as empty strings.
    for (int level = 1; level <= std::min<int>(depth, int(t.questions.size())); ++level)
        if (!t.questions[level - 1].trimmed().isEmpty())
            c.exec(QStringLiteral("INSERT INTO tabVopros (Id_obj, Id_der, Uroven, Name) VALUES (?, ?, ?, ?)"),
                   {int(obj), int(t.id), level, t.questions[level - 1].trimmed()});
}

// The lowest unused key from 1: with keys {1, 2, 4} stored it gives 3. 0 means every key up to
// 32767 is taken, so 0 never serves as a tree key.
qint16 freeTreeId(const Connection& c, qint16 obj)
{
    QSet<int> used;
    for (const QSqlRecord& r : c.select(QStringLiteral("SELECT Id FROM tabDerevo WHERE Id_obj=?"), {int(obj)}))
        used.insert(FieldInt16(r, "Id"));
    for (int n = 1; n <= 32767; ++n)
        if (!used.contains(n))
            return qint16(n);
    return 0;
}

QString quoted(const QString& text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Saves the tree once the stored trees were read and checked; prepare may change the tree first (a link to a
// scenario it creates) and refuse with a problem.
TreeSaveOutcome saveOnce(Connection& c, qint16 objectId, EventTree tree, const std::optional<EventTree>& asRead,
                         const std::function<std::optional<QString>(EventTree&)>& prepare)
{
    TreeSaveOutcome out;
    // The check and the write share one transaction, so the tree that was compared is the tree
    // that gets replaced; every early return leaves without commit.
    Transaction t(c);
    RequireObject(c, objectId);
    QVector<EventTree> all = ReadEventTrees(c, objectId);
    const auto stored = std::find_if(all.begin(), all.end(), [&](const EventTree& s) { return s.id == tree.id; });
    // A conflict arises when the tree carries a key that is no longer stored, or when the caller
    // passes its read copy and the stored tree is missing or differs from it. A new tree (key 0)
    // without asRead skips this check.
    if ((tree.id != 0 && stored == all.end()) || (asRead && (stored == all.end() || *stored != *asRead))) {
        out.conflict = true;
        out.problems << kConflict;
        return out;
    }
    // prepare works on this call's copy of the tree after the conflict check, and may write to the
    // database inside the same transaction (LinkOutcomeToScenario creates a scenario here).
    if (prepare) {
        if (const auto problem = prepare(tree)) {
            out.problems << *problem;
            return out;
        }
    }
    // The list now shows the object as it would be after saving, so duplicate names and scenarios
    // linked twice are caught across all trees.
    if (stored != all.end())
        *stored = tree;
    else
        all.append(tree);
    out.problems = CheckObjectTrees(c, objectId, all);
    if (!out.problems.isEmpty())
        return out;
    // Decided before a key is chosen: a new tree must be inserted, an existing one updated.
    const bool exists = tree.id != 0;
    if (!exists) {
        tree.id = freeTreeId(c, objectId);
        if (tree.id == 0) {
            out.problems << QStringLiteral("У объекта нет свободного номера дерева событий.");
            return out;
        }
        RunKeyHook();
    }
    writeTree(c, objectId, tree, exists);
    // Run after writing so that each scenario linked from an outcome gets that outcome's current
    // frequency.
    ApplyTreeFrequencies(c, objectId);
    t.commit();
    // Stays 0 whenever problems or a conflict are returned instead.
    out.treeId = tree.id;
    return out;
}

// A tree that fails its own check is refused before the database is touched. Each attempt passed
// to RetryOnKeyTaken calls saveOnce from the start, so it reads the stored trees again and picks
// its key again.
TreeSaveOutcome save(Connection& c, qint16 objectId, const EventTree& tree, const std::optional<EventTree>& asRead,
                     const std::function<std::optional<QString>(EventTree&)>& prepare = {})
{
    TreeSaveOutcome out;
    out.problems = CheckEventTree(tree);
    if (!out.problems.isEmpty())
        return out;
    EnsureEventTreeTables(c);
    return RetryOnKeyTaken([&] { return saveOnce(c, objectId, tree, asRead, prepare); });
}

} // namespace

// Only on PostgreSQL do the tables get keys and cascading deletes; elsewhere deleteTreeRows and
// DeleteObjectTrees remove the rows themselves. The Id_scen index serves the lookups by scenario
// in UnlinkScenario and TreeOfScenario.
void EnsureEventTreeTables(Connection& c)
{
    const ColumnTypes type = ColumnTypesOf(c);
    // The server keeps the trees with their object and the branches with their tree on its own as well.
    const bool keys = c.isPostgres();
    const QString treeKeys = keys ? QStringLiteral(", PRIMARY KEY (Id_obj, Id), FOREIGN KEY (Id_obj) REFERENCES "
                                                   "tabObjekt (Id) ON DELETE CASCADE")
                                  : QString();
    const auto rowKeys = [&](const char* key) {
        return keys ? QStringLiteral(", PRIMARY KEY (Id_obj, Id_der, %1), FOREIGN KEY (Id_obj, Id_der) REFERENCES "
                                     "tabDerevo (Id_obj, Id) ON DELETE CASCADE")
                          .arg(QLatin1String(key))
                    : QString();
    };
    CreateMissingTables(
        c, {{QStringLiteral("tabDerevo"),
             {"CREATE TABLE tabDerevo (Id_obj SMALLINT, Id SMALLINT, Name " + type.name + ", Opis TEXT, Risk " +
              type.real + treeKeys + ")"}},
            {QStringLiteral("tabVetv"),
             {"CREATE TABLE tabVetv (Id_obj SMALLINT, Id_der SMALLINT, Id SMALLINT, Id_rod SMALLINT, Poz SMALLINT, "
              "Name " +
                  type.name + ", Ver " + type.real + ", Id_scen SMALLINT" + rowKeys("Id") + ")",
              QStringLiteral("CREATE INDEX ixVetv ON tabVetv (Id_obj, Id_der)"),
              QStringLiteral("CREATE INDEX ixVetvScen ON tabVetv (Id_obj, Id_scen)")}},
            {QStringLiteral("tabVopros"),
             {"CREATE TABLE tabVopros (Id_obj SMALLINT, Id_der SMALLINT, Uroven SMALLINT, Name TEXT" +
              rowKeys("Uroven") + ")"}}});
}

// Presence is judged by tabVetv alone, with the name compared case-insensitively.
bool EventTreeTablesExist(const Connection& c)
{
    const QStringList tables = c.database().tables();
    return std::any_of(tables.begin(), tables.end(),
                       [](const QString& t) { return t.compare(QLatin1String("tabVetv"), Qt::CaseInsensitive) == 0; });
}

QVector<EventTree> ReadEventTrees(const Connection& c, qint16 objectId)
{
    return readTrees(c, objectId, std::nullopt);
}

// nullopt when the tables or the tree do not exist.
std::optional<EventTree> ReadEventTree(const Connection& c, qint16 objectId, qint16 treeId)
{
    const QVector<EventTree> trees = readTrees(c, objectId, treeId);
    if (trees.isEmpty())
        return std::nullopt;
    return trees.first();
}

// Checks the trees of one object together against its stored scenarios and returns one message per
// problem, or an empty list.
QStringList CheckObjectTrees(Connection& c, qint16 objectId, const QVector<EventTree>& trees)
{
    QStringList problems;
    QHash<qint16, QString> numbers;
    for (const ScenarioRecord& s : ListScenarios(c, objectId))
        numbers.insert(s.id, s.name);
    QSet<QString> names;
    QHash<qint16, QString> linkedAt; // scenario -> the outcome that gives it its frequency
    for (const EventTree& t : trees) {
        // Names are compared trimmed and case-folded, so "Пожар" and " пожар " clash; every repeat
        // after the first gets its own message.
        const QString folded = t.name.trimmed().toCaseFolded();
        if (names.contains(folded))
            problems << QStringLiteral("Исходное событие %1 уже есть у объекта: выберите другое наименование.")
                            .arg(quoted(t.name.trimmed()));
        names.insert(folded);
        for (const TreeOutcome& o : TreeOutcomes(t)) {
            if (o.scenarioId == 0)
                continue;
            const QString outcome = quoted(PathText(t, o.path));
            if (!numbers.contains(o.scenarioId)) {
                problems << QStringLiteral("Исход %1: у объекта нет сценария %2.")
                                .arg(outcome, o.scenario.isEmpty() ? QStringLiteral("№ %1").arg(o.scenarioId)
                                                                   : quoted(o.scenario));
                continue;
            }
            const QString number = quoted(numbers.value(o.scenarioId));
            // The first outcome to name a scenario keeps it; each later one is reported against
            // that first outcome.
            if (const auto other = linkedAt.constFind(o.scenarioId); other != linkedAt.constEnd())
                problems << QStringLiteral("Сценарий %1 уже связан с исходом %2: сценарий получает частоту только "
                                           "от одного исхода.")
                                .arg(number, *other);
            else
                linkedAt.insert(o.scenarioId, outcome);
            // Written as a negation so that a NaN frequency is refused too, not only one below
            // kMinFrequency, such as a path that passes a probability of 0.
            if (!(o.frequency >= kMinFrequency))
                problems << QStringLiteral("Частота исхода %1 (сценарий %2) была бы %3, а частота сценария должна "
                                           "быть не меньше %4: отвяжите сценарий или задайте вероятность больше 0.")
                                .arg(outcome, number, PlainNumber(o.frequency), FormatRiskValue(kMinFrequency));
        }
    }
    return problems;
}

// The same save without a prepare step: the tree is checked, compared with asRead and written as
// given.
TreeSaveOutcome SaveEventTree(Connection& c, qint16 objectId, const EventTree& tree,
                              const std::optional<EventTree>& asRead)
{
    return save(c, objectId, tree, asRead);
}

// Links the end branch at path to the scenario with the trimmed number, and first creates that
// scenario (with title and the path's frequency as its risk) when the object has none by that
// number. Runs in the save transaction, so a created scenario is kept only when the save commits.
TreeSaveOutcome LinkOutcomeToScenario(Connection& c, qint16 objectId, const EventTree& tree, const BranchPath& path,
                                      const QString& number, const QString& title,
                                      const std::optional<EventTree>& asRead)
{
    const QString name = number.trimmed();
    return save(c, objectId, tree, asRead, [&](EventTree& t) -> std::optional<QString> {
        const TreeBranch* b = BranchAt(t, path);
        if (!b || !b->isEnd())
            return QStringLiteral("Со сценарием связывается только конечная ветвь (исход).");
        if (name.isEmpty())
            return QStringLiteral("Не введен классификационный номер сценария.");
        std::optional<ScenarioRecord> scenario = FindScenarioByName(c, objectId, name);
        if (!scenario) {
            ScenarioEntry entry;
            entry.name = name;
            entry.title = title.trimmed();
            entry.risk = PathFrequency(t, path);
            if (const auto problem = ValidateScenarioEntry(entry))
                return problem->message;
            WriteScenarios(c, objectId, {entry}, false);
            scenario = FindScenarioByName(c, objectId, name);
            // The scenario was just written in this transaction; failing to find it again is
            // treated as a database error.
            if (!scenario)
                throw DbError(QStringLiteral("новый сценарий не найден"));
        }
        return LinkOutcome(t, path, scenario->id, scenario->name);
    });
}

// False when the tables are missing, the tree is gone, or it differs from the caller's read copy.
// Linked scenarios keep their last frequency.
bool DeleteEventTree(Connection& c, qint16 objectId, qint16 treeId, const std::optional<EventTree>& asRead)
{
    if (!EventTreeTablesExist(c))
        return false;
    Transaction t(c);
    const std::optional<EventTree> stored = ReadEventTree(c, objectId, treeId);
    if (!stored || (asRead && *stored != *asRead))
        return false;
    deleteTreeRows(c, objectId, treeId);
    c.exec(QStringLiteral("DELETE FROM tabDerevo WHERE Id_obj=? AND Id=?"), {int(objectId), int(treeId)});
    t.commit();
    return true;
}

// Commits only when WriteEventTrees reports no problems.
TreeImportOutcome StoreEventTrees(Connection& c, qint16 objectId, const QVector<EventTree>& trees,
                                  const QVector<ScenarioEntry>& scenarios)
{
    EnsureEventTreeTables(c);
    Transaction t(c);
    TreeImportOutcome out = WriteEventTrees(c, objectId, trees, scenarios);
    if (out.problems.isEmpty())
        t.commit();
    return out;
}

// Writes imported trees inside the caller's transaction. Order matters: each tree is checked
// alone, then stored trees of the same case-folded name are deleted, the scenarios are written,
// links are resolved, and all trees are checked together before any tree is written.
TreeImportOutcome WriteEventTrees(Connection& c, qint16 objectId, const QVector<EventTree>& trees,
                                  const QVector<ScenarioEntry>& scenarios)
{
    TreeImportOutcome out;
    for (const EventTree& tree : trees)
        out.problems << CheckEventTree(tree);
    if (!out.problems.isEmpty())
        return out;
    RequireObject(c, objectId);
    QVector<EventTree> kept = ReadEventTrees(c, objectId);
    // Keeps a replaced tree's key so that it is written back under it.
    QHash<QString, qint16> replaced; // case-folded initiating event -> key
    for (const EventTree& tree : trees) {
        const QString folded = tree.name.trimmed().toCaseFolded();
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const EventTree& s) { return s.name.trimmed().toCaseFolded() == folded; });
        if (same == kept.end())
            continue;
        replaced.insert(folded, same->id);
        deleteTreeRows(c, objectId, same->id);
        c.exec(QStringLiteral("DELETE FROM tabDerevo WHERE Id_obj=? AND Id=?"), {int(objectId), int(same->id)});
        // Dropped from kept, so the object-wide check does not see the old tree and the new one as
        // a duplicate name.
        kept.erase(same);
    }
    // Written before links are resolved, so an outcome may name a scenario that arrives in the
    // same import.
    out.scenarios = WriteScenarios(c, objectId, scenarios, true);

    QHash<QString, ScenarioRecord> byNumber;
    for (const ScenarioRecord& s : ListScenarios(c, objectId))
        byNumber.insert(s.name.toCaseFolded(), s);
    QVector<EventTree> incoming = trees;
    for (EventTree& tree : incoming) {
        // Children are resolved before their parent. Numbers are matched trimmed and case-folded,
        // and the branch then takes the stored scenario's key and its spelling of the number.
        const std::function<void(std::vector<TreeBranch>&)> resolve = [&](std::vector<TreeBranch>& branches) {
            for (TreeBranch& b : branches) {
                resolve(b.branches);
                if (b.scenario.isEmpty())
                    continue;
                const auto found = byNumber.constFind(b.scenario.trimmed().toCaseFolded());
                if (found == byNumber.constEnd()) {
                    out.problems << QStringLiteral("Исход «%1»: у объекта нет сценария «%2».")
                                        .arg(tree.name.trimmed() + QStringLiteral(" → ") + b.name, b.scenario);
                    continue;
                }
                b.scenarioId = found->id;
                b.scenario = found->name;
            }
        };
        resolve(tree.branches);
    }
    out.problems << CheckObjectTrees(c, objectId, kept + incoming);
    if (!out.problems.isEmpty())
        return out; // the caller rolls back

    QSet<int> used;
    for (const QSqlRecord& r : c.select(QStringLiteral("SELECT Id FROM tabDerevo WHERE Id_obj=?"), {int(objectId)}))
        used.insert(FieldInt16(r, "Id"));
    // A tree that is not a replacement gets the lowest key not among the object's stored keys or
    // those given so far in this loop.
    int next = 1;
    for (EventTree& tree : incoming) {
        if (const auto key = replaced.constFind(tree.name.trimmed().toCaseFolded()); key != replaced.constEnd()) {
            tree.id = *key;
            ++out.treesReplaced;
        } else {
            while (next <= 32767 && used.contains(next))
                ++next;
            if (next > 32767) {
                out.problems << QStringLiteral("У объекта нет свободного номера дерева событий.");
                return out;
            }
            tree.id = qint16(next);
            ++out.treesAdded;
        }
        used.insert(tree.id);
        // Always an insert: replaced trees were deleted above, and new keys were not stored.
        writeTree(c, objectId, tree, false);
    }
    ApplyTreeFrequencies(c, objectId);
    return out;
}

// Clears all three tables for the object in turn, branches and questions before the trees.
void DeleteObjectTrees(Connection& c, qint16 objectId)
{
    if (!EventTreeTablesExist(c))
        return;
    for (const char* table : {"tabVetv", "tabVopros", "tabDerevo"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE Id_obj=?").arg(QLatin1String(table)), {int(objectId)});
}

// Keys are kept as they are, so a branch's Id_der and Id_rod still point at its tree and parent in
// the copy.
void CopyObjectTrees(Connection& c, qint16 fromObjectId, qint16 toObjectId)
{
    if (!EventTreeTablesExist(c))
        return;
    // The copied scenarios keep their keys, so the links hold in the copy as they are.
    c.exec(QStringLiteral("INSERT INTO tabDerevo (Id_obj, Id, Name, Opis, Risk) SELECT ?, Id, Name, Opis, Risk "
                          "FROM tabDerevo WHERE Id_obj=?"),
           {int(toObjectId), int(fromObjectId)});
    c.exec(QStringLiteral("INSERT INTO tabVetv (Id_obj, Id_der, Id, Id_rod, Poz, Name, Ver, Id_scen) SELECT ?, "
                          "Id_der, Id, Id_rod, Poz, Name, Ver, Id_scen FROM tabVetv WHERE Id_obj=?"),
           {int(toObjectId), int(fromObjectId)});
    c.exec(QStringLiteral("INSERT INTO tabVopros (Id_obj, Id_der, Uroven, Name) SELECT ?, Id_der, Uroven, Name "
                          "FROM tabVopros WHERE Id_obj=?"),
           {int(toObjectId), int(fromObjectId)});
}

// The branches stay in the tree and simply lose the link.
void UnlinkScenario(Connection& c, qint16 objectId, qint16 scenarioId)
{
    if (!EventTreeTablesExist(c))
        return;
    c.exec(QStringLiteral("UPDATE tabVetv SET Id_scen=NULL WHERE Id_obj=? AND Id_scen=?"),
           {int(objectId), int(scenarioId)});
}

// Writes the frequency of each linked outcome into its scenario's Risk. Only scenarios that exist
// and whose value differs are updated; unlinked scenarios keep their Risk.
void ApplyTreeFrequencies(Connection& c, qint16 objectId)
{
    if (!EventTreeTablesExist(c))
        return;
    QHash<qint16, double> stored;
    for (const QSqlRecord& r : c.select(QStringLiteral("SELECT Id, Risk FROM tabScen WHERE Id_obj=?"), {int(objectId)}))
        stored.insert(FieldInt16(r, "Id"), FieldDouble(r, "Risk"));
    for (const EventTree& tree : ReadEventTrees(c, objectId))
        for (const TreeOutcome& o : TreeOutcomes(tree))
            if (o.scenarioId != 0 && stored.contains(o.scenarioId) && stored.value(o.scenarioId) != o.frequency)
                c.exec(QStringLiteral("UPDATE tabScen SET Risk=? WHERE Id_obj=? AND Id=?"),
                       {o.frequency, int(objectId), int(o.scenarioId)});
}

// The name of the tree whose outcome links the scenario; with more than one match the first row
// returned wins, as the query has no ordering.
std::optional<QString> TreeOfScenario(const Connection& c, qint16 objectId, qint16 scenarioId)
{
    if (!EventTreeTablesExist(c))
        return std::nullopt;
    const auto rows = c.select(QStringLiteral("SELECT d.Name FROM tabVetv v JOIN tabDerevo d ON d.Id_obj=v.Id_obj "
                                              "AND d.Id=v.Id_der WHERE v.Id_obj=? AND v.Id_scen=?"),
                               {int(objectId), int(scenarioId)});
    if (rows.isEmpty())
        return std::nullopt;
    return FieldText(rows.first(), "Name");
}

} // namespace zarnel
