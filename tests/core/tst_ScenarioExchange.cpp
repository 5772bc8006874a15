// Scenario exchange: files written by other programs, round trips through the program's own files, pasted
// cells, and the one-transaction store.

#include "core/TestHome.h"

#include "core/DelimitedText.h"
#include "core/ErrorFactorStore.h"
#include "core/ScenarioExchange.h"
#include "core/ScenarioStore.h"

#include <QFile>
#include <QLocale>
#include <QTest>

using namespace zarnel;
using testing::dumpTable;

namespace {

// Builds each ImportPlan through PlanImportFile, PlanImportText or PlanImport over ParseDelimited,
// and compares rows as rowText strings, so one comparison covers every field with exact numbers.
// Round trips read stored entries, write them with WriteScenarioTable, plan the file again, call
// CheckAgainstObject to mark numbers the target already holds, then StoreImport with replace or
// skip. init gives each test its own TestHome; cleanup clears the exec hook before dropping it.
// failAfterInserts, installed through SetExecHook, throws a DbError on a chosen INSERT to show
// that a failed import leaves both tables unchanged.
QString fixture(const QString& name)
{
    return QStringLiteral(ZARNEL_EXCHANGE_FIXTURES "/") + name;
}

// Shortest text that reads back as the same Double: equal texts mean equal numbers.
QString exact(double v)
{
    // The C locale always writes a dot, so expected texts such as 1.5e-05 do not depend on the
    // locale of the run.
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

QString optionalText(const std::optional<double>& v)
{
    // An unset value shows as '-', so an empty cell and a zero differ in the row text: '2|-'
    // against '2|0'.
    return v ? exact(*v) : QStringLiteral("-");
}

// "name|title|frequency|fatalities|severe|light|damage", numbers exact, and "|EF=factor" where it is given.
QString rowText(const ScenarioEntry& e)
{
    // The title goes in as it is, so an empty one leaves two bars side by side, as in
    // 'С-3||3e-07'.
    QStringList p{e.name, e.title, exact(e.risk)};
    for (const auto& v : e.indicators)
        p << optionalText(v);
    // The factor field is added only when errorFactor holds a value, so filtering on '|EF=' counts
    // the entries that have one.
    if (e.errorFactor)
        p << QStringLiteral("EF=") + exact(*e.errorFactor);
    return p.join(u'|');
}

QStringList rowsOf(const QVector<ScenarioEntry>& entries)
{
    QStringList out;
    for (const ScenarioEntry& e : entries)
        out << rowText(e);
    return out;
}

// Lists the plan's rows in plan order, each as rowText gives it.
QStringList rowsOf(const ImportPlan& plan)
{
    QStringList out;
    for (const ImportRow& r : plan.rows)
        out << rowText(r.entry);
    return out;
}

// INSERTs left to pass before failAfterInserts throws; at -1 it stays below zero and never throws.
int g_insertsBeforeFailure = -1;
// The post-decrement compares before counting down: set to 4, the first four INSERTs pass and the
// fifth throws; other statements leave the counter alone.
void failAfterInserts(const QString& sql)
{
    if (sql.startsWith(QLatin1String("INSERT")) && g_insertsBeforeFailure-- == 0)
        throw DbError(QStringLiteral("сбой записи"), sql);
}

} // namespace

class tst_ScenarioExchange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new TestHome for each test; its path() also holds the files the round trips write.
    void init() { m_home = std::make_unique<testing::TestHome>(); }
    void cleanup()
    {
        // The hook is removed before the home goes, so no later statement runs through
        // failAfterInserts.
        SetExecHook(nullptr);
        m_home.reset();
    }

    void filesOfOtherPrograms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("rows");
        // Both LibreOffice files must give these three rows: '-' marks an empty cell, and С-3 has
        // no title and only its first people count.
        const QStringList libreoffice{QStringLiteral("С-1|Разгерметизация емкости|1.5e-05|2|3|4|1.25"),
                                      QStringLiteral("С-2|Пожар пролива|2e-04|-|1|-|0.5"),
                                      QStringLiteral("С-3||3e-07|5|-|-|-")};
        QTest::newRow("LibreOffice .xlsx from a CSV") << "libreoffice.xlsx" << libreoffice;
        QTest::newRow("LibreOffice .ods from a CSV") << "libreoffice.ods" << libreoffice;
        // Absolute part targets and inline strings; alternative headers; damage in thousand roubles.
        QTest::newRow("openpyxl")
            << "openpyxl.xlsx"
            << QStringList{QStringLiteral("Р-1|Взрыв ТВС|2.5e-06|1|-|-|1.5"),
                           QStringLiteral("Р-2|Огненный шар|1e-05|-|2|6|-")};
        // The expected title keeps a semicolon, quotes and a line break inside one field, and the
        // decimal commas come back as 1.5e-05 and 2.5.
        QTest::newRow("Windows-1251, semicolons, decimal commas, quoted line break")
            << "cp1251.csv"
            << QStringList{QStringLiteral("К-1|Выброс; \"облако\"\nу стены|1.5e-05|1|-|-|2.5"),
                           QStringLiteral("К-2|Пожар|1.5e-05|-|-|-|0")};
    }
    // A readable file must give no plan error, no row problem, and its rows in file order.
    void filesOfOtherPrograms()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, rows);
        const ImportPlan plan = PlanImportFile(fixture(file));
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems(), QStringList());
        QCOMPARE(rowsOf(plan), rows);
    }

    void formulaGivesItsCachedValueAndMergedRowIsRefused()
    {
        const ImportPlan plan = PlanImportFile(fixture("formulas.xlsx"));
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.rows.size(), 2);
        QCOMPARE(rowText(plan.rows[0].entry), QStringLiteral("Ф-1|Частота формулой|1e-05|3|-|-|-"));
        QCOMPARE(plan.problems(), QStringList{QStringLiteral("Строка 4: Строка содержит объединенные ячейки.")});
    }

    void exportedFileImportsBackUnchanged_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("csv") << "csv";
    }
    void exportedFileImportsBackUnchanged()
    {
        QFETCH(QString, suffix);
        auto source = testing::object("Источник");
        // 1.2345678901234567e-7 has seventeen significant digits, so the round trip fails if
        // either format keeps fewer digits than the shortest exact text.
        source.scenario("С;1 \"кавычки\"", 1.2345678901234567e-7, "Строка 1\nстрока 2").kills(3).severe(2).damage(0.125);
        source.scenario("С2", 3e-5).light(7);
        source.scenario("С10", 0.5, "Только ущерб").damage(1234.567);
        Connection c;
        {
            Transaction t(c);
            // Factors are written for scenarios 1 and 3 only, yet three rows below carry '|EF=',
            // so scenario 2, with none written, also reads back with a factor.
            WriteErrorFactors(c, source.id(), {{1, 3.0}, {3, 2.5}});
            t.commit();
        }
        const QVector<ScenarioEntry> before = ReadObjectEntries(c, source.id());
        QCOMPARE(rowsOf(before).filter(QStringLiteral("|EF=")).size(), 3);
        QCOMPARE(rowsOf(before).filter(QStringLiteral("|EF=2.5")).size(), 1);
        const QString path = m_home->path() + QStringLiteral("/export.") + suffix;
        QString error;
        QVERIFY2(WriteScenarioTable(path, before, &error), qPrintable(error));

        ImportPlan plan = PlanImportFile(path);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems(), QStringList());
        const qint16 target = testing::object("Приемник").id();
        // CheckAgainstObject must run before StoreImport so the plan knows which numbers the
        // target holds; the target is empty, so all three rows are added.
        CheckAgainstObject(c, target, plan);
        QCOMPARE(StoreImport(c, target, plan, false).added, 3);
        // Equal row texts mean every name, title, frequency, indicator and factor came back
        // exactly.
        QCOMPARE(rowsOf(ReadObjectEntries(c, target)), rowsOf(before));
        // Kind 4 is made again from severe + light.
        QCOMPARE(testing::indicatorsOf(target, 1), QStringLiteral("0=3 1=2 3=0.125 4=2"));
    }

    // A spreadsheet opening the exported CSV shows texts that look like formulas as texts; the import gives back
    // the names exactly.
    void formulaLikeTextsRoundTripThroughCsv()
    {
        // Each name but the last starts with a character a spreadsheet may read as a formula, or
        // with an apostrophe; 'С=2' has '=' only inside and serves as the control.
        const QStringList names{"=1+2", "+7 (насос)", "-5", "@Склад", "'=уже с апострофом", "'С1", "С=2"};
        auto source = testing::object("Источник");
        for (const QString& n : names)
            source.scenario(n, 1e-5, "=HYPERLINK(\"http://x\")");
        Connection c;
        const QVector<ScenarioEntry> before = ReadObjectEntries(c, source.id());
        const QString path = m_home->path() + QStringLiteral("/export.csv");
        QString error;
        QVERIFY2(WriteScenarioTable(path, before, &error), qPrintable(error));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Raw fields expected in the file: a leading =, +, - or @ gains one apostrophe, a name
        // already starting with one gains another, an inner '=' is left alone, the title is quoted
        // with its quotes doubled, and each line ends in CR LF.
        for (const QString field : {"\n'=1+2;", "\n'+7 (насос);", "\n'-5;", "\n'@Склад;", "\n''=уже с апострофом;",
                                    "\n''С1;", "\nС=2;", ";\"'=HYPERLINK(\"\"http://x\"\")\""})
            QVERIFY2(text.contains(field.startsWith(u'\n') ? QStringLiteral("\r") + field : field), qPrintable(field));

        const ImportPlan plan = PlanImportFile(path);
        QCOMPARE(plan.problems(), QStringList());
        // The import drops exactly the apostrophe the export added, so every name compares equal
        // to the stored one.
        QCOMPARE(rowsOf(plan), rowsOf(before));
    }

    void pastedCells_data()
    {
        QTest::addColumn<QString>("text");
        // Without a header the columns follow export order; the seventh holds the severe plus
        // light sum (1 and 3 here), and damage is the eighth.
        QTest::newRow("without the header row, columns in the export order")
            << QStringLiteral("С1\tПожар; пролив\t1,5E-05\t2\t1\t\t1\t0,5\r\nС2\t\t0,0001\t\t\t3\t3\t\r\n");
        // With a header the columns are found by title in any order; a damage of 500 under
        // thousand roubles comes out as 0.5.
        QTest::newRow("with the header row, other order")
            << QStringLiteral("Частота\tШифр\tЛегко пораженные\tПогибшие\tТяжело пораженные\tУщерб, тыс. руб.\t"
                              "Наименование\n1.5e-5\tС1\t\t2\t1\t500\tПожар; пролив\n1E-4\tС2\t3\t\t\t\t\n");
    }
    void pastedCells()
    {
        QFETCH(QString, text);
        const ImportPlan plan = PlanImportText(text);
        QCOMPARE(plan.error, QString());
        QCOMPARE(plan.problems(), QStringList());
        QCOMPARE(rowsOf(plan), (QStringList{QStringLiteral("С1|Пожар; пролив|1.5e-05|2|1|-|0.5"),
                                            QStringLiteral("С2||1e-04|-|-|3|-")}));
    }

    // «Фактор ошибки» or «EF», in pasted cells as in files: an empty cell is 1; no column keeps what is stored.
    void errorFactorColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored"); // over a stored factor of 4
        QTest::addColumn<QString>("problem");
        QTest::newRow("«Фактор ошибки»") << "Номер\tЧастота\tФактор ошибки\nС1\t1E-5\t3\n" << 3.0 << "";
        QTest::newRow("«EF», decimal comma") << "Номер\tЧастота\tEF\nС1\t1E-5\t2,5\n" << 2.5 << "";
        QTest::newRow("«ef», empty cell") << "Номер\tЧастота\tef\nС1\t1E-5\t\n" << 1.0 << "";
        QTest::newRow("no column") << "Номер\tЧастота\nС1\t1E-5\n" << 4.0 << "";
        // Without a header the ninth column is the factor; a row ending before it keeps the stored
        // 4, as a text with no factor column does.
        QTest::newRow("no header row, export order") << "С1\t\t1E-5\t\t\t\t\t\t10\n" << 10.0 << "";
        QTest::newRow("no header row, ends before it") << "С1\t\t1E-5\t\t\t\t\t\n" << 4.0 << "";
        // A refused factor leaves a problem in the plan, the store is skipped, and the stored 4
        // must remain.
        QTest::newRow("text") << "Номер\tЧастота\tEF\nС1\t1E-5\tмного\n"
                              << 4.0 << "Строка 2: Фактор ошибки «много» не является числом!";
        QTest::newRow("0,5") << "Номер\tЧастота\tEF\nС1\t1E-5\t0,5\n"
                             << 4.0 << "Строка 2: Фактор ошибки должен быть числом от 1 до 1000!";
        QTest::newRow("1001") << "Номер\tЧастота\tEF\nС1\t1E-5\t1001\n"
                              << 4.0 << "Строка 2: Фактор ошибки должен быть числом от 1 до 1000!";
    }
    // A scenario with factor 4 is saved first under key 0 and becomes number 1; each accepted row
    // replaces it, and the factor read back shows whether the import set, reset to 1 or kept it.
    void errorFactorColumn()
    {
        QFETCH(QString, text);
        QFETCH(double, stored);
        QFETCH(QString, problem);
        const qint16 obj = testing::object("Склад").id();
        Connection c;
        ScenarioEntry e;
        e.name = QStringLiteral("С1");
        e.risk = 1e-3;
        e.errorFactor = 4;
        SaveScenario(c, obj, 0, e);
        ImportPlan plan = PlanImportText(text);
        QCOMPARE(plan.problems(), problem.isEmpty() ? QStringList() : QStringList{problem});
        if (problem.isEmpty()) {
            CheckAgainstObject(c, obj, plan);
            QCOMPARE(StoreImport(c, obj, plan, true).replaced, 1);
            // The frequency becoming 1e-5 proves the replacement happened even in rows where the
            // factor stays 4.
            QCOMPARE(FindScenario(c, obj, 1)->risk, 1e-5);
        }
        QCOMPARE(ReadErrorFactor(c, obj, 1), stored);
    }

    void rowsAreRefusedWithTheEditorsReasons_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("problem");
        QTest::newRow("frequency 0") << "С1;0;1;;"
                                     << "Строка 2: Частота события должна быть от 1,000E-50 до 1000000 событий в год!";
        QTest::newRow("frequency часто") << "С1;часто;1;;"
                                         << "Строка 2: Частота события «часто» не является числом!";
        // A cell holding one space counts as no frequency, not as text that fails to parse.
        QTest::newRow("no frequency") << "С1; ;1;;"
                                      << "Строка 2: Не указана частота события!";
        QTest::newRow("text in a people column") << "С1;1E-5;много;;"
                                                 << "Строка 2: Число людей (гибель, чел.) «много» не является числом!";
        QTest::newRow("negative people") << "С1;1E-5;;-1;"
                                         << "Строка 2: Число людей (тяжелые поражения, чел.) должно быть целым числом "
                                            "от 0 до 1000000!";
        QTest::newRow("fractional people") << "С1;1E-5;2,5;;"
                                           << "Строка 2: Число людей (гибель, чел.) должно быть целым числом от 0 до "
                                              "1000000!";
        // Sanitary 5 against severe 2 and no light: the check wants it equal to the sum, 2, and
        // names both numbers.
        QTest::newRow("sanitary losses not the sum")
            << "С1;1E-5;;2;5" << "Строка 2: Санитарные потери (5) должны быть равны сумме тяжело и легко пораженных (2).";
        QTest::newRow("no classification number")
            << ";1E-5;1;;" << "Строка 2: Не введен классификационный номер сценария!";
    }
    void rowsAreRefusedWithTheEditorsReasons()
    {
        QFETCH(QString, row);
        QFETCH(QString, problem);
        const QString text = QStringLiteral("Номер;Частота;Погибшие;Тяжело пораженные;Санитарные потери, чел.\n") + row +
                             QStringLiteral("\nС9;1E-5;1;;\n");
        // Parsing with ';' and planning the rows directly leaves out file reading, so only the row
        // rules are tested.
        const ImportPlan plan = PlanImport(ParseDelimited(text, u';'));
        QCOMPARE(plan.problems(), QStringList{problem});
    }

    void duplicateInTheFileNamesTheFirstRow()
    {
        const ImportPlan plan =
            PlanImportText(QStringLiteral("Номер\tЧастота\nС1\t1E-5\nс1\t2E-5\n"));
        QCOMPARE(plan.problems(),
                 QStringList{QStringLiteral("Строка 3: Классификационный номер с1 уже есть в строке 2.")});
    }

    void existingNumbersAreReplacedOrSkipped_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("kept");
        // Replacing leaves scenario 1 with only the imported kind 0 count of 5; skipping keeps its
        // stored severe 2 and sanitary 2.
        QTest::newRow("заменить") << true << "0=5";
        QTest::newRow("пропустить") << false << "1=2 4=2";
    }
    void existingNumbersAreReplacedOrSkipped()
    {
        QFETCH(bool, replace);
        QFETCH(QString, kept);
        auto obj = testing::object("Склад").scenario("С1", 1e-3).severe(2).sanitary(2);
        // Lowercase 'с1' must match the stored 'С1', giving one existing row and one new one.
        ImportPlan plan = PlanImportText(QStringLiteral("с1\t\t1E-5\t5\nС2\t\t2E-5\t1\n"));
        Connection c;
        CheckAgainstObject(c, obj.id(), plan);
        QCOMPARE(plan.existing(), 1);
        const SaveScenariosOutcome saved = StoreImport(c, obj.id(), plan, replace);
        QCOMPARE(saved.added, 1);
        QCOMPARE(saved.replaced + saved.skipped, 1);
        QCOMPARE(testing::indicatorsOf(obj.id(), 1), kept);
        // Either way the object ends with two scenarios, so no row is stored twice under the old
        // number.
        QCOMPARE(testing::countRows("select * from tabScen"), 2);
    }

    // Three new scenarios each bring an indicator; the fifth INSERT fails after earlier ones have
    // run, so equal dumps afterwards show StoreImport undid all of them.
    void failureHalfWayStoresNothing()
    {
        auto obj = testing::object("Склад").scenario("С1", 1e-3).kills(1);
        const QStringList scen = dumpTable("tabScen");
        const QStringList risk = dumpTable("tabRisk");
        ImportPlan plan = PlanImportText(QStringLiteral("С2\t\t1E-5\t5\nС3\t\t2E-5\t1\nС4\t\t2E-5\t1\n"));
        Connection c;
        CheckAgainstObject(c, obj.id(), plan);
        g_insertsBeforeFailure = 4;
        SetExecHook(failAfterInserts);
        QVERIFY_THROWS_EXCEPTION(DbError, StoreImport(c, obj.id(), plan, true));
        // The hook is cleared before the tables are read back, so the dumps run without it.
        SetExecHook(nullptr);
        QCOMPARE(dumpTable("tabScen"), scen);
        QCOMPARE(dumpTable("tabRisk"), risk);
    }

private:
    std::unique_ptr<testing::TestHome> m_home;
};

QTEST_GUILESS_MAIN(tst_ScenarioExchange)
#include "tst_ScenarioExchange.moc"
