#pragma once
// The report without windows: zarnel --report "<имя объекта>" --out FILE.docx [--people N] [--criteria "A;B"]
// [--home DIR] builds the object's diagrams and writes the same report the menu command writes for them, rendered
// from the build with every chart as the build sets it up; no window is made. Nothing is printed on success; a
// failure prints its message on stderr and gives a non-zero exit code.

#include "core/Database.h"
#include "risk/Build.h"
#include "risk/Uncertainty.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QCommandLineParser;

namespace zarnel {

enum BatchReportExit {
    BatchReportDone = 0,
    BatchReportUsage = 1,       // options missing or wrong
    BatchReportNoObject = 2,    // no object of that name
    BatchReportNoData = 3,      // the object has no indicators
    BatchReportDbFailed = 4,    // the database cannot be reached or read
    BatchReportWriteFailed = 5, // the file cannot be written
};

struct BatchReportRequest {
    QString objectName;
    QString outFile;
    std::optional<QString> people; // replaces the object's number of people at risk
    std::optional<QString> criteria = std::nullopt; // "НАЗВАНИЕ1;НАЗВАНИЕ2": these lines instead of the object's choice
    UncertaintySettings uncertainty = {};           // --samples, --seed
};

struct BatchReportOutcome {
    int exitCode = BatchReportDone;
    QString message; // empty on success
};

// What the commands share: the outcomes of a wrong option (exit 1), an unknown object (2) and a database failure
// (4, its cause in Russian first).
BatchReportOutcome BatchUsage(const QString& message);
BatchReportOutcome BatchNoObject(const QString& objectName);
BatchReportOutcome BatchDbFailure(const DbError& e);
// --people N: `count` stays empty without it; a refusal when it is not a whole number 0 … 32767.
std::optional<BatchReportOutcome> ReadBatchPeople(const std::optional<QString>& people, std::optional<qint16>* count);
// An object's table written to a file: the file's type checked first (`command` names the option in the refusal),
// then the connection and the object; `write` gives the message of a failure to write (exit 5).
using BatchObjectWriter = std::function<std::optional<QString>(Connection& c, qint16 objectId)>;
BatchReportOutcome RunBatchObjectExport(const QString& command, const QString& objectName, const QString& outFile,
                                        const QStringList& types, const BatchObjectWriter& write);

// Call before the QApplication is made: a batch report (and the exchange commands and a batch comparison) runs on
// the offscreen platform and needs no display, and Qt's warnings are not printed.
void PrepareBatchReport(int argc, char** argv);

void AddBatchReportOptions(QCommandLineParser& parser);

// With --report: runs the report, prints a failure on stderr and returns the exit code; nothing without it.
// The program folder (--home) must be set before.
std::optional<int> RunBatchReportIfRequested(const QCommandLineParser& parser);

BatchReportOutcome RunBatchReport(const BatchReportRequest& request);

// The connection the program starts with: the data source chosen (--dsn), else the embedded database, else the
// data source of "Data Source.txt".
bool ConnectForBatch();
// Why ConnectForBatch failed: a server's refusal in the words the windows use for it ("неверный пароль или имя
// пользователя", "сервер недоступен") with the server's own text, otherwise the start-up's message.
QString BatchConnectFailure();

// The object's diagrams built as the report builds them, without windows; failure.exitCode is not
// BatchReportDone when there is nothing to report (no object, no indicators, a database failure).
struct BatchBuild {
    BatchReportOutcome failure;
    qint16 objectId = 0;
    double peopleValue = 0;
    BuildResult result;
    UncertaintySettings uncertainty; // of the bands drawn from result
    // The bands of result (BatchBands); nothing while not computed or with «Полосы неопределенности» off.
    std::optional<UncertaintyResult> bands = std::nullopt;
};
BatchBuild BuildObjectForBatch(Connection& c, const QString& objectName, std::optional<qint16> peopleOverride,
                               const UncertaintySettings& uncertainty = {});
// Computes the bands of a batch build with its settings and the object's error factors, after the criteria are
// judged (the probabilities of exceeding follow them), unless the bands are switched off. Throws DbError.
void ComputeBatchBands(Connection& c, BatchBuild& build);

} // namespace zarnel
