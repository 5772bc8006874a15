/*
 * Runs the report command and shares its pieces with the other batch commands: option checks, the
 * connection, finding an object by name, building its diagrams without windows, and turning each
 * failure into an exit code and a message. RunBatchReportIfRequested reads the parser into a
 * BatchReportRequest. RunBatchReport checks that request, connects, and then, within one
 * Connection, calls BuildObjectForBatch, judges the criteria, computes the bands with
 * ComputeBatchBands and saves the report. Each failure returns early as a BatchReportOutcome, and
 * a default outcome means success. PrepareBatchReport must run before the application object is
 * made, because the platform is read from the environment when that object is constructed.
 */
#include "batch/BatchReport.h"

#include "core/DataSourceFile.h"
#include "core/Database.h"
#include "core/ErrorFactorStore.h"
#include "core/IndicatorRows.h"
#include "core/ObjectStore.h"
#include "core/OutputType.h"
#include "core/ReportLog.h"
#include "core/ReportOptions.h"
#include "core/Shared.h"
#include "report/WordReport.h"
#include "risk/Build.h"
#include "risk/UncertaintyOptions.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>

#include <algorithm>
#include <cstring>

namespace zarnel {

namespace {

// Option names are kept without their leading dashes, which is the form QCommandLineParser's
// addOption and isSet take.
const QString kReport = QStringLiteral("report");
const QString kOut = QStringLiteral("out");
const QString kPeople = QStringLiteral("people");
const QString kCriteria = QStringLiteral("criteria");

// Pairs an exit code with the message printed for it; callers pass a non-zero BatchReportExit
// value.
BatchReportOutcome Failed(int exitCode, const QString& message)
{
    return {exitCode, message};
}

// The same connection the program starts with.
bool Connect()
{
    return ConnectAtStart();
}

} // namespace

BatchReportOutcome BatchUsage(const QString& message)
{
    return {BatchReportUsage, message};
}

BatchReportOutcome BatchNoObject(const QString& objectName)
{
    return {BatchReportNoObject, QStringLiteral("Объект \"%1\" не найден в базе данных.").arg(objectName)};
}

BatchReportOutcome BatchDbFailure(const DbError& e)
{
    return {BatchReportDbFailed, DbErrorText(e)};
}

// Resets count first, so an earlier value never survives. Without --people there is no refusal and
// count stays empty. With it, "25" gives 25, while text that ParsePeopleCount rejects gives exit 1
// and leaves count empty.
std::optional<BatchReportOutcome> ReadBatchPeople(const std::optional<QString>& people, std::optional<qint16>* count)
{
    count->reset();
    if (!people)
        return std::nullopt;
    *count = ParsePeopleCount(*people);
    if (!*count)
        return BatchUsage(QStringLiteral("Число людей в зоне риска должно быть целым числом от 0 до 32767!"));
    return std::nullopt;
}

BatchReportOutcome RunBatchObjectExport(const QString& command, const QString& objectName, const QString& outFile,
                                        const QStringList& types, const BatchObjectWriter& write)
{
    // The checks run from cheapest to dearest: the file's type before the connection, and the
    // connection before any query. A wrong --out therefore gives exit 1 without touching the
    // database.
    if (const QString refusal = OutputTypeRefusal(command, outFile, types); !refusal.isEmpty())
        return BatchUsage(refusal);
    if (!ConnectForBatch())
        return {BatchReportDbFailed, BatchConnectFailure()};
    try {
        Connection c;
        const std::optional<qint16> id = FindObjectByName(c, ObjectNameText(objectName));
        // An unknown name gives exit 2, and write is never called for it.
        if (!id)
            return BatchNoObject(objectName);
        // write returns a message only when it fails, and any message becomes exit 5. A DbError
        // thrown inside write still becomes exit 4 through the catch below.
        if (const std::optional<QString> failed = write(c, *id))
            return {BatchReportWriteFailed, *failed};
    } catch (const DbError& e) {
        return BatchDbFailure(e);
    }
    // A default outcome is exit 0 with an empty message.
    return {};
}

bool ConnectForBatch()
{
    return Connect();
}

QString BatchConnectFailure()
{
    const DbError failure = LastConnectFailure();
    // A server's refusal carries its own text, which ServerFailureText pairs with the cause.
    // Without server text, the fixed message about the ODBC data source name is returned.
    if (!failure.serverText.isEmpty())
        return ServerFailureText(failure.cause, failure.serverText);
    return QStringLiteral("Не возможно подключиться к базе данных, установите имя источника данных ODBC!");
}

void PrepareBatchReport(int argc, char** argv)
{
    // Scans the raw arguments because no parser exists yet. An argument matches when it is the
    // option exactly or the option followed by '=', so "--report=X" matches and "--reporting" does
    // not.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"--report", "--import", "--export-scenarios", "--export-results", "--compare",
                                   "--kind", "--import-trees", "--export-trees", "--samples", "--seed"}) {
            const size_t n = std::strlen(option);
            if (std::strncmp(argv[i], option, n) != 0 || (argv[i][n] != 0 && argv[i][n] != '='))
                continue;
            // The first matching argument is enough: the platform and the message handler are set
            // once, and the function returns.
            qputenv("QT_QPA_PLATFORM", "offscreen");
            // A script reads stderr as the report's failure: Qt's own notes (a missing XDG_RUNTIME_DIR, fonts)
            // stay out of it; critical and fatal ones still come through.
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtCriticalMsg || type == QtFatalMsg)
                    QTextStream(stderr) << text << Qt::endl;
            });
            return;
        }
}

// Only the report's own options are registered here, although the tree commands also read --out
// and --people through these same names.
void AddBatchReportOptions(QCommandLineParser& parser)
{
    parser.addOption(
        {kReport, QStringLiteral("Без окон: отчет по объекту с этим именем в файл --out."), QStringLiteral("ОБЪЕКТ")});
    parser.addOption({kOut, QStringLiteral("Файл отчета (.docx или .pdf) для --report, файл для --export-scenarios и --export-results."), QStringLiteral("ФАЙЛ")});
    parser.addOption({kCriteria,
                      QStringLiteral("Критерии приемлемости для --report (названия через «;») вместо выбранных у "
                                     "объекта."),
                      QStringLiteral("НАЗВАНИЯ")});
    parser.addOption(
        {kPeople, QStringLiteral("Число рискующих для --report, --export-results и --import вместо заданного у объекта."), QStringLiteral("N")});
}

std::optional<int> RunBatchReportIfRequested(const QCommandLineParser& parser)
{
    BatchReportOutcome outcome;
    // Without --report, this function claims the run only when --out, --people or --criteria is
    // given, and then refuses it with exit 1. Otherwise nullopt lets the caller go on.
    if (!parser.isSet(kReport)) {
        if (!parser.isSet(kOut) && !parser.isSet(kPeople) && !parser.isSet(kCriteria))
            return std::nullopt;
        outcome = Failed(BatchReportUsage,
                         QStringLiteral("Параметры --out, --people и --criteria задаются вместе с --report."));
    } else {
        // Options that are not given stay nullopt, so a given but empty --people or --criteria is
        // still passed on and judged.
        BatchReportRequest request{parser.value(kReport), parser.value(kOut), std::nullopt};
        if (parser.isSet(kPeople))
            request.people = parser.value(kPeople);
        if (parser.isSet(kCriteria))
            request.criteria = parser.value(kCriteria);
        // --samples and --seed are read through ReadUncertaintyOptions, and only its settings are
        // kept.
        request.uncertainty = ReadUncertaintyOptions(parser).settings;
        outcome = RunBatchReport(request);
    }
    // Success carries an empty message, so nothing is printed then.
    if (!outcome.message.isEmpty())
        QTextStream(stderr) << outcome.message << Qt::endl;
    return outcome.exitCode;
}

BatchBuild BuildObjectForBatch(Connection& c, const QString& objectName, std::optional<qint16> peopleOverride,
                               const UncertaintySettings& uncertainty)
{
    BatchBuild b;
    // The settings are stored before any check, so even a failed build carries them.
    b.uncertainty = uncertainty;
    const std::optional<qint16> id = FindObjectByName(c, ObjectNameText(objectName));
    if (!id) {
        b.failure = BatchNoObject(objectName);
        return b;
    }
    b.objectId = *id;
    const QVector<StoredObject> objects = ListObjects(c);
    const auto stored =
        std::find_if(objects.begin(), objects.end(), [&](const StoredObject& o) { return o.id == *id; });
    // The count comes from --people when given, else from the stored object, else 0 when
    // ListObjects lacks the object. For example, no --people and a stored 120 give the text "120".
    const qint16 people = peopleOverride ? *peopleOverride : stored != objects.end() ? stored->people : 0;

    // What the indicator window would show: a kind's grid is there when the kind has rows.
    BuildInput input;
    input.peopleText = QString::number(people);
    input.directBuild = true; // nobody to ask about a missing number of people
    // Each of kinds 0 to 3 is marked as having a grid only when the object has indicator rows of
    // that kind; CheckEntry and BuildAll both use these flags.
    for (int kind = 0; kind < 4; ++kind)
        input.inputGridVisible[kind] = HasIndicatorGridRows(c, *id, kind);
    const EntryCheck check = CheckEntry(input);
    // A refusal from CheckEntry becomes exit 3 with CheckEntry's own message.
    if (check.outcome != EntryCheck::Proceed) {
        b.failure = Failed(BatchReportNoData, check.message.text);
        return b;
    }
    b.peopleValue = check.peopleValue;

    // CurrentObjectId is shared state; it is set to this object before BuildAll and stays so after
    // the return.
    CurrentObjectId = *id;
    b.result = BuildAll(c, *id, input.inputGridVisible, check.peopleValue);
    // A build error gives exit 4, and a build that succeeds with no page available gives exit 3.
    if (!b.result.ok)
        b.failure = Failed(BatchReportDbFailed, b.result.error.text);
    else if (std::none_of(b.result.pageAvailable.begin(), b.result.pageAvailable.end(), [](bool on) { return on; }))
        b.failure = Failed(BatchReportNoData,
                           QStringLiteral("Построение диаграмм не возможно! Не введен ни один показатель!"));
    return b;
}

void ComputeBatchBands(Connection& c, BatchBuild& b)
{
    // Bands are reset first, so with UncertaintyBands off the build ends with none rather than
    // keeping an earlier result. Error factors are read only when bands are wanted.
    b.bands.reset();
    if (UncertaintyBands())
        b.bands = ComputeUncertainty(b.result, ReadErrorFactors(c, b.objectId), b.uncertainty);
}

BatchReportOutcome RunBatchReport(const BatchReportRequest& request)
{
    // Every check that needs no database runs before Connect: a blank or whitespace-only name,
    // then the file type, then --people, each giving exit 1.
    if (request.objectName.trimmed().isEmpty())
        return Failed(BatchReportUsage, QStringLiteral("Не указано имя объекта: --report \"<имя объекта>\"."));
    if (const QString refusal =
            OutputTypeRefusal(kReport, request.outFile, {QStringLiteral(".docx"), QStringLiteral(".pdf")});
        !refusal.isEmpty())
        return Failed(BatchReportUsage, refusal);
    std::optional<qint16> peopleOverride;
    if (const std::optional<BatchReportOutcome> refused = ReadBatchPeople(request.people, &peopleOverride))
        return *refused;
    if (!Connect())
        return Failed(BatchReportDbFailed, BatchConnectFailure());

    try {
        Connection c;
        BatchBuild built = BuildObjectForBatch(c, request.objectName, peopleOverride, request.uncertainty);
        // A build failure already carries its exit code (2, 3 or 4) and is returned as it is.
        if (built.failure.exitCode != BatchReportDone)
            return built.failure;
        const qint16* id = &built.objectId;
        BuildResult& result = built.result;
        std::optional<QStringList> criteria;
        if (request.criteria)
            criteria = request.criteria->split(QLatin1Char(';'), Qt::SkipEmptyParts);
        try {
            JudgeCriteria(c, *id, result, result.peopleValue, criteria);
        } catch (const std::invalid_argument& e) {
            return Failed(BatchReportUsage,
                          QStringLiteral("Критерий «%1» не найден в базе данных.").arg(QString::fromStdString(e.what())));
        }

        // The bands come after the criteria are judged, as ComputeBatchBands requires.
        ComputeBatchBands(c, built);

        const std::optional<ReportObject> object = ReadReportObject(c, *id);
        // Reading the object again can still find none, and that gives exit 2.
        if (!object)
            return BatchNoObject(request.objectName);

        // The log entry is written before the file, so it exists even when saving fails
        // afterwards.
        WriteReportLog(c, QDateTime::currentDateTime());
        // The charts as a build sets them up in the results window.
        QString error;
        // The view gets the build's charts and the bands, which are empty when the bands are off.
        ResultsView view = BuiltResultsView(result);
        view.uncertainty = built.bands;
        const bool saved = SaveReport(request.outFile, *object, PeopleAtRisk, view, &error);
        if (!saved)
            return Failed(BatchReportWriteFailed, error);
    } catch (const DbError& e) {
        return BatchDbFailure(e);
    }
    return {};
}

} // namespace zarnel
