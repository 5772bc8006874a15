#include "core/ReportLog.h"

#include "core/Log.h"

#include <QSqlDriver>

namespace zarnel {

bool WriteReportLog(const Connection& c, const QDateTime& moment)
{
    try {
        // Date is a reserved word: the driver quotes it its own way (SQLite and Access differ).
        const QString date = c.database().driver()->escapeIdentifier(QStringLiteral("Date"), QSqlDriver::FieldName);
        c.exec(QStringLiteral("INSERT INTO tabOtchet (%1) VALUES (?)").arg(date), {moment});
        return true;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "report log row not written, the report goes on:" << e.message;
        return false;
    }
}

bool LogReport(const QDateTime& moment)
{
    try {
        Connection c;
        return WriteReportLog(c, moment);
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "report log row not written, the report goes on:" << e.message;
        return false;
    }
}

} // namespace zarnel
