/*
 * Runs the event-tree import and export commands without windows. RunBatchTreesIfRequested refuses
 * a run that mixes these commands with each other or with the other batch commands, or that gives
 * options the chosen command does not use. It then calls RunBatchTreeImport or RunBatchTreeExport
 * and prints any message on stderr. The import checks its options and reads the whole file into a
 * plan before connecting, then finds or creates the object and writes the trees in one transaction
 * under RetryOnKeyTaken. The export reuses RunBatchObjectExport with a writer for the tree table.
 */
#include "batch/BatchTrees.h"

#include "core/EventTreeExchange.h"
#include "core/ObjectStore.h"
#include "core/OutputType.h"
#include "core/ScenarioExchange.h"
#include "batch/BatchExchange.h"
#include "batch/BatchReport.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace zarnel {

namespace {

// Option names are kept without dashes; kImportTrees is also handed to CheckBatchImport as the
// command's name.
const QString kImportTrees = QStringLiteral("import-trees");
const QString kExportTrees = QStringLiteral("export-trees");
const QString kObject = QStringLiteral("object");
const QString kOut = QStringLiteral("out");
const QString kPeople = QStringLiteral("people");

} // namespace

void AddBatchTreeOptions(QCommandLineParser& parser)
{
    parser.addOption({kImportTrees,
                      QStringLiteral("Без окон: деревья событий из файла (.xlsx, .ods, .csv) в объект --object."),
                      QStringLiteral("ФАЙЛ")});
    parser.addOption({kExportTrees, QStringLiteral("Без окон: деревья событий объекта в файл --out (.xlsx или .csv)."),
                      QStringLiteral("ОБЪЕКТ")});
}

std::optional<int> RunBatchTreesIfRequested(const QCommandLineParser& parser)
{
    const bool importing = parser.isSet(kImportTrees);
    const bool exporting = parser.isSet(kExportTrees);
    if (!importing && !exporting)
        return std::nullopt;
    BatchReportOutcome outcome;
    // Counts the other batch commands that are set, by option name; any one of them makes a tree
    // command a usage error (exit 1).
    int others = 0;
    for (const char* option : {"report", "import", "export-scenarios", "export-results", "compare"})
        others += parser.isSet(QString::fromLatin1(option)) ? 1 : 0;
    // --people is passed on as unparsed text, and only the import accepts it.
    const auto people = parser.isSet(kPeople) ? std::optional<QString>(parser.value(kPeople)) : std::nullopt;
    if ((importing && exporting) || others > 0)
        outcome = BatchUsage(QStringLiteral("Задайте одну команду: --import-trees или --export-trees (без --report, "
                                            "--import, --export-scenarios, --export-results, --compare)."));
    else if (importing)
        outcome = parser.isSet(kOut) ? BatchUsage(QStringLiteral("Параметр --out не нужен для --import-trees."))
                                     : RunBatchTreeImport(parser.value(kImportTrees), parser.value(kObject), people);
    else if (people || parser.isSet(kObject))
        outcome = BatchUsage(QStringLiteral("Для --export-trees нужны только имя объекта и --out ФАЙЛ."));
    else
        outcome = RunBatchTreeExport(parser.value(kExportTrees), parser.value(kOut));
    if (!outcome.message.isEmpty())
        QTextStream(stderr) << outcome.message << Qt::endl;
    return outcome.exitCode;
}

BatchReportOutcome RunBatchTreeImport(const QString& file, const QString& objectName,
                                      const std::optional<QString>& people)
{
    BatchImportTarget target;
    // The option checks come first and fill target with the object's name and people.
    if (std::optional<BatchReportOutcome> refused = CheckBatchImport(kImportTrees, file, objectName, people, &target))
        return *refused;
    // The whole file is planned before connecting. A malformed file is therefore refused with
    // BatchImportRefused, prefixed by the file name, without any database access.
    TreeImportPlan plan = PlanTreeImportFile(file);
    if (!plan.error.isEmpty())
        return {BatchImportRefused, file + QStringLiteral(": ") + plan.error};
    if (!ConnectForBatch())
        return {BatchReportDbFailed, BatchConnectFailure()};
    try {
        Connection c;
        // Called once, outside the retried transaction.
        EnsureEventTreeTables(c);
        // Finding or creating the object and storing its trees are one change: a failure leaves no empty object.
        return RetryOnKeyTaken([&]() -> BatchReportOutcome {
            Transaction t(c);
            bool created = false;
            // The people count handed to FindOrAddObject is --people, or 0 without it.
            const std::optional<qint16> id = FindOrAddObject(c, target.name, target.people.value_or(0), &created);
            if (!id)
                return {BatchReportDbFailed, QStringLiteral("В базе данных нет свободного номера объекта.")};
            // A newly created object is checked as id 0 rather than under its new number; an
            // existing object is checked under its own id.
            CheckTreesAgainstObject(c, created ? 0 : *id, plan);
            // Problems are joined one per line and returned before any tree is written.
            if (plan.refused())
                return {BatchImportRefused, plan.problems().join(u'\n')};
            // Problems reported while storing also refuse the import, before the commit.
            const TreeImportOutcome stored = WriteEventTrees(c, *id, plan.trees, plan.scenarios);
            if (!stored.problems.isEmpty())
                return {BatchImportRefused, stored.problems.join(u'\n')};
            t.commit();
            return {};
        });
    } catch (const DbError& e) {
        return BatchDbFailure(e);
    }
}

BatchReportOutcome RunBatchTreeExport(const QString& objectName, const QString& outFile)
{
    return RunBatchObjectExport(
        kExportTrees, objectName, outFile, {QStringLiteral(".xlsx"), QStringLiteral(".csv")},
        [&](Connection& c, qint16 id) -> std::optional<QString> {
            QString error;
            if (!WriteTreeTable(outFile, ReadEventTrees(c, id), ReadObjectEntries(c, id), &error))
                return outFile + QStringLiteral(": ") + error;
            return std::nullopt;
        });
}

} // namespace zarnel
