// Database failures are told by cause in Russian; the driver's text and the statement go to the log.

#include "core/TestHome.h"

#include "core/Database.h"
#include "core/DbFailure.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QTest>

using namespace zarnel;

// Registers DbFailure with Qt's metatype system, so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(DbFailure)

namespace {

// Holds the messages that captureDbLog kept. failedStatementIsLoggedWithItsSql clears it before it
// installs the handler and counts the entries afterwards.
QStringList g_logged;

// Message handler that keeps only messages of the "zarnel.db" category and drops every other
// message without passing it on. For that reason it must be swapped back for the previous handler
// once the statements have run.
void captureDbLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // qstrcmp compares the category strings by content, so a category declared in another
    // translation unit still matches.
    if (qstrcmp(context.category, "zarnel.db") == 0)
        g_logged << text;
}

// A second, raw connection to the program's database file, as another program would hold it.
class RawConnection {
public:
    // Opens a named QSQLITE connection to DatabaseFilePath() with the given connect options. A
    // failed open is only recorded in ok, and the caller checks it with QVERIFY.
    RawConnection(const QString& name, const QString& options)
        : m_name(name)
    {
        // The connection name must be unique among live connections, which is why the lock holder
        // and the writer are given different names.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(DatabaseFilePath());
        db.setConnectOptions(options);
        ok = db.open();
    }
    // database(m_name, false) fetches the connection without opening it, so a connection that
    // failed to open is not opened again here.
    ~RawConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        // Called after the query in exec has gone out of scope, so no query still refers to the
        // connection when it is removed.
        QSqlDatabase::removeDatabase(m_name);
    }
    // Runs one statement and returns its error. An invalid QSqlError (isValid false) means the
    // statement succeeded.
    QSqlError exec(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.exec(sql);
        return q.lastError();
    }
    bool ok = false;

private:
    QString m_name;
};

} // namespace

class tst_DbFailure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init and cleanup around every test function and every data row, so each row runs
    // against a fresh TestHome.
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    void cleanup() { m_home.reset(); }

    // Each row gives the driver's error code as text, the driver's text, whether the driver is
    // SQLite, and the cause expected. The rows show that a numeric code is read as an SQLite
    // result code only when the sqlite flag is set.
    void causeFromDriverError_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<DbFailure>("cause");

        QTest::newRow("sqlite read-only") << "8" << "attempt to write a readonly database Unable to fetch row" << true
                                          << DbFailure::ReadOnly;
        // Empty text and code 1032, whose low byte is 8 (1032 = 4·256 + 8). The extended read-only
        // code must therefore classify as ReadOnly from the code alone.
        QTest::newRow("sqlite extended read-only code") << "1032" << "" << true << DbFailure::ReadOnly;
        QTest::newRow("sqlite busy") << "5" << "database is locked" << true << DbFailure::Locked;
        // Empty text again: code 6 alone has to give Locked.
        QTest::newRow("sqlite locked table") << "6" << "" << true << DbFailure::Locked;
        QTest::newRow("sqlite disk full") << "13" << "database or disk is full" << true << DbFailure::DiskFull;
        QTest::newRow("sqlite cannot open") << "14" << "unable to open database file Error opening database" << true
                                            << DbFailure::Unreachable;
        QTest::newRow("sqlite not a database") << "26" << "file is not a database" << true
                                               << DbFailure::ForeignDatabase;
        QTest::newRow("sqlite syntax") << "1" << "near \"selct\": syntax error" << true << DbFailure::Other;
        // With sqlite false, code 8 gives ReadOnly only because of the text. The next row has the
        // same code with other text and expects Other.
        QTest::newRow("sqlite odbc read-only") << "8" << "[SQLite]attempt to write a readonly database (8)" << false
                                               << DbFailure::ReadOnly;
        // An ODBC driver's native code 8 means whatever that driver means by it.
        QTest::newRow("odbc native code is not sqlite's") << "8" << "[Driver]unexpected" << false << DbFailure::Other;
        // Code 0 from the ODBC driver manager: the text about a missing data source is what makes
        // this row Unreachable.
        QTest::newRow("unixodbc unknown source")
            << "0" << "[unixODBC][Driver Manager]Data source name not found and no default driver specified" << false
            << DbFailure::Unreachable;
        // This row and the next both carry code 101 and expect different causes (Unreachable and
        // Access), so for a server the text decides between them.
        QTest::newRow("postgres down")
            << "101"
            << "could not connect to server: Connection refused Is the server running on host \"db\" and accepting"
            << false << DbFailure::Unreachable;
        QTest::newRow("postgres password") << "101" << "FATAL: password authentication failed for user \"ivanov\""
                                           << false << DbFailure::Access;
        QTest::newRow("postgres rights") << "1" << "ERROR: permission denied for table tabscen" << false
                                         << DbFailure::NoRights;
        // The disk-full cause comes from "No space left" inside a longer server message.
        QTest::newRow("postgres disk") << "1" << "ERROR: could not extend file \"base/16384/16390\": No space left"
                                       << false << DbFailure::DiskFull;
        QTest::newRow("postgres read-only server")
            << "1" << "ERROR: cannot execute INSERT in a read-only transaction" << false << DbFailure::ReadOnly;
        QTest::newRow("postgres lock") << "1" << "ERROR: deadlock detected" << false << DbFailure::Locked;
        QTest::newRow("postgres restarted")
            << "1"
            << "FATAL: terminating connection due to administrator command" << false << DbFailure::Unreachable;
        QTest::newRow("psqlodbc after the server went")
            << "35"
            << "SQLPrepareW unable due to the connection lost" << false << DbFailure::Unreachable;
        QTest::newRow("postgres gone mid-statement")
            << "1"
            << "could not receive data from server: Connection reset by peer" << false << DbFailure::Unreachable;
        // Empty code: the cause must come from a five-character SQLSTATE in the text, 08S01 (class
        // 08, connection) here and 28000 (authorization) in the next row.
        QTest::newRow("sqlstate only: link failure") << "" << "Connection lost, 08S01" << false
                                                     << DbFailure::Unreachable;
        QTest::newRow("sqlstate only: authorization") << "" << "login refused [28000]" << false << DbFailure::Access;
        // "1080012" contains "08001" (1 08001 2), so the classifier must take an SQLSTATE only
        // when it stands on its own. A match here would wrongly give Unreachable.
        QTest::newRow("digits inside a longer number are no sqlstate") << "" << "value 1080012 too large" << false
                                                                      << DbFailure::Other;
    }

    // Runs each row through the three-argument ClassifyDbFailure overload: code, text and driver
    // kind.
    void causeFromDriverError()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, sqlite);
        QFETCH(DbFailure, cause);
        QCOMPARE(ClassifyDbFailure(code, text, sqlite), cause);
    }

    // The words the user reads for a server's refusal, from the driver's text alone, with that text after them.
    void serverFailureInWords_data()
    {
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<QString>("words");
        // Each row pairs a driver text with the sentence expected before it. Both password rows
        // give the same wording from different server texts.
        QTest::newRow("server down") << "could not connect to server: Connection refused"
                                     << "Ошибка базы данных: сервер недоступен. Проверьте подключение к серверу и "
                                        "повторите действие.";
        QTest::newRow("wrong password") << "FATAL: password authentication failed for user \"ivanov\""
                                        << "Ошибка базы данных: неверный пароль или имя пользователя. Повторите вход "
                                           "с верными данными.";
        QTest::newRow("no password") << "fe_sendauth: no password supplied"
                                     << "Ошибка базы данных: неверный пароль или имя пользователя. Повторите вход "
                                        "с верными данными.";
        // The server's lower-case "tabscen" comes back as "tabScen", while "other_t" in the next
        // row stays as written. Only table names the program uses are put back in its own
        // spelling.
        QTest::newRow("table refused, named as the program names it")
            << "ERROR: permission denied for table tabscen;\nError while executing the query"
            << "Ошибка базы данных: нет прав на таблицу tabScen. Обратитесь к администратору базы данных.";
        QTest::newRow("a table of someone else") << "ERROR: permission denied for table other_t"
                                                 << "Ошибка базы данных: нет прав на таблицу other_t. Обратитесь к "
                                                    "администратору базы данных.";
        // A refusal on a schema rather than a table falls back to the general "no rights for this
        // action" sentence.
        QTest::newRow("no table named") << "ERROR: permission denied for schema public"
                                        << "Ошибка базы данных: нет прав на это действие. Обратитесь к "
                                           "администратору базы данных.";
        // For the remaining causes ServerFailureText uses the same sentence as DbFailureText,
        // checked here with Locked.
        QTest::newRow("other causes keep their sentence") << "ERROR: deadlock detected"
                                                          << DbFailureText(DbFailure::Locked);
    }

    void serverFailureInWords()
    {
        QFETCH(QString, driverText);
        QFETCH(QString, words);
        // Empty code and sqlite false, so the text alone decides the cause. The result must be the
        // words, a blank line, a fixed label and then the driver text unchanged.
        QCOMPARE(ServerFailureText(ClassifyDbFailure(QString(), driverText, false), driverText),
                 words + "\n\nСообщение сервера: " + driverText);
    }

    // Real SQLite failures instead of constructed text: a write on a connection opened read-only,
    // and a write blocked by another connection's exclusive lock.
    void realDriverFailures_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("holdLock");
        QTest::addColumn<DbFailure>("cause");
        QTest::newRow("read-only file") << "QSQLITE_OPEN_READONLY" << false << DbFailure::ReadOnly;
        // QSQLITE_BUSY_TIMEOUT=0 makes the writer fail at once on the held lock instead of waiting
        // for it.
        QTest::newRow("locked by another program") << "QSQLITE_BUSY_TIMEOUT=0" << true << DbFailure::Locked;
    }

    void realDriverFailures()
    {
        QFETCH(QString, options);
        QFETCH(bool, holdLock);
        QFETCH(DbFailure, cause);
        {
            // The block closes this Connection before the raw connections open, so only the holder
            // can hold a lock on the file.
            Connection create; // the database with its tables
        }
        std::unique_ptr<RawConnection> holder;
        if (holdLock) {
            holder = std::make_unique<RawConnection>("other program", QString());
            QVERIFY(holder->ok);
            // BEGIN EXCLUSIVE takes the exclusive lock at once, so the writer's insert below
            // cannot proceed. An invalid error means the BEGIN itself succeeded.
            QVERIFY(!holder->exec("BEGIN EXCLUSIVE").isValid());
        }
        // Scoped after the holder: connections go in reverse order, the lock last.
        RawConnection writer("writer", options);
        QVERIFY(writer.ok);
        // The insert must fail, with a cause that depends on the row: ReadOnly for the read-only
        // open, Locked for the held lock.
        const QSqlError e = writer.exec("INSERT INTO tabObjekt (Id, Name, People) VALUES (1, 'Склад', 0)");
        QVERIFY(e.isValid());
        QCOMPARE(ClassifyDbFailure(e), cause);
        // The user reads Russian words only.
        const QString shown = DbFailureText(ClassifyDbFailure(e));
        // Any Latin letter fails the check. That would catch driver text or SQL appearing in the
        // sentence the user is shown.
        QVERIFY2(!shown.contains(QRegularExpression("[A-Za-z]")), qPrintable(shown));
    }

    // Two failing statements through Connection: exec on an unknown table and select with an
    // unknown column. Each must throw DbError and leave one zarnel.db message holding both its SQL
    // and the driver's text.
    void failedStatementIsLoggedWithItsSql()
    {
        Connection c;
        g_logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureDbLog);
        QString statement;
        // Starts as ReadOnly, a cause this error is not expected to have, so the later compare
        // with Other proves the catch block assigned it.
        DbFailure cause = DbFailure::ReadOnly;
        try {
            // If exec does not throw, statement stays empty and the compare with the SQL below
            // fails.
            c.exec("INSERT INTO tabNichts (Id) VALUES (?)", {1});
        } catch (const DbError& e) {
            statement = e.statement;
            cause = e.cause;
        }
        try {
            c.select("select * from tabObjekt where Nichts = 1");
        } catch (const DbError&) {
        }
        // The handler is restored before the checks, because a failing QCOMPARE returns from the
        // function and would otherwise leave captureDbLog installed.
        qInstallMessageHandler(previous);
        QCOMPARE(statement, QStringLiteral("INSERT INTO tabNichts (Id) VALUES (?)"));
        QCOMPARE(cause, DbFailure::Other);
        // Exactly one message per failed statement, in the order the statements ran.
        QCOMPARE(g_logged.size(), 2);
        QVERIFY2(g_logged[0].contains("INSERT INTO tabNichts") && g_logged[0].contains("no such table"),
                 qPrintable(g_logged[0]));
        QVERIFY2(g_logged[1].contains("where Nichts = 1") && g_logged[1].contains("no such column"),
                 qPrintable(g_logged[1]));
    }

private:
    // Created in init and reset in cleanup, so no test sees the files of another.
    std::unique_ptr<testing::TestHome> m_home;
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_DbFailure)
#include "tst_DbFailure.moc"
