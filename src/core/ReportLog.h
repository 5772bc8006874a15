#pragma once
// The report log (tabOtchet): one row with the moment a full report was requested. Reading rights suffice for a
// report: a row the database refuses (a role that may only read, a full disk) is a warning in the program's log,
// and the report goes on.

#include "core/Database.h"

#include <QDateTime>

namespace zarnel {

// False when the row could not be written; never throws.
bool WriteReportLog(const Connection& c, const QDateTime& moment);
// The same on a connection of its own.
bool LogReport(const QDateTime& moment);

} // namespace zarnel
