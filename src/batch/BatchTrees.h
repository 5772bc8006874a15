#pragma once
// Event trees without windows, for scripts:
//   zarnel --import-trees FILE --object NAME [--people N]   the file's trees into the object (created when missing):
//          trees of the same initiating events replaced, linked scenarios created or updated, all or nothing
//   zarnel --export-trees NAME --out FILE.xlsx|FILE.csv     the object's trees, one row per path
// Exit codes as for the scenario exchange: 0 done, 1 options, 2 no such object, 4 database, 5 file not written,
// 6 the file or a tree refused (one reason per line on stderr, each naming its row or node).

#include "batch/BatchReport.h"

#include <QString>
#include <optional>

class QCommandLineParser;

namespace zarnel {

void AddBatchTreeOptions(QCommandLineParser& parser);

// With --import-trees or --export-trees: runs it, prints a failure on stderr and returns the exit code.
std::optional<int> RunBatchTreesIfRequested(const QCommandLineParser& parser);

BatchReportOutcome RunBatchTreeImport(const QString& file, const QString& objectName,
                                      const std::optional<QString>& people);
BatchReportOutcome RunBatchTreeExport(const QString& objectName, const QString& outFile);

} // namespace zarnel
