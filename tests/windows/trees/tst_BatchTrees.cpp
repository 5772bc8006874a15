// Event trees from the command line: the exit codes of the other commands, one reason per line naming the row or
// the node, nothing stored (and no object left behind) when a tree is refused.

#include "TestHome.h"
#include "TreeFixture.h"
#include "core/DataSourceFile.h"
#include "core/DelimitedText.h"
#include "core/EventTreeStore.h"
#include "core/ObjectStore.h"
#include "gui/Scripted.h"
#include "batch/BatchCompare.h"
#include "batch/BatchExchange.h"
#include "batch/BatchTrees.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTest>

using namespace zarnel;
using namespace testing;

namespace {

// Path of a file among the exchange fixtures.
QString fixture(const QString& name)
{
    return QStringLiteral(ZARNEL_EXCHANGE_FIXTURES "/") + name;
}

// Dump of the object, scenario, indicator, tree and branch tables. Comparing dumps before and
// after shows nothing was stored and no object was created.
QStringList database()
{
    QStringList rows;
    for (const char* t : {"tabObjekt", "tabScen", "tabRisk", "tabDerevo", "tabVetv"})
        rows << dumpTable(QString::fromLatin1(t));
    return rows;
}

} // namespace

class tst_BatchTrees : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<CommandHome>();
        ObjectBuilder tank = object(QStringLiteral("Резервуарный парк"), 50);
        // Three scenarios, of which only С1 has fatalities.
        tank.scenario(QStringLiteral("С1"), 1).kills(2).scenario(QStringLiteral("С2"), 1).scenario("С3", 1);
        Connection c;
        // The saved example tree links С1 to С3 to its outcomes.
        QVERIFY(SaveEventTree(c, tank.id(), exampleTree(1, 2, 3)).saved());
    }
    void cleanup() { m_home.reset(); }

    void importCreatesTheObject()
    {
        // The people count arrives as text and is stored as 12.
        const BatchReportOutcome outcome = RunBatchTreeImport(fixture(QStringLiteral("trees-libreoffice.xlsx")),
                                                              QStringLiteral("Новый парк"), QStringLiteral("12"));
        QCOMPARE(outcome.message, QString());
        QCOMPARE(outcome.exitCode, int(BatchReportDone));
        Connection c;
        const qint16 id = FindObjectByName(c, QStringLiteral("Новый парк")).value();
        QCOMPARE(FindObject(c, id)->people, qint16(12));
        QCOMPARE(ReadEventTrees(c, id).size(), 1);
        // С2's frequency is set from the imported tree.
        QCOMPARE(FindScenarioByName(c, id, QStringLiteral("С2"))->risk, 1.6e-5);
    }

    void refusedImportStoresNothing_data()
    {
        QTest::addColumn<QVector<QStringList>>("rows");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("reasons");
        const QStringList header{"Исходное событие", "Частота, 1/год", "Ветвь 1", "Вероятность 1",
                                 "Классификационный номер"};
        // Two reasons. Row 4's probability 1,5 lies outside 0 to 1, and node А's branches sum to
        // 0,4 + 0,8 = 1,2. The new object must not be created.
        QTest::newRow("sum and probability, new object")
            << QVector<QStringList>{header,
                                    {"А", "1E-4", "да", "0,4", ""},
                                    {"А", "1E-4", "нет", "0,8", ""},
                                    {"Б", "1E-4", "да", "1,5", ""}}
            << "Новый объект"
            << "Строка 4: вероятность ветви «да» должна быть числом от 0 до 1.\n"
               "Узел «А»: сумма вероятностей ветвей равна 1,2, а должна быть равна 1.";
        // С2 already belongs to an outcome of the stored tree, which this table does not contain.
        QTest::newRow("scenario another tree gives its frequency")
            << QVector<QStringList>{header, {"А", "1E-4", "да", "1", "С2"}} << "Резервуарный парк"
            << "Строка 2: сценарий «С2» уже связан с исходом «Полное разрушение резервуара → нет немедленного "
               "воспламенения → отложенное воспламенение → взрыв» дерева, которого нет в таблице.";
        // A single cell with no header row at all.
        QTest::newRow("not a table") << QVector<QStringList>{{"просто текст"}} << "Резервуарный парк"
                                     << "В таблице нет строки заголовков со столбцом «Исходное событие».";
    }

    void refusedImportStoresNothing()
    {
        QFETCH(QVector<QStringList>, rows);
        QFETCH(QString, object);
        QFETCH(QString, reasons);
        const QString path = QDir(m_home->path()).filePath(QStringLiteral("деревья.csv"));
        QVERIFY(WriteCsvFile(path, rows, nullptr));
        const QStringList before = database();
        const BatchReportOutcome outcome = RunBatchTreeImport(path, object, std::nullopt);
        // The refused-import exit code.
        QCOMPARE(outcome.exitCode, BatchImportRefused);
        // endsWith, because the reasons may follow introductory text.
        QVERIFY2(outcome.message.endsWith(reasons), qPrintable(outcome.message));
        QCOMPARE(database(), before);
    }

    void exportExitCodes_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("xlsx") << "Резервуарный парк"
                              << "деревья.xlsx" << int(BatchReportDone);
        // Object name and file extension are both matched regardless of letter case.
        QTest::newRow("csv, any letter case") << "РЕЗЕРВУАРНЫЙ ПАРК"
                                              << "деревья.CSV" << int(BatchReportDone);
        QTest::newRow("no such object") << "Склад"
                                        << "деревья.xlsx" << int(BatchReportNoObject);
        // .docx is not a tree format, which is a usage error.
        QTest::newRow("other type") << "Резервуарный парк"
                                    << "деревья.docx" << int(BatchReportUsage);
        QTest::newRow("folder missing") << "Резервуарный парк"
                                        << "нет/деревья.xlsx" << int(BatchReportWriteFailed);
    }

    void exportExitCodes()
    {
        QFETCH(QString, object);
        QFETCH(QString, out);
        QFETCH(int, exitCode);
        const QString path = QDir(m_home->path()).filePath(out);
        const BatchReportOutcome outcome = RunBatchTreeExport(object, path);
        QCOMPARE(outcome.exitCode, exitCode);
        // The file exists, and the message is empty, only on success.
        QCOMPARE(QFile::exists(path), exitCode == BatchReportDone);
        QCOMPARE(outcome.message.isEmpty(), exitCode == BatchReportDone);
    }

    void optionsThatDoNotGoTogether_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // -1 stands for std::nullopt: no tree option was given, so the trees runner does not
        // handle the command.
        QTest::newRow("none of ours") << QStringList{"--import", "x.csv", "--object", "А"} << -1;
        // Each of the remaining combinations is rejected with exit code 1.
        QTest::newRow("both") << QStringList{"--import-trees", "x.csv", "--export-trees", "А"} << 1;
        QTest::newRow("with the scenario import") << QStringList{"--import-trees", "x.csv", "--import", "y.csv"} << 1;
        QTest::newRow("import with --out")
            << QStringList{"--import-trees", "x.csv", "--object", "А", "--out", "y"} << 1;
        QTest::newRow("export with --people")
            << QStringList{"--export-trees", "А", "--out", "y.xlsx", "--people", "3"} << 1;
        QTest::newRow("import without an object") << QStringList{"--import-trees", "x.csv"} << 1;
        QTest::newRow("import with bad people")
            << QStringList{"--import-trees", "x.csv", "--object", "А", "--people", "много"} << 1;
    }

    void optionsThatDoNotGoTogether()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QCommandLineParser parser;
        AddBatchReportOptions(parser);
        AddBatchExchangeOptions(parser);
        AddBatchCompareOptions(parser);
        AddBatchTreeOptions(parser);
        // Every command's options are registered, so arguments meant for the other commands still
        // parse.
        QVERIFY(parser.parse(QStringList{QStringLiteral("zarnel")} + arguments));
        QCOMPARE(RunBatchTreesIfRequested(parser).value_or(-1), exitCode);
    }

private:
    std::unique_ptr<CommandHome> m_home;
};

QTEST_MAIN(tst_BatchTrees)
#include "tst_BatchTrees.moc"
