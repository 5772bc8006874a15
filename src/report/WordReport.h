#pragma once
// "Вывод результатов в MWord": the whole result of a build in one document: title, the object's scenarios, the
// number of people at risk, and per consequence kind its risk values, indicator table and both charts as they are
// drawn now. Rendered from the results (the build and the charts' views) and the object's data; no window is read.

#include "core/EventTree.h"
#include "report/ResultsView.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

class DocxWriter;

namespace zarnel {

class IProgress;

class Connection;

struct ReportScenario {
    QString name; // classification number
    QString opis; // title; empty when null
};

struct ReportObject {
    QString name;
    QVector<ReportScenario> scenarios; // by classification number
    QVector<EventTree> trees;          // a figure each after the scenario table
};

// The object's name and scenarios; nothing when the object's row is missing. Throws DbError.
std::optional<ReportObject> ReadReportObject(const Connection& c, qint16 objectId);

// Writes the report into an empty document. With a progress service, tells it how far the report got (out of
// ReportSteps) and stops, returning false, when the user cancels. The at-least lists are written short when the
// user chose "Сокращенные перечни сценариев" (CompactScenarioLists).
bool WriteReport(DocxWriter& document, const ReportObject& object, qint16 peopleAtRisk, const ResultsView& results,
                 IProgress* progress = nullptr);
int ReportSteps(const ReportObject& object, const ResultsView& results);

// Pages beyond which the progress suggests the short lists.
inline constexpr int kLongReportPages = 300;
// About how many pages the report will take (for the suggestion, not for layout).
int EstimatedReportPages(const ReportObject& object, const ResultsView& results);

// Writes the report and saves it under path; on failure nothing is left there and error says why; a cancelled
// report writes nothing and sets cancelled. The batch report and the menu command share it.
bool SaveReport(const QString& path, const ReportObject& object, qint16 peopleAtRisk, const ResultsView& results,
                QString* error, IProgress* progress = nullptr, bool* cancelled = nullptr);

// The report of the current object (CurrentObjectId, PeopleAtRisk): save dialog, report saved and opened.
// Failures are told in a message; cancelling the dialog writes no document.
void ExportReportToWord(const ResultsView& results);

} // namespace zarnel
