/*
 * Registers the exchange options that run without windows and dispatches them.
 * RunBatchExchangeIfRequested counts the commands set, --report included. It refuses more than one
 * command and options that do not fit the command. It then calls the import, the scenario export
 * or the results export. The import checks its arguments with CheckBatchImport and plans the file.
 * If the file or any row is refused, it stops before connecting; otherwise it stores the plan into
 * the named object inside a try block. Each path returns a BatchReportOutcome whose message the
 * dispatcher prints on stderr.
 */
#include "batch/BatchExchange.h"

#include "core/ObjectStore.h"
#include "core/OutputType.h"
#include "core/ScenarioExchange.h"
#include "report/ResultsWorkbook.h"
#include "risk/UncertaintyOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace zarnel {

namespace {

const QString kImport = QStringLiteral("import");
const QString kObject = QStringLiteral("object");
const QString kExportScenarios = QStringLiteral("export-scenarios");
const QString kExportResults = QStringLiteral("export-results");
const QString kOut = QStringLiteral("out");
// AddBatchExchangeOptions does not add --out or --people; the functions here only read them.
const QString kPeople = QStringLiteral("people");

} // namespace

void AddBatchExchangeOptions(QCommandLineParser& parser)
{
    parser.addOption({kImport, QStringLiteral("Без окон: сценарии из файла (.xlsx, .ods, .csv) в объект --object."),
                      QStringLiteral("ФАЙЛ")});
    parser.addOption({kObject, QStringLiteral("Объект для --import (создается, если его нет)."),
                      QStringLiteral("ОБЪЕКТ")});
    parser.addOption({kExportScenarios, QStringLiteral("Без окон: сценарии объекта в файл --out (.xlsx или .csv)."),
                      QStringLiteral("ОБЪЕКТ")});
    parser.addOption({kExportResults, QStringLiteral("Без окон: результаты построения объекта в файл --out (.xlsx)."),
                      QStringLiteral("ОБЪЕКТ")});
}

std::optional<int> RunBatchExchangeIfRequested(const QCommandLineParser& parser)
{
    // An optional, so an absent --people can be told apart from a given but empty value.
    const auto people = parser.isSet(kPeople) ? std::optional<QString>(parser.value(kPeople)) : std::nullopt;
    BatchReportOutcome outcome;
    // Counting --report as well means it is refused alongside an exchange command. For example,
    // --import with --report gives 2, a usage error. --report alone passes through to the nullopt
    // below, so its own handler runs.
    const int commands = int(parser.isSet(kImport)) + int(parser.isSet(kExportScenarios)) +
                         int(parser.isSet(kExportResults)) + int(parser.isSet(QStringLiteral("report")));
    if (commands == 0) {
        // With no command at all, a lone --object is a usage error. With nothing set, the result
        // is nullopt.
        if (!parser.isSet(kObject))
            return std::nullopt;
        outcome = BatchUsage(QStringLiteral("Параметр --object задается вместе с --import."));
    } else if (commands > 1) {
        outcome = BatchUsage(
            QStringLiteral("Задайте одну команду: --report, --import, --export-scenarios или --export-results."));
    } else if (parser.isSet(kImport)) {
        // --out is refused for the import rather than silently ignored.
        outcome = parser.isSet(kOut) ? BatchUsage(QStringLiteral("Параметр --out не нужен для --import."))
                                     : RunBatchImport(parser.value(kImport), parser.value(kObject), people);
    } else if (parser.isSet(kExportScenarios)) {
        // --people is refused for the scenario export but passed on for the results export.
        outcome = people ? BatchUsage(QStringLiteral("Параметр --people не нужен для --export-scenarios."))
                         : RunBatchScenarioExport(parser.value(kExportScenarios), parser.value(kOut));
    } else if (parser.isSet(kExportResults)) {
        outcome = RunBatchResultsExport(parser.value(kExportResults), parser.value(kOut), people,
                                        ReadUncertaintyOptions(parser).settings);
    } else {
        return std::nullopt; // --report
    }
    if (!outcome.message.isEmpty())
        QTextStream(stderr) << outcome.message << Qt::endl;
    return outcome.exitCode;
}

std::optional<BatchReportOutcome> CheckBatchImport(const QString& option, const QString& file,
                                                   const QString& objectName, const std::optional<QString>& people,
                                                   BatchImportTarget* target)
{
    // The name is set first, so the caller's target holds the same text these checks test even
    // when a refusal returns early.
    target->name = ObjectNameText(objectName);
    if (file.isEmpty())
        return BatchUsage(QStringLiteral("Не указан файл: --%1 ФАЙЛ.").arg(option));
    if (target->name.isEmpty())
        return BatchUsage(QStringLiteral("Не указано имя объекта: --object \"<имя объекта>\"."));
    // ReadBatchPeople returns an outcome only on refusal; otherwise it fills target->people.
    if (std::optional<BatchReportOutcome> refused = ReadBatchPeople(people, &target->people))
        return refused;
    // The length check comes after the emptiness check, so an empty name gets its own message.
    if (const std::optional<QString> tooLong = CheckObjectName(target->name))
        return BatchUsage(*tooLong);
    return std::nullopt;
}

BatchReportOutcome RunBatchImport(const QString& file, const QString& objectName, const std::optional<QString>& people)
{
    BatchImportTarget target;
    if (std::optional<BatchReportOutcome> refused = CheckBatchImport(kImport, file, objectName, people, &target))
        return *refused;

    // The file is planned before any connection, so a refused file or row never opens the
    // database.
    ImportPlan plan = PlanImportFile(file);
    if (!plan.error.isEmpty())
        return {BatchImportRefused, file + QStringLiteral(": ") + plan.error};
    // A single refused row refuses the whole import, and all the reasons are joined one per line.
    if (plan.refused() > 0)
        return {BatchImportRefused, plan.problems().join(u'\n')};
    if (!ConnectForBatch())
        return {BatchReportDbFailed, BatchConnectFailure()};
    try {
        Connection c;
        // Existing classification numbers are replaced: the file is the newer state of the analysis.
        const NamedImport done = StoreImportIntoObject(c, target.name, target.people.value_or(0), plan, true);
        if (done.outcome == NamedImport::Refused)
            return {BatchImportRefused, file + QStringLiteral(": ") + plan.error};
        if (done.outcome == NamedImport::NoKeyLeft)
            return {BatchReportDbFailed, QStringLiteral("В базе данных нет свободного номера объекта.")};
    } catch (const DbError& e) {
        return BatchDbFailure(e);
    }
    return {};
}

BatchReportOutcome RunBatchScenarioExport(const QString& objectName, const QString& outFile)
{
    // Allows only .xlsx and .csv. The lambda captures outFile by reference and is called with the
    // open connection and the object's id, and it returns an error text on failure.
    return RunBatchObjectExport(kExportScenarios, objectName, outFile,
                                {QStringLiteral(".xlsx"), QStringLiteral(".csv")},
                                [&](Connection& c, qint16 id) -> std::optional<QString> {
                                    QString error;
                                    if (!WriteScenarioTable(outFile, ReadObjectEntries(c, id), &error))
                                        return error;
                                    return std::nullopt;
                                });
}

BatchReportOutcome RunBatchResultsExport(const QString& objectName, const QString& outFile,
                                         const std::optional<QString>& people, const UncertaintySettings& uncertainty)
{
    // The extension and --people are checked before connecting, in that order.
    if (const QString refusal = OutputTypeRefusal(kExportResults, outFile, {QStringLiteral(".xlsx")});
        !refusal.isEmpty())
        return BatchUsage(refusal);
    std::optional<qint16> peopleCount;
    if (const std::optional<BatchReportOutcome> refused = ReadBatchPeople(people, &peopleCount))
        return *refused;
    if (!ConnectForBatch())
        return {BatchReportDbFailed, BatchConnectFailure()};
    try {
        Connection c;
        BatchBuild built = BuildObjectForBatch(c, objectName, peopleCount, uncertainty);
        // Any result other than BatchReportDone already carries its exit code and message, and it
        // is returned unchanged.
        if (built.failure.exitCode != BatchReportDone)
            return built.failure;
        // The bands are filled into built before the workbook is written and then passed along
        // with the result.
        ComputeBatchBands(c, built);
        QString error;
        if (!WriteResultsWorkbook(outFile, built.result, built.peopleValue, &error, built.bands))
            return {BatchReportWriteFailed, error};
    } catch (const DbError& e) {
        return BatchDbFailure(e);
    }
    return {};
}

} // namespace zarnel
