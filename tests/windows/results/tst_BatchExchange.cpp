// Exchange without windows: refused inputs change nothing and name their rows; the results workbook holds the
// numbers of the same build the results window shows.

#include "HostileTables.h"
#include "TestHome.h"
#include "batch/BatchCompare.h"
#include "batch/BatchExchange.h"
#include "batch/BatchReport.h"
#include "components/Form.h"
#include "core/CriteriaStore.h"
#include "core/DataSourceFile.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "core/ScenarioExchange.h"
#include "core/Shared.h"
#include "core/SpreadsheetFile.h"
#include "gui/Scripted.h"
#include "report/ResultsWorkbook.h"
#include "risk/Kinds.h"
#include "windows/results/frmOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace zarnel;
using testing::dumpTable;

namespace {

// Tests the windowless batch commands (import, results export, report, scenario export and
// compare) by calling their Run functions directly and checking exit code, message, written files
// and database tables. Each test starts in a fresh CommandHome made by init, holding one object
// Склад with scenario С1; cleanup clears the exec hook and server login before the home is
// dropped. Refusal tests snapshot tabObjekt, tabScen and tabRisk through database() before the
// call and require the same text after it. Database failures are staged with SetExecHook, whose
// callback throws a DbError for chosen SQL, with the error kept in file-level globals.
QString fixture(const QString& name)
{
    // ZARNEL_EXCHANGE_FIXTURES is pasted in as a string literal at compile time, so the fixture
    // folder is fixed by the build, not found at run time.
    return QStringLiteral(ZARNEL_EXCHANGE_FIXTURES "/") + name;
}

QStringList database()
{
    // The three dumps are joined in a fixed order, so any added, removed or changed object,
    // scenario or risk row makes the before and after lists differ.
    return dumpTable("tabObjekt") + dumpTable("tabScen") + dumpTable("tabRisk");
}

double numberAt(const SheetData& d, int row, int col)
{
    // QList::value gives a default element for an index out of range, so a missing row or column
    // yields a default cell instead of a crash. Any cell that is not a number gives NaN, which
    // cannot match the finite values the tests expect.
    const SheetCell c = d.rows.value(row).value(col);
    return c.kind == SheetCell::Number ? c.number : qQNaN();
}

// Shared with the exec hook lambdas, which capture nothing; the failed-import test sets both
// before each run.
DbError g_failure(DbFailure::Other, QString());
bool g_failing = false;

QString textAt(const SheetData& d, int row, int col)
{
    // A missing cell reads as an empty string, so a short row fails the comparison rather than the
    // read.
    return d.rows.value(row).value(col).text;
}

} // namespace

class tst_BatchExchange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The later import of a new object relies on this one existing:
    // importCreatesTheObjectWithItsPeople expects Id_obj 2 for its scenarios.
    void init()
    {
        m_home = std::make_unique<testing::CommandHome>();
        testing::object("Склад", 10).scenario("С1", 1e-3).kills(2);
    }
    void cleanup()
    {
        // Hooks and login are cleared here as well, so a test that fails before clearing them
        // cannot leak a throwing hook or a reader login into the next test.
        SetExecHook(nullptr);
        SetServerLogin({}, {});
        testing::resetWindows();
        m_home.reset();
    }

    void refusedInputChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // written to name; empty name: a fixture
        QTest::addColumn<QString>("fixtureFile");
        QTest::addColumn<QString>("reason");
        // Semicolon-separated CSV header with the three columns the import reads; rows below reuse
        // it.
        const QByteArray header = "Классификационный номер;Частота, 1/год;Погибшие, чел.\n";
        // The length 16 is given explicitly because the literal holds zero bytes, which would
        // otherwise end it early.
        QTest::newRow("a picture renamed .xlsx")
            << "picture.xlsx" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QString()
            << "Файл не является таблицей Excel (.xlsx), LibreOffice (.ods) или CSV (.csv).";
        QTest::newRow("an empty file") << "empty.csv" << QByteArray() << QString() << "Файл пуст.";
        QTest::newRow("no classification-number column")
            << "columns.csv" << QByteArray("Название;Частота\nС1;1E-5\n") << QString()
            << "В таблице нет строки заголовков со столбцом «Классификационный номер» (или «Шифр», «Номер»).";
        QTest::newRow("header only") << "header.csv" << header << QString() << "В таблице нет строк сценариев.";
        QByteArray big = header;
        // 100000 rows, well above the 32767 limit the message names, so the count is refused
        // before any row is stored.
        for (int i = 1; i <= 100000; ++i)
            big += "С" + QByteArray::number(i) + ";1E-5;1\n";
        QTest::newRow("100 000 rows") << "big.csv" << big << QString()
                                      << "В таблице больше 32767 строк сценариев, а у объекта может быть не более "
                                         "32767 сценариев.";
        // Rows are numbered with the header as row 1, so Н1 is Строка 2; Н6 is valid and goes
        // unmentioned. Every bad row is listed, not only the first: 0 falls below the lower
        // frequency bound, -1 and 1,5 are not whole numbers in range.
        QTest::newRow("text in a number column, frequency 0 and abc, negative and fractional people")
            << "rows.csv" << header + "Н1;1E-5;двое\nН2;0;1\nН3;abc;1\nН4;1E-5;-1\nН5;1E-5;1,5\nН6;1E-5;1\n"
            << QString()
            << "Строка 2: Число людей (гибель, чел.) «двое» не является числом!\n"
               "Строка 3: Частота события должна быть от 1,000E-50 до 1000000 событий в год!\n"
               "Строка 4: Частота события «abc» не является числом!\n"
               "Строка 5: Число людей (гибель, чел.) должно быть целым числом от 0 до 1000000!\n"
               "Строка 6: Число людей (гибель, чел.) должно быть целым числом от 0 до 1000000!";
        // д1 differs from Д1 only in case and is still reported as a duplicate, pointing back to
        // the row of Д1.
        QTest::newRow("a duplicate classification number in the file")
            << "dup.csv" << header + "Д1;1E-5;1\nД2;1E-5;1\nд1;2E-5;1\n" << QString()
            << "Строка 4: Классификационный номер д1 уже есть в строке 2.";
        // Name and bytes stay empty: this row reads a prepared fixture instead of writing a file.
        QTest::newRow("merged cells (formulas give their cached values)")
            << QString() << QByteArray() << "formulas.xlsx" << "Строка 4: Строка содержит объединенные ячейки.";
        // An encrypted workbook is an OLE container, whatever its name.
        QTest::newRow("a password-protected workbook")
            << "protected.xlsx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
            << QString()
            << "Файл защищен паролем или сохранен в формате Excel 97-2003 (.xls). Снимите пароль или сохраните "
               "таблицу в формате .xlsx и повторите импорт.";
    }
    void refusedInputChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fixtureFile);
        QFETCH(QString, reason);
        // The fixture path is replaced whenever the row gives bytes to write instead of a fixture.
        QString path = fixture(fixtureFile);
        if (fixtureFile.isEmpty()) {
            path = m_home->path() + u'/' + name;
            // QFile closes at the end of the if block, so the bytes are on disk before the import
            // opens the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Run once onto the existing object and once onto a new name, so neither replacing
        // scenarios nor creating an object may leave a trace.
        for (const QString& object : {QStringLiteral("Склад"), QStringLiteral("Новый объект")}) {
            const QStringList before = database();
            const BatchReportOutcome outcome = RunBatchImport(path, object, std::nullopt);
            QCOMPARE(outcome.exitCode, BatchImportRefused);
            // Only the ending is compared, so any leading text the message carries is not pinned
            // here.
            QVERIFY2(outcome.message.endsWith(reason), qPrintable(outcome.message));
            QCOMPARE(database(), before);
        }
    }

    void importCreatesTheObjectWithItsPeople()
    {
        const BatchReportOutcome outcome =
            RunBatchImport(fixture("libreoffice.ods"), QStringLiteral("Резервуарный парк"), QStringLiteral("25"));
        QCOMPARE(outcome.message, QString());
        QCOMPARE(outcome.exitCode, int(BatchReportDone));
        QCOMPARE(testing::countRows("select * from tabObjekt where Name='Резервуарный парк' and People=25"), 1);
        // The libreoffice.ods fixture yields three scenario rows.
        QCOMPARE(testing::countRows("select * from tabScen where Id_obj=2"), 3);
    }

    void resultsWorkbookHoldsTheBuildsTables()
    {
        auto obj = testing::object("Цех", 100);
        // Harm per scenario for fatalities: А 1, Б 3, В 1; these values drive the worked checks
        // below.
        obj.scenario("А", 1e-4).kills(1).severe(2).light(1).sanitary(3).damage(0.5);
        obj.scenario("Б", 2e-5).kills(3).severe(2).sanitary(2).damage(2);
        obj.scenario("В", 5e-6).kills(1).light(4).sanitary(4);
        const QString path = m_home->path() + QStringLiteral("/results.xlsx");
        // An empty message is how the batch export signals success.
        QCOMPARE(RunBatchResultsExport(QStringLiteral("Цех"), path, std::nullopt).message, QString());

        Connection c;
        // A second, independent build of the same object with a new connection; the workbook must
        // hold the numbers of this build.
        const BatchBuild built = BuildObjectForBatch(c, QStringLiteral("Цех"), std::nullopt);
        // The results window is used only for the captions of its pages.
        frmOutput* window = forms().get<frmOutput>();
        int sheets = 0;
        for (int kind : ProcessingOrder) {
            const KindResult& r = built.result.kinds[kind];
            // Every kind in ProcessingOrder must have run, otherwise its table and curve would not
            // be comparable.
            QVERIFY(r.ran);
            // Named as the window's page of the kind.
            QCOMPARE(ResultsSheetName(kind), window->SSTab2->tabText(KindInfoOf(kind).outerPage));
            const SheetRead read = ReadSpreadsheetFile(path, ResultsSheetName(kind));
            QVERIFY2(read.data, qPrintable(read.error));
            const SheetData& d = *read.data;
            QCOMPARE(textAt(d, 0, 0), r.table.text(0, 0));
            // Ascending values; the at-least frequencies fall as the value grows.
            QCOMPARE(d.rows.size() - 1, r.distinctCount());
            for (int i = 0; i < r.distinctCount(); ++i) {
                const QPointF exact = r.polygonCurve[i];
                QCOMPARE(numberAt(d, i + 1, 0), exact.x());
                QCOMPARE(numberAt(d, i + 1, 1), exact.y());
                if (i > 0)
                    QVERIFY(numberAt(d, i + 1, 2) < numberAt(d, i, 2));
            }
            ++sheets;
        }
        // Five sheets, one for each kind in ProcessingOrder.
        QCOMPARE(sheets, 5);

        // Fatalities: n = 1 (А, В) and 3 (Б), from the result table of the build.
        const SheetData fat = *ReadSpreadsheetFile(path, ResultsSheetName(KindFatalities)).data;
        QCOMPARE(textAt(fat, 1, 3), QStringLiteral("А, В"));
        // Exactly one death: А and В, 1e-4 + 5e-6 = 1.05e-4 per year.
        QCOMPARE(numberAt(fat, 1, 1), 1e-4 + 5e-6);
        // At least one death adds Б: 1e-4 + 2e-5 + 5e-6 = 1.25e-4 per year.
        QCOMPARE(numberAt(fat, 1, 2), 1e-4 + 2e-5 + 5e-6);
        QCOMPARE(textAt(fat, 2, 3), QStringLiteral("Б"));

        const SheetData ind = *ReadSpreadsheetFile(path, QStringLiteral("Показатели")).data;
        QCOMPARE(textAt(ind, 1, 0), QStringLiteral("СМЕРТЕЛЬНЫЕ ПОРАЖЕНИЯ"));
        QCOMPARE(numberAt(ind, 1, 1), built.result.kinds[KindFatalities].riskSum);
        // Column 2 is the risk sum divided by 100, the number given to testing::object for Цех
        // above.
        QCOMPARE(numberAt(ind, 1, 2), built.result.kinds[KindFatalities].riskSum / 100);
        QCOMPARE(textAt(ind, 5, 0), QStringLiteral("УЩЕРБ"));
        QCOMPARE(numberAt(ind, 5, 3), built.result.kinds[KindDamage].riskSum);
    }

    // A lost connection in the middle of an import that makes its object: every statement after the first scenario
    // row fails, the clean-up's too. Nothing of the import stays, and the message is Russian first.
    void failedImportLeavesNoObjectAndSaysWhyInRussian_data()
    {
        // The enum travels as int in the data table and is cast back to DbFailure in the test.
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("serverText"); // empty: the embedded database, whose text only goes to the log
        QTest::addColumn<QString>("message");
        QTest::newRow("embedded database full")
            << int(DbFailure::DiskFull) << QString() << DbFailureText(DbFailure::DiskFull);
        QTest::newRow("server connection lost")
            << int(DbFailure::Unreachable) << "SQLPrepareW unable due to the connection lost"
            << "Ошибка базы данных: сервер недоступен. Проверьте подключение к серверу и повторите действие.\n\n"
               "Сообщение сервера: SQLPrepareW unable due to the connection lost";
        QTest::newRow("no rights on a table")
            << int(DbFailure::NoRights) << "ERROR: permission denied for table tabrisk"
            << "Ошибка базы данных: нет прав на таблицу tabRisk. Обратитесь к администратору базы данных.\n\n"
               "Сообщение сервера: ERROR: permission denied for table tabrisk";
    }
    void failedImportLeavesNoObjectAndSaysWhyInRussian()
    {
        QFETCH(int, cause);
        QFETCH(QString, serverText);
        QFETCH(QString, message);
        const QString path = m_home->path() + QStringLiteral("/s.csv");
        testing::writeScenarioCsv(path, 50);
        const QStringList before = database();
        g_failure =
            DbError(DbFailure(cause), serverText.isEmpty() ? QStringLiteral("database or disk is full") : serverText);
        g_failure.serverText = serverText;
        // The globals outlive each data row, so the latch must be reset before every run.
        g_failing = false;
        SetExecHook([](const QString& sql) {
            // The latch stays set once the first scenario insert is seen, so that statement and
            // every later one throws, the clean-up included.
            g_failing = g_failing || sql.startsWith(QLatin1String("INSERT INTO tabScen"));
            if (g_failing)
                throw g_failure;
        });
        const BatchReportOutcome outcome = RunBatchImport(path, QStringLiteral("Новый"), QStringLiteral("5"));
        // Cleared before the comparisons, so a failed QCOMPARE that returns early leaves no
        // throwing hook behind.
        SetExecHook(nullptr);
        QCOMPARE(outcome.exitCode, int(BatchReportDbFailed));
        QCOMPARE(outcome.message, message);
        QCOMPARE(database(), before);
    }

    void overlongObjectNameIsRefused()
    {
        const QString path = m_home->path() + QStringLiteral("/s.csv");
        testing::writeScenarioCsv(path, 2);
        const QStringList before = database();
        // 256 characters is one over the limit named in the message; 255 below must pass.
        const BatchReportOutcome outcome = RunBatchImport(path, QString(256, u'О'), std::nullopt);
        QCOMPARE(outcome.exitCode, int(BatchReportUsage));
        QCOMPARE(outcome.message, QStringLiteral("Наименование ОПО длиннее 255 символов! Сократите его."));
        QCOMPARE(database(), before);
        QCOMPARE(RunBatchImport(path, QString(255, u'О'), std::nullopt).exitCode, int(BatchReportDone));
    }

    void reportNeedsOnlyReadingRights_data()
    {
        QTest::addColumn<bool>("criteriaTables");
        QTest::newRow("criterion tables made by a writer before") << true;
        // A database last written by a program before criterion lines: the reader cannot make their tables.
        QTest::newRow("no criterion tables") << false;
    }

    // A role that may only read writes reports: the refused log row is a warning in the log. On the server with
    // such a role, on the embedded database with a refusal of every write.
    void reportNeedsOnlyReadingRights()
    {
        QFETCH(bool, criteriaTables);
        testing::object("Цех", 10).scenario("Ц1", 1e-4).kills(2);
        {
            Connection c;
            // Either make the criterion tables while still a writer, or drop them, so the reading
            // run meets both kinds of database.
            if (criteriaTables)
                EnsureCriteriaTables(c);
            else
                for (const char* table : {"tabKriteriy", "tabKriteriyObj", "tabDopRisk"})
                    if (TableExists(c, QString::fromLatin1(table)))
                        c.exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
            if (testing::onServer()) {
                const QString reader = qEnvironmentVariable("ZARNEL_TEST_PG_READER");
                // The read-only role comes only from the environment; without it the server case
                // is skipped, not failed.
                if (reader.isEmpty())
                    QSKIP("the test server has no reading role");
                c.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO ") + reader);
                c.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + reader);
            }
        }
        // From here on the report runs as the reading role on the server, or with a hook that
        // refuses writes on the embedded database.
        if (testing::onServer())
            SetServerLogin(qEnvironmentVariable("ZARNEL_TEST_PG_READER"),
                           qEnvironmentVariable("ZARNEL_TEST_PG_READER_PASSWORD"));
        else
            SetExecHook([](const QString& sql) {
                // Refusing every CREATE too means a missing criterion table cannot be made, as for
                // a role that may only read.
                if (sql.startsWith(QLatin1String("INSERT INTO tabOtchet")) || sql.startsWith(QLatin1String("CREATE")))
                    throw DbError(QStringLiteral("attempt to write a readonly database"), sql);
            });
        const QString path = m_home->path() + QStringLiteral("/отчет.docx");
        // QTest fails the test if this warning is expected but never emitted, so the refused log
        // write must be reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("report log row not written")));
        const BatchReportOutcome outcome = RunBatchReport({QStringLiteral("Цех"), path, std::nullopt});
        SetExecHook(nullptr);
        SetServerLogin({}, {});
        QCOMPARE(outcome.message, QString());
        QCOMPARE(outcome.exitCode, int(BatchReportDone));
        // More than 1000 bytes: a real document was written, not an empty shell.
        QVERIFY(QFileInfo(path).size() > 1000);
        // The log row was refused, so tabOtchet stays empty.
        QCOMPARE(testing::countRows("select * from tabOtchet"), 0);
    }

    void outputTypes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file"); // in the home folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        QTest::newRow("results as .csv") << "export-results" << "r.csv" << 1
                                         << "Команда --export-results записывает только файлы .xlsx, а не «%1». "
                                            "Ничего не записано.";
        // The extension check ignores case: .XLSX is accepted.
        QTest::newRow("results as .XLSX") << "export-results" << "r.XLSX" << 0 << "";
        QTest::newRow("report as .txt") << "report" << "x.txt" << 1
                                        << "Команда --report записывает только файлы .docx или .pdf, а не «%1». "
                                           "Ничего не записано.";
        // A name that is only the extension is refused, though it ends in .pdf.
        QTest::newRow("report named only .pdf") << "report" << ".pdf" << 1
                                                << "Команда --report записывает только файлы .docx или .pdf, а не "
                                                   "«%1». Ничего не записано.";
        QTest::newRow("scenarios as .txt") << "export-scenarios" << "s.txt" << 1
                                           << "Команда --export-scenarios записывает только файлы .xlsx или .csv, "
                                              "а не «%1». Ничего не записано.";
        QTest::newRow("scenarios as .csv") << "export-scenarios" << "s.csv" << 0 << "";
        QTest::newRow("comparison as .jpg") << "compare" << "c.jpg" << 1
                                            << "Команда --compare записывает только файлы .png, .docx или .pdf, а "
                                               "не «%1». Ничего не записано.";
        // An empty file leaves out as a null string, standing for a missing --out.
        QTest::newRow("results without a file") << "export-results" << "" << 1 << "Не указан файл: --out ФАЙЛ.xlsx.";
        QTest::newRow("report without a file") << "report" << "" << 1
                                               << "Не указан файл: --out ФАЙЛ.docx или ФАЙЛ.pdf.";
    }

    // Refused before anything is done: nothing is written, under that name or any other.
    void outputTypes()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        testing::object("Цех", 10).scenario("С1", 1e-4).kills(1);
        const QString out = file.isEmpty() ? QString() : m_home->path() + u'/' + file;
        // The folder listing, not only the named path, shows that nothing was written under
        // another name.
        const QStringList before = QDir(m_home->path()).entryList(QDir::Files);
        BatchReportOutcome outcome;
        if (command == "report")
            outcome = RunBatchReport({QStringLiteral("Склад"), out, std::nullopt});
        else if (command == "export-results")
            outcome = RunBatchResultsExport(QStringLiteral("Склад"), out, std::nullopt);
        else if (command == "export-scenarios")
            outcome = RunBatchScenarioExport(QStringLiteral("Склад"), out);
        else
            outcome = RunBatchCompare({QStringLiteral("Склад;Цех"), QStringLiteral("0"), out});
        QCOMPARE(outcome.message, message.arg(out));
        QCOMPARE(outcome.exitCode, exitCode);
        const QStringList after = QDir(m_home->path()).entryList(QDir::Files);
        if (exitCode != 0)
            QCOMPARE(after, before);
        else
            QVERIFY(QFileInfo(out).size() > 0);
    }

    void exportOfAMissingObjectIsRefused()
    {
        const QString path = m_home->path() + QStringLiteral("/x.csv");
        QCOMPARE(RunBatchScenarioExport(QStringLiteral("Нет такого"), path).exitCode, int(BatchReportNoObject));
        // The refusal for a missing object must not leave even an empty file.
        QVERIFY(!QFile::exists(path));
    }

private:
    std::unique_ptr<testing::CommandHome> m_home;
};

QTEST_MAIN(tst_BatchExchange)
#include "tst_BatchExchange.moc"
