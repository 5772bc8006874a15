// --samples and --seed: the values accepted and refused, the refusal without a command that builds results, and
// the program's exit code and message for them.

#include "risk/UncertaintyOptions.h"

#include <QCommandLineParser>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zarnel;

namespace {

// The three texts are expected verbatim, both from the parser and on the program's standard error.
const QString kBadSamples = QStringLiteral("Число выборок --samples должно быть целым числом от 100 до 1000000!");
const QString kBadSeed =
    QStringLiteral("Начальное число --seed должно быть целым числом от 0 до 18446744073709551615!");
const QString kNoCommand =
    QStringLiteral("Параметры --samples и --seed задаются вместе с --report, --export-results или --compare.");

} // namespace

class tst_UncertaintyOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // samples and seed are checked only when error is empty, so refused rows put 0 and the default
    // seed there.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("samples");
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QString>("error");
        // The first row shows the defaults when neither option is given: 10000 samples and this
        // seed.
        const quint64 seed = kDefaultUncertaintySeed;
        QTest::newRow("neither: the defaults") << QStringList{"--report", "A"} << 10000 << seed << "";
        QTest::newRow("smallest count") << QStringList{"--report", "A", "--samples", "100"} << 100 << seed << "";
        // Blanks around the count are ignored.
        QTest::newRow("largest count, blanks around")
            << QStringList{"--compare", "A;B", "--samples", " 1000000 "} << 1000000 << seed << "";
        QTest::newRow("seed 0") << QStringList{"--export-results", "A", "--seed", "0"} << 10000 << quint64(0) << "";
        // The --seed=value form is accepted, as is the largest unsigned 64-bit value.
        QTest::newRow("largest seed") << QStringList{"--report", "A", "--seed=18446744073709551615"} << 10000
                                      << quint64(18446744073709551615ull) << "";
        QTest::newRow("both") << QStringList{"--report", "A", "--samples", "2000", "--seed", "7"} << 2000 << quint64(7)
                              << "";
        QTest::newRow("count 99") << QStringList{"--report", "A", "--samples", "99"} << 0 << seed << kBadSamples;
        QTest::newRow("count 1000001") << QStringList{"--report", "A", "--samples", "1000001"} << 0 << seed
                                       << kBadSamples;
        // Only plain integer digits pass: an exponent or a decimal comma is refused.
        QTest::newRow("count 1e4") << QStringList{"--report", "A", "--samples", "1e4"} << 0 << seed << kBadSamples;
        QTest::newRow("count 5000,5") << QStringList{"--report", "A", "--samples", "5000,5"} << 0 << seed
                                      << kBadSamples;
        QTest::newRow("count empty") << QStringList{"--report", "A", "--samples", ""} << 0 << seed << kBadSamples;
        QTest::newRow("negative seed") << QStringList{"--report", "A", "--seed", "-1"} << 0 << seed << kBadSeed;
        // A leading plus sign is refused as well as a minus.
        QTest::newRow("seed +5") << QStringList{"--report", "A", "--seed", "+5"} << 0 << seed << kBadSeed;
        QTest::newRow("seed beyond 64 bits")
            << QStringList{"--report", "A", "--seed", "18446744073709551616"} << 0 << seed << kBadSeed;
        QTest::newRow("seed text") << QStringList{"--report", "A", "--seed", "abc"} << 0 << seed << kBadSeed;
        // The options count only with --report, --export-results or --compare; --import alone does
        // not qualify.
        QTest::newRow("without a command") << QStringList{"--samples", "1000"} << 0 << seed << kNoCommand;
        QTest::newRow("with --import only")
            << QStringList{"--import", "f.csv", "--seed", "3"} << 0 << seed << kNoCommand;
    }
    // The parser is given the four commands as value options and then the uncertainty options;
    // "zarnel" stands first because parse skips the program name.
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, samples);
        QFETCH(quint64, seed);
        QFETCH(QString, error);
        QCommandLineParser parser;
        for (const char* command : {"report", "export-results", "compare", "import"})
            parser.addOption({QString::fromLatin1(command), QString(), QStringLiteral("X")});
        AddUncertaintyOptions(parser);
        QVERIFY(parser.parse(QStringList{"zarnel"} + arguments));
        const UncertaintyOptions read = ReadUncertaintyOptions(parser);
        // The error text is compared on every row, the settings only when the options were
        // accepted.
        QCOMPARE(read.error, error);
        if (error.isEmpty())
            QCOMPARE(read.settings, (UncertaintySettings{samples, seed}));
    }

    // The program stops with exit code 1 and the message before it touches anything; accepted options go on to
    // the command (here: no such object, exit code 2).
    void programExitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Each row runs a real command; refused rows must stop with exit code 1 and print only the
        // message.
        QTest::newRow("bad count") << QStringList{"--report", "Нет", "--out", "r.docx", "--samples", "50"} << 1
                                   << kBadSamples;
        QTest::newRow("bad seed") << QStringList{"--compare", "А;Б", "--kind", "0", "--out", "c.png", "--seed", "x"}
                                  << 1 << kBadSeed;
        QTest::newRow("no command") << QStringList{"--seed", "5"} << 1 << kNoCommand;
        // Valid options let the command run, and it then stops on the missing object with exit
        // code 2.
        QTest::newRow("accepted") << QStringList{"--export-results", "Нет", "--out",  "r.xlsx",
                                                 "--samples",        "500", "--seed", "5"}
                                  << 2 << "Объект \"Нет\" не найден в базе данных.";
    }
    // Runs the program named by ZARNEL_PROGRAM inside a fresh temporary home, waits up to 60
    // seconds, and compares the exit code and the trimmed standard error.
    void programExitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The directory is removed when the slot returns, so no row sees files left by another.
        const QTemporaryDir home;
        QProcess program;
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(ZARNEL_PROGRAM), QStringList{"--home", home.path()} + arguments);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), exitCode);
        QCOMPARE(QString::fromUtf8(program.readAllStandardError()).trimmed(), message);
    }
};

// Runs without a GUI application object, starting the program under test as a separate process.
QTEST_GUILESS_MAIN(tst_UncertaintyOptions)
#include "tst_UncertaintyOptions.moc"
