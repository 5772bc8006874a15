// A server that refuses the login or goes away: the program asks for user and password (writing the password
// nowhere), tells the failure in words, and goes on once the server is back. Runs against the test server only
// (the *_server variant).

#include "Scripted.h"
#include "TestHome.h"
#include "core/DataSourceFile.h"
#include "core/Database.h"
#include "core/LogFile.h"
#include "core/ObjectStore.h"
#include "core/Shared.h"
#include "windows/objects/frmLoad.h"
#include "batch/BatchCompare.h"
#include "batch/BatchExchange.h"
#include "windows/shell/Startup.h"
#include "windows/shell/frmDataSourse.h"
#include "windows/shell/frmMain1.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zarnel;

namespace {

// The wrong password, searched for afterwards in every file under the home folder.
const QString kWrongPassword = QStringLiteral("wrong-15");

// The name field of this process's server database through the data source without a login.
QString bareName()
{
    // Replaces everything before the first ';' of the test data source with the no-login DSN from
    // the environment, keeping the rest. For example, "X;DB=a" becomes that DSN followed by
    // ";DB=a".
    const QString own = testing::serverDataSource();
    return qEnvironmentVariable("ZARNEL_TEST_PG_DSN_NOLOGIN") + own.mid(own.indexOf(u';'));
}

// Walks the folder and its subfolders, hidden files included, and lists every file whose raw bytes
// contain the UTF-8 form of text. Files that fail to open are left out.
QStringList filesHolding(const QString& folder, const QString& text)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
            out << f.fileName();
    }
    return out;
}

} // namespace

class tst_ServerConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Skipped outright unless the tests run against the server.
        if (!testing::onServer())
            QSKIP("needs the test server");
        m_home = std::make_unique<testing::TestHome>();
        // The log lives in the home folder, so the password search covers it too.
        InstallLogFile(m_home->path());
    }
    void cleanup()
    {
        // Undoes the log, the chosen data source and the login kept for the session, so the next
        // test starts without them.
        RemoveLogFile();
        qunsetenv("ZARNEL_DSN");
        SetServerLogin({}, {});
        testing::resetWindows();
        m_home.reset();
    }

    void refusedLoginIsAskedFor_data()
    {
        QTest::addColumn<QString>("nameSuffix");
        // Each entry answers one login prompt in order.
        QTest::addColumn<QStringList>("typedPasswords"); // "" = cancel
        QTest::addColumn<bool>("connects");
        const QString right = qEnvironmentVariable("ZARNEL_TEST_PG_PASSWORD");
        QTest::newRow("no password, a wrong one typed, then the right one")
            << QString() << QStringList{kWrongPassword, right} << true;
        // A password written into the name field is refused, and the right one is typed at the
        // single prompt.
        QTest::newRow("wrong password in the name field")
            << ";UID=engineer;PWD=" + kWrongPassword << QStringList{right} << true;
        // Cancelling at the first prompt.
        QTest::newRow("cancelled") << QString() << QStringList{QString()} << false;
    }

    // Start-up with the data source chosen (ZARNEL_DSN): the title window opens once the login is right.
    void refusedLoginIsAskedFor()
    {
        QFETCH(QString, nameSuffix);
        QFETCH(QStringList, typedPasswords);
        QFETCH(bool, connects);
        // ZARNEL_DSN makes start-up use this data source without the data-source window.
        qputenv("ZARNEL_DSN", (bareName() + nameSuffix).toUtf8());
        testing::ScriptedMessages msgs;
        testing::ScriptedLogin login;
        for (const QString& p : typedPasswords) {
            // An empty entry becomes std::nullopt, which the scripted login treats as cancel.
            if (p.isEmpty())
                login.answers.append(std::nullopt);
            else
                login.answers.append(LoginAnswer{qEnvironmentVariable("ZARNEL_TEST_PG_USER"), p});
        }
        // Runs the whole start-up, login prompts included.
        Main();
        QCOMPARE(login.unexpected, 0);
        // Every queued answer was used, one prompt per answer.
        QVERIFY(login.answers.isEmpty());
        QCOMPARE(login.dataSources.size(), typedPasswords.size());
        // The prompt shows the data source with any UID and PWD taken off.
        QCOMPARE(login.dataSources.first(), SplitDataSourceLogin(bareName()).dataSource);
        // Every prompt gives the wrong password as its reason.
        for (const QString& reason : login.reasons)
            QVERIFY2(reason.contains(QStringLiteral("неверный пароль")), qPrintable(reason));
        QCOMPARE(forms().isLoaded<frmMain1>(), connects);
        QCOMPARE(forms().isLoaded<frmDataSourse>(), !connects);
        if (connects) {
            QVERIFY(msgs.calls.isEmpty());
            Connection c; // the windows' connections log in the same way
            QVERIFY(!c.isSqlite());
        } else {
            QCOMPARE(msgs.calls.size(), 1);
            QVERIFY(msgs.calls[0].text.startsWith(
                QStringLiteral("Не возможно подключиться к базе данных, установите имя источника данных ODBC!")));
            // After a cancelled login, any new connection throws DbError.
            QVERIFY_THROWS_EXCEPTION(DbError, Connection());
        }
        // Neither password was written to any file, the log included.
        QCOMPARE(filesHolding(m_home->path(), kWrongPassword), QStringList());
        QCOMPARE(filesHolding(m_home->path(), qEnvironmentVariable("ZARNEL_TEST_PG_PASSWORD")), QStringList());
    }

    // Through the data-source window with "использовать всегда": the name is kept, the typed password is not.
    void typedPasswordStaysOutOfTheFiles()
    {
        testing::ScriptedMessages msgs;
        testing::ScriptedLogin login;
        // The first answer is wrong, so two prompts are needed before the connection succeeds.
        login.answers.append(LoginAnswer{qEnvironmentVariable("ZARNEL_TEST_PG_USER"), kWrongPassword});
        login.answers.append(
            LoginAnswer{qEnvironmentVariable("ZARNEL_TEST_PG_USER"), qEnvironmentVariable("ZARNEL_TEST_PG_PASSWORD")});
        frmDataSourse* f = forms().get<frmDataSourse>();
        f->Show();
        f->txtDataSourse->setText(bareName());
        // "использовать всегда" keeps the data-source name.
        f->chkAlways->setChecked(true);
        f->Command1->click();
        QCOMPARE(login.reasons.size(), 2);
        QCOMPARE(msgs.texts().value(0), QStringLiteral("База успешно подключена!"));
        QVERIFY(forms().isLoaded<frmMain1>());
        QCOMPARE(ChosenDataSource(), bareName());
        // The name is kept both in memory and in the data-source file, without the password.
        QCOMPARE(ReadDataSourceName(), bareName());
        QVERIFY(QFile::exists(m_home->path() + "/zarnel.log"));
        QCOMPARE(filesHolding(m_home->path(), kWrongPassword), QStringList());
        QCOMPARE(filesHolding(m_home->path(), qEnvironmentVariable("ZARNEL_TEST_PG_PASSWORD")), QStringList());
    }

    // The server out of reach while a window lists objects: the window says so and stays; once the server is
    // back, the next handler's connection works without a restart.
    void serverGoneAndBack()
    {
        testing::object(QStringLiteral("Склад"), 10);
        // Saved so the reachable connection can be restored halfway through.
        const QString reachable = ConnectionString;
        // Port 1 sends every connection to a port where this test expects no server.
        ConnectionString = ReadWriteConnectionString(testing::serverDataSource() + QStringLiteral(";Port=1"));
        testing::ScriptedMessages msgs;
        frmLoad* f = forms().get<frmLoad>();
        f->Show();
        // Showing the window produced exactly one message.
        QCOMPARE(msgs.calls.size(), 1);
        QVERIFY2(msgs.calls[0].text.startsWith(QStringLiteral("Ошибка базы данных: сервер недоступен.")),
                 qPrintable(msgs.calls[0].text));
        // The server's own text follows after a blank line.
        QVERIFY(msgs.calls[0].text.contains(QStringLiteral("\n\nСообщение сервера: ")));
        QVERIFY(f->isVisible());
        // The list stays empty but the window remains open.
        QVERIFY(f->Tabl_Name->TextMatrix(1, 1).isEmpty());

        ConnectionString = reachable;
        // Unload and processing events let the old form go, so get() builds a new one that opens a
        // new connection.
        f->Unload();
        QCoreApplication::processEvents();
        f = forms().get<frmLoad>();
        f->Show();
        // No further message once the server is reachable.
        QCOMPARE(msgs.calls.size(), 1);
        QCOMPARE(f->Tabl_Name->TextMatrix(1, 1), QStringLiteral("Склад"));
    }

    void batchTellsARefusedLogin_data()
    {
        QTest::addColumn<QString>("command");
        // One data row per batch command.
        for (const char* command : {"report", "export-results", "export-scenarios", "import", "compare"})
            QTest::newRow(command) << QString::fromLatin1(command);
    }

    // --dsn with a login the server refuses: the windows' words for it, exit 4, and nobody is asked.
    void batchTellsARefusedLogin()
    {
        QFETCH(QString, command);
        // Two objects, each with С1, so compare and import have data to work on.
        testing::object(QStringLiteral("Склад"), 10).scenario(QStringLiteral("С1"), 1e-4).kills(1);
        testing::object(QStringLiteral("Цех"), 10).scenario(QStringLiteral("С1"), 1e-4).kills(2);
        const QString reachable = ConnectionString;
        // A refused login becomes the chosen data source; ConnectionString is saved so it can be
        // restored.
        SetChosenDataSource(bareName() + ";UID=engineer;PWD=" + kWrongPassword);
        testing::ScriptedLogin login;
        const QString out = m_home->path() + QStringLiteral("/out.xlsx");
        BatchReportOutcome outcome;
        if (command == "report")
            outcome = RunBatchReport({QStringLiteral("Склад"), m_home->path() + QStringLiteral("/r.docx"), {}});
        else if (command == "export-results")
            outcome = RunBatchResultsExport(QStringLiteral("Склад"), out, std::nullopt);
        else if (command == "export-scenarios")
            outcome = RunBatchScenarioExport(QStringLiteral("Склад"), out);
        else if (command == "import")
            outcome = RunBatchImport(QStringLiteral(ZARNEL_EXCHANGE_FIXTURES "/libreoffice.ods"), QStringLiteral("Цех"),
                                     std::nullopt);
        else
            outcome = RunBatchCompare(
                {QStringLiteral("Склад;Цех"), QStringLiteral("0"), m_home->path() + QStringLiteral("/c.png")});
        // Both are restored before the checks, since a failing check leaves the test at once.
        SetChosenDataSource({});
        ConnectionString = reachable;
        QVERIFY2(outcome.message.startsWith(
                     QStringLiteral("Ошибка базы данных: неверный пароль или имя пользователя. Повторите вход с "
                                    "верными данными.\n\nСообщение сервера: ")),
                 qPrintable(outcome.message));
        QCOMPARE(outcome.exitCode, int(BatchReportDbFailed));
        // A batch run never opens the login prompt.
        QCOMPARE(login.reasons, QStringList());
        QCOMPARE(testing::countRows("select * from tabScen"), 2); // the import stored nothing
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
};

QTEST_MAIN(tst_ServerConnection)
#include "tst_ServerConnection.moc"
