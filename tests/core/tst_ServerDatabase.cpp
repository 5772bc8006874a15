// Several engineers on one database: keys chosen at the same moment stay distinct, names compare and sort
// alike on the embedded database and on the server; on the server the program creates its own schema and
// logs in with the data source's credentials. Runs on the embedded database, and on the server in the
// *_server variant.

#include "core/TestHome.h"

#include "core/ObjectStore.h"
#include "core/ScenarioStore.h"
#include "core/Shared.h"

#include <QSemaphore>
#include <QSqlError>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace zarnel;

namespace {

// Runs two programs as two threads, each with its own Connection, and uses the key hook to stop
// the first right after it has chosen a key, so the second works while that key is still
// unwritten. pauseOnce counts every key choice and blocks only the first caller: it signals
// g_keyChosen, then waits on g_goOn, which the test releases after giving the second thread time.
// With the writer lock the tests expect distinct keys and no second choice. The remaining tests
// cover case-free names, Russian sort order, deletes, and on the server its schema, constraints,
// logins and cut connections.
enum class Allocation { Object, Scenario, Copy };

// g_keyChosen tells the test that the first thread holds a key; g_goOn lets that thread continue;
// g_pauseNext arms a single pause and g_keyChoices counts the choices of both threads.
QSemaphore g_keyChosen;
QSemaphore g_goOn;
std::atomic<bool> g_pauseNext{false};
std::atomic<int> g_keyChoices{0};

// The first program to choose a key waits there until the test lets it go on.
void pauseOnce()
{
    ++g_keyChoices;
    // exchange(false) reads and clears the flag in one step, so when both threads choose keys only
    // one of them can pause.
    if (g_pauseNext.exchange(false)) {
        g_keyChosen.release();
        // Blocks here until the test releases g_goOn, holding the chosen key unwritten meanwhile.
        g_goOn.acquire();
    }
}

// Makes one new row of the chosen kind through a Connection of its own, as another program would,
// and returns its key: the id of the new or copied object, or the key SaveScenario gives for key
// 0.
qint16 allocate(Allocation what, qint16 obj, const QString& name)
{
    Connection c;
    switch (what) {
    case Allocation::Object:
        return CreateObject(c, name, 0).id;
    case Allocation::Copy:
        return CopyObject(c, obj, name, 0).id;
    case Allocation::Scenario:
        // A scenario leaves the switch and is saved below.
        break;
    }
    ScenarioEntry e;
    e.name = name;
    e.risk = 1e-4;
    // A kill count of 2 gives the new scenario an indicator row as well.
    e.indicators[0] = 2;
    return SaveScenario(c, obj, 0, e);
}

QStringList namesOf(const QVector<StoredObject>& objects)
{
    QStringList out;
    for (const StoredObject& o : objects)
        out << o.name;
    return out;
}

} // namespace

// Lets Allocation be used as a QTest data column.
Q_DECLARE_METATYPE(Allocation)

class tst_ServerDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    void cleanup()
    {
        // Puts back the hook, the writer lock and an empty login, so settings made in one row
        // never carry into the next.
        SetKeyHook(nullptr);
        SetWriterLock(true);
        SetServerLogin({}, {});
        m_home.reset();
    }

    void keysChosenAtOnceStayDistinct_data()
    {
        QTest::addColumn<Allocation>("what");
        QTest::addColumn<bool>("lock");
        // Each kind runs with the writer lock and without it, six rows in all.
        const std::pair<const char*, Allocation> kinds[] = {
            {"object", Allocation::Object}, {"scenario", Allocation::Scenario}, {"copy of an object", Allocation::Copy}};
        for (const auto& [name, what] : kinds) {
            QTest::newRow(name) << what << true;
            QTest::addRow("%s, without the writer lock", name) << what << false;
        }
    }

    void keysChosenAtOnceStayDistinct()
    {
        QFETCH(Allocation, what);
        QFETCH(bool, lock);
        // Makes an object with one scenario first, so each kind of new row joins an existing one.
        const qint16 obj = testing::object("Склад", 10).scenario("С1", 2e-4).kills(3).id();
        { Connection schema; } // both programs find the tables made

        SetWriterLock(lock);
        SetKeyHook(pauseOnce);
        // Both counters are globals shared by the threads and by every row, so they are reset here
        // each time.
        g_keyChoices = 0;
        g_pauseNext = true;
        qint16 first = 0;
        qint16 second = 0;
        std::atomic<int> failures{0};
        std::atomic<bool> secondDone{false};
        const auto program = [&](qint16& key, const QString& name) {
            try {
                key = allocate(what, obj, name);
            } catch (const DbError&) {
                ++failures;
            }
        };
        std::thread a([&] { program(first, QStringLiteral("А")); });
        // Waits up to 20 seconds for the first thread to stop in pauseOnce before starting the
        // second, which fixes their order.
        QVERIFY(g_keyChosen.tryAcquire(1, 20000));
        std::thread b([&] {
            program(second, QStringLiteral("Б"));
            secondDone = true;
        });
        // The second program gets its chance to take the same key while the first one holds it unwritten;
        // without the lock it surely chooses one meanwhile.
        for (int i = 0; i < (lock ? 100 : 2000) && !secondDone && (lock || g_keyChoices < 2); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Lets the first thread write its key; by now the second has finished, is waiting on the
        // lock, or has chosen a key of its own.
        g_goOn.release();
        a.join();
        b.join();

        if (!lock) {
            // What the lock prevents: both read the same free key; one of them is refused (the embedded
            // database's write lock, the server's unique key) and fails or chooses again.
            QVERIFY(failures > 0 || g_keyChoices > 2);
            return;
        }
        QCOMPARE(failures, 0);
        QCOMPARE(g_keyChoices, 2); // nobody had to choose again

        QVERIFY(first > 0);
        QVERIFY(second > 0);
        QVERIFY2(first != second, qPrintable(QStringLiteral("both got key %1").arg(first)));
        // Three rows: the one made before the threads, and one from each of them.
        const QString table = what == Allocation::Scenario ? QStringLiteral("tabScen where Id_obj=%1").arg(obj)
                                                           : QStringLiteral("tabObjekt");
        QCOMPARE(testing::countRows("select * from " + table), 3);
    }

    // «СОЗДАТЬ» and «Сохранить как...» in two programs with one new name: the second waits for the first and is
    // told that the name is taken.
    void sameNameAtOnceMakesOneObject_data()
    {
        QTest::addColumn<Allocation>("what");
        QTest::newRow("new object") << Allocation::Object;
        QTest::newRow("copy of an object") << Allocation::Copy;
    }
    // 'Общий' and 'общий' differ only in case, so the second must be told the name is taken
    // although its text is not equal.
    void sameNameAtOnceMakesOneObject()
    {
        QFETCH(Allocation, what);
        const qint16 obj = testing::object("Склад", 10).scenario("С1", 2e-4).kills(3).id();
        {
            Connection schema;
        }
        SetKeyHook(pauseOnce);
        g_pauseNext = true;
        const auto make = [&](const QString& name) {
            Connection c;
            return what == Allocation::Copy ? CopyObject(c, obj, name, 0) : CreateObject(c, name, 0);
        };
        NewObject first, second;
        std::thread a([&] { first = make(QStringLiteral("Общий")); });
        QVERIFY(g_keyChosen.tryAcquire(1, 20000));
        std::thread b([&] { second = make(QStringLiteral("общий")); });
        // The second program has time to check the name while the first holds its new row unwritten.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        g_goOn.release();
        a.join();
        b.join();
        QCOMPARE(first.outcome, NewObject::Created);
        QCOMPARE(second.outcome, NewObject::NameTaken);
        // Two objects: the one made first and the one created; the refused name adds none.
        QCOMPARE(testing::countRows("select * from tabObjekt"), 2);
    }

    void namesCompareWithoutCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("capitals") << "Склад" << "СКЛАД" << true;
        QTest::newRow("small letters") << "Склад ГСМ" << "склад гсм" << true;
        QTest::newRow("latin") << "Tank Farm" << "tank farm" << true;
        QTest::newRow("another name") << "Склад" << "Склады" << false;
        // A quote inside the name must not break the lookup; the match still ignores case.
        QTest::newRow("quote inside") << "Склад 'Север'" << "склад 'север'" << true;
    }

    // FindObjectByName must return the stored key when the names match without case, and nullopt
    // otherwise.
    void namesCompareWithoutCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        const qint16 id = testing::object(stored).id();
        Connection c;
        QCOMPARE(FindObjectByName(c, asked), same ? std::optional<qint16>(id) : std::nullopt);
    }

    // Expected order ignores case, sorts Ё with Е so the shorter 'Ёмкость' comes before 'Емкость
    // 1', puts 2 before 10, and places the Latin name after the Cyrillic ones.
    void namesSortTheRussianWay()
    {
        for (const char* name : {"Резервуар 10", "резервуар 2", "Емкость 1", "Ёмкость", "Tank", "Агрегат"})
            testing::object(QString::fromUtf8(name));
        Connection c;
        QCOMPARE(namesOf(ListObjects(c)), QStringList({"Агрегат", "Ёмкость", "Емкость 1", "резервуар 2",
                                                       "Резервуар 10", "Tank"}));
    }

    void serverSchemaIsTheProgramsOwn_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("collation");
        // Names must use the ru_ci collation, keys smallint and numbers double precision; an empty
        // collation means the column has none.
        QTest::newRow("object key") << "tabobjekt" << "id" << "smallint" << "";
        QTest::newRow("object name") << "tabobjekt" << "name" << "text" << "ru_ci";
        QTest::newRow("scenario name") << "tabscen" << "name" << "text" << "ru_ci";
        QTest::newRow("frequency") << "tabscen" << "risk" << "double precision" << "";
        QTest::newRow("indicator") << "tabrisk" << "number" << "double precision" << "";
        QTest::newRow("people counts") << "tabnumber" << "name" << "text" << "ru_ci";
    }

    // information_schema holds unquoted names in lower case, hence the lowercase table and column
    // names in the rows.
    void serverSchemaIsTheProgramsOwn()
    {
        if (!testing::onServer())
            QSKIP("needs the test server");
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, collation);
        Connection c;
        QVERIFY(c.isPostgres());
        const auto rows = c.select(QStringLiteral("SELECT data_type, coalesce(collation_name, '') AS coll FROM "
                                                  "information_schema.columns WHERE table_name='%1' AND "
                                                  "column_name='%2'").arg(table, column));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(FieldText(rows.first(), "data_type"), type);
        QCOMPARE(FieldText(rows.first(), "coll"), collation);
    }

    // The server keeps the relations itself: no second object under a key, no scenario without its object.
    void serverRefusesBrokenRelations_data()
    {
        QTest::addColumn<QString>("statement");
        // The rows rely on the object made below having key 1 and its scenario key 1 with a kind 0
        // indicator.
        QTest::newRow("second object under a key") << "INSERT INTO tabObjekt (Id, Name) VALUES (1, 'Другой')";
        QTest::newRow("scenario of no object") << "INSERT INTO tabScen (Id_obj, Id, Name, Risk) VALUES (7, 1, 'С', 1)";
        QTest::newRow("indicator of no scenario")
            << "INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (1, 9, 0, 1)";
        QTest::newRow("second indicator of a kind")
            << "INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (1, 1, 0, 5)";
    }

    void serverRefusesBrokenRelations()
    {
        if (!testing::onServer())
            QSKIP("needs the test server");
        QFETCH(QString, statement);
        testing::object("Склад").scenario("С1", 1e-4).kills(3);
        Connection c;
        // Any DbError passes; which constraint refused the statement is not checked.
        QVERIFY_THROWS_EXCEPTION(DbError, c.exec(statement));
    }

    // Deleting one object must take its scenario and every indicator row of it, leaving the other
    // object's single scenario and indicator.
    void deletingAnObjectTakesItsRowsOnTheServerToo()
    {
        const qint16 keep = testing::object("Оставить").scenario("С1", 1e-4).kills(1).id();
        const qint16 gone = testing::object("Удалить").scenario("С1", 1e-4).kills(2).severe(1).id();
        Connection c;
        DeleteObject(c, gone);
        QCOMPARE(testing::countRows("select * from tabScen"), 1);
        QCOMPARE(testing::countRows(QStringLiteral("select * from tabRisk where Id_obj=%1").arg(keep)), 1);
        QCOMPARE(testing::countRows("select * from tabRisk"), 1);
    }

    // A tabRisk of another shape, with an extra Note column, exists before the next connection
    // opens; that connection must use it as it is, so the extra column is still there.
    void existingTablesAreUsedAsTheyAre()
    {
        if (!testing::onServer())
            QSKIP("needs the test server");
        {
            Connection c;
            // The inner scope closes this connection before the checking one is opened.
            c.exec(QStringLiteral("DROP TABLE tabRisk"));
            c.exec(QStringLiteral("CREATE TABLE tabRisk (Id_obj INTEGER, Id_scen INTEGER, Id_por INTEGER, "
                                  "Number NUMERIC, Note TEXT)"));
        }
        Connection c;
        const auto rows = c.select(QStringLiteral("SELECT count(*) AS n FROM information_schema.columns WHERE "
                                                  "table_name='tabrisk' AND column_name='note'"));
        QCOMPARE(FieldInt16(rows.first(), "n"), qint16(1));
    }

    void loginComesFromTheDataSource_data()
    {
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("typedUser");
        QTest::addColumn<bool>("connects");
        const QString user = qEnvironmentVariable("ZARNEL_TEST_PG_USER");
        const QString password = qEnvironmentVariable("ZARNEL_TEST_PG_PASSWORD");
        const QString bare = qEnvironmentVariable("ZARNEL_TEST_PG_DSN_NOLOGIN");
        // A login may come from the data source's own setup, from UID and PWD in the connection
        // text, or be typed after a refusal, set here through SetServerLogin.
        QTest::newRow("odbc.ini login") << qEnvironmentVariable("ZARNEL_TEST_PG_DSN") << "" << true;
        QTest::newRow("no login anywhere") << bare << "" << false;
        QTest::newRow("UID and PWD in the name") << bare + ";UID=" + user + ";PWD=" + password << "" << true;
        QTest::newRow("wrong password in the name") << bare + ";UID=" + user + ";PWD=x" << "" << false;
        QTest::newRow("typed at the refusal") << bare << user << true;
    }

    void loginComesFromTheDataSource()
    {
        if (!testing::onServer())
            QSKIP("needs the test server");
        QFETCH(QString, nameField);
        QFETCH(QString, typedUser);
        QFETCH(bool, connects);
        if (!typedUser.isEmpty())
            SetServerLogin(typedUser, qEnvironmentVariable("ZARNEL_TEST_PG_PASSWORD"));
        try {
            Connection c(ReadWriteConnectionString(nameField));
            QVERIFY(connects);
        } catch (const DbError& e) {
            QVERIFY2(!connects, qPrintable(e.message));
            // A refused login must be classed as an access failure, not as any other cause.
            QCOMPARE(e.cause, DbFailure::Access);
        }
    }

    // The program connects per handler: a connection the server cut fails in words of its own, and the next
    // one works again.
    void nextConnectionWorksAfterTheServerCutOne()
    {
        if (!testing::onServer())
            QSKIP("needs the test server");
        testing::object("Склад", 10);
        Connection cut;
        // This connection's backend pid, for a second connection to terminate it.
        const QVariant pid = cut.select("select pg_backend_pid()").first().value(0);
        {
            Connection admin;
            QVERIFY(admin.select("select pg_terminate_backend(?)", {pid}).first().value(0).toBool());
        }
        try {
            ListObjects(cut);
            QFAIL("a cut connection went on");
        } catch (const DbError& e) {
            // The cut must be classed as the server being unreachable, and ServerFailureText must
            // say so in words of its own.
            QCOMPARE(e.cause, DbFailure::Unreachable);
            QVERIFY2(ServerFailureText(e.cause, e.serverText).contains("сервер недоступен"), qPrintable(e.message));
        }
        Connection again;
        QCOMPARE(namesOf(ListObjects(again)), QStringList{"Склад"});
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
};

QTEST_GUILESS_MAIN(tst_ServerDatabase)
#include "tst_ServerDatabase.moc"
