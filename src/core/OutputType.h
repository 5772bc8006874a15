#pragma once
// The types of file a command of the command line writes. A file named otherwise is refused before anything is
// done: a workbook written into "r.csv" or a .docx into "x.txt" would not open as what its name says.

#include <QString>
#include <QStringList>

namespace zarnel {

// Empty when path ends in one of the suffixes (".xlsx", letter case ignored); otherwise the message for the
// command (the option's name, "export-results"): no file given, or the types it writes.
QString OutputTypeRefusal(const QString& command, const QString& path, const QStringList& suffixes);

} // namespace zarnel
