// The import command as separate programs do it at the same time, and as a killed one leaves it: imports of one new
// name at once make one object, and an import killed half-way leaves its object whole or not at all. Runs the
// program itself, on the embedded database of a temporary folder or (the _server variant) on the test server.

#include "HostileTables.h"
#include "TestHome.h"
#include "core/DataSourceFile.h"
#include "core/Database.h"

#include <QProcess>
#include <QTest>

#include <csignal>

using namespace zarnel;

namespace {

// The program's options that reach the database of this test.
QStringList databaseOptions(const QString& home)
{
    if (testing::onServer())
        return {QStringLiteral("--dsn"), testing::serverDataSource()};
    return {QStringLiteral("--home"), home};
}

QProcess* startImport(const QString& home, const QString& file, const QString& object)
{
    auto* p = new QProcess;
    p->setProgram(QStringLiteral(ZARNEL_PROGRAM));
    p->setArguments(databaseOptions(home) + QStringList{"--import", file, "--object", object});
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p;
}

int objectsNamed(const QString& name)
{
    Connection c;
    return c.select(QStringLiteral("select * from tabObjekt where Name=?"), {name}).size();
}

// The scenarios of the objects of this name, all together.
int scenariosOf(const QString& name)
{
    Connection c;
    return c
        .select(QStringLiteral("select s.Id from tabScen s join tabObjekt o on o.Id = s.Id_obj where o.Name=?"), {name})
        .size();
}

} // namespace

class tst_ImportProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<testing::CommandHome>();
        {
            Connection schema;
        } // the tables exist before the programs start
    }
    void cleanup() { m_home.reset(); }

    void fourImportsOfOneNewNameMakeOneObject()
    {
        const QString file = m_home->path() + QStringLiteral("/сценарии.csv");
        testing::writeScenarioCsv(file, 20);
        for (int round = 1; round <= 5; ++round) {
            const QString name = QStringLiteral("Дубль %1").arg(round);
            QList<QProcess*> programs;
            for (int i = 0; i < 4; ++i)
                programs << startImport(m_home->path(), file, name);
            for (QProcess* p : programs) {
                QVERIFY(p->waitForFinished(120000));
                QCOMPARE(p->exitStatus(), QProcess::NormalExit);
                QCOMPARE(p->exitCode(), 0);
                delete p;
            }
            QCOMPARE(objectsNamed(name), 1);
            QCOMPARE(scenariosOf(name), 20); // the later imports replaced the same classification numbers
        }
    }

    void killedImportLeavesNoEmptyObject()
    {
        const QString file = m_home->path() + QStringLiteral("/сценарии.csv");
        testing::writeScenarioCsv(file, 30000);
        for (const int afterMs : {150, 400, 800, 1500, 3000}) {
            const QString name = QStringLiteral("Убитый %1").arg(afterMs);
            QProcess* p = startImport(m_home->path(), file, name);
            QTest::qWait(afterMs);
            if (p->state() != QProcess::NotRunning)
                ::kill(pid_t(p->processId()), SIGKILL);
            QVERIFY(p->waitForFinished(120000) || p->state() == QProcess::NotRunning);
            const bool killed = p->exitStatus() == QProcess::CrashExit;
            delete p;
            // The server may still finish the killed session's statement; its transaction never commits.
            const int objects = objectsNamed(name);
            QVERIFY2(objects == 0 || (objects == 1 && scenariosOf(name) == 30000),
                     qPrintable(QStringLiteral("%1 ms (%2): %3 objects, %4 scenarios")
                                    .arg(afterMs)
                                    .arg(killed ? QStringLiteral("killed") : QStringLiteral("finished"))
                                    .arg(objects)
                                    .arg(scenariosOf(name))));
        }
    }

private:
    std::unique_ptr<testing::CommandHome> m_home;
};

QTEST_GUILESS_MAIN(tst_ImportProcesses)
#include "tst_ImportProcesses.moc"
