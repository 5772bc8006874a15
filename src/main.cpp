// Зарнель: F/n and F/g diagrams of a hazardous production object.

#include "batch/BatchCompare.h"
#include "batch/BatchExchange.h"
#include "batch/BatchReport.h"
#include "components/Form.h"
#include "core/DataSourceFile.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "core/Formats.h"
#include "core/LogFile.h"
#include "core/ProgramFolder.h"
#include "core/QtTranslation.h"
#include "core/ReportOptions.h"
#include "core/Version.h"
#include "risk/UncertaintyOptions.h"
#include "windows/shell/Startup.h"
#include "batch/BatchTrees.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstring>
#include <memory>

namespace {

// Writes the text and a line end to standard error. Every caller in main returns 1 right after it.
void fail(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
}

// --help and --version print and exit: they must work without a display (a terminal over ssh, a package check).
void PrepareTextOnlyOptions(int argc, char** argv)
{
    // A platform already chosen in the environment is kept, even for --help.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // Only exact argument spellings match. The first match sets the platform and stops the scan.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0) {
                // Qt reads this variable when QApplication is constructed, so it must be set
                // before that happens in main.
                qputenv("QT_QPA_PLATFORM", "offscreen");
                return;
            }
}

} // namespace

int main(int argc, char** argv)
{
    // Both preparations run on the raw arguments before QApplication exists, because the platform
    // is fixed at construction.
    PrepareTextOnlyOptions(argc, argv);
    zarnel::PrepareBatchReport(argc, argv);
    QApplication app(argc, argv);
    // The technical name: it names the user's data folder (~/.local/share/zarnel) and the menu entry.
    QApplication::setApplicationName(QStringLiteral("zarnel"));
    QApplication::setApplicationVersion(QStringLiteral(ZARNEL_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QStringLiteral("zarnel"));
    QIcon icon;
    // Four sizes of the same icon let the platform take the closest one for each place it shows
    // it.
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/zarnel-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    zarnel::SetRussianLocale();
    zarnel::LoadQtTranslation();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Построение F/n и F/g диаграмм опасного производственного объекта"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Папка программы (база данных, Data Source.txt)."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Запуск на новой копии учебной базы во временной папке."));
    const QCommandLineOption dsn(QStringLiteral("dsn"),
                                 QStringLiteral("Работать с источником данных ODBC NAME (например, базой отдела на "
                                                "сервере); встроенная база данных не создается. Так же действует "
                                                "переменная ZARNEL_DSN."),
                                 QStringLiteral("NAME"));
    parser.addOption(home);
    parser.addOption(demo);
    parser.addOption(dsn);
    const QCommandLineOption manualCaptions(
        QStringLiteral("manual-captions"),
        QStringLiteral("Подписи таблиц и рисунков для нумерации вручную («Таблица ___ - », «Рис. ____ - ») в "
                       "отчете и рисунках этого запуска."));
    parser.addOption(manualCaptions);
    const QCommandLineOption compactLists(
        QStringLiteral("compact-lists"),
        QStringLiteral("Сокращенные перечни сценариев в отчете этого запуска: в графе «не менее» сценарии со "
                       "значением строки и ссылка на строки больших значений."));
    parser.addOption(compactLists);
    const QCommandLineOption noBands(
        QStringLiteral("no-bands"),
        QStringLiteral("Без полос неопределенности в отчете, рисунках, книге результатов и сравнении этого запуска."));
    parser.addOption(noBands);
    zarnel::AddBatchReportOptions(parser);
    zarnel::AddBatchExchangeOptions(parser);
    zarnel::AddBatchCompareOptions(parser);
    zarnel::AddBatchTreeOptions(parser);
    zarnel::AddUncertaintyOptions(parser);
    // process prints help or the version and exits for those options, and exits with an error on
    // an unknown option.
    parser.process(app);
    // A wrong option stops before anything is made (a folder, a demo database).
    if (const QString error = zarnel::ReadUncertaintyOptions(parser).error; !error.isEmpty()) {
        fail(error);
        return 1;
    }

    // Lives for the whole of main, so the temporary demo folder lasts for the run. QTemporaryDir
    // removes it when main returns.
    std::unique_ptr<QTemporaryDir> demoDir;
    if (parser.isSet(demo)) {
        demoDir = std::make_unique<QTemporaryDir>();
        // The program folder points to the new temporary path before the demo database is created
        // and filled.
        zarnel::SetProgramFolder(demoDir->path());
        try {
            zarnel::Connection c(zarnel::DefaultConnectionString());
            zarnel::WriteDemoObject(c);
        } catch (const zarnel::DbError& e) {
            fail(QStringLiteral("Не удалось создать учебную базу. ") + zarnel::DbFailureText(e.cause));
            return 1;
        }
    } else {
        QString folder;
        // Receives the --home value, which is empty when the option is not given. On failure, the
        // folder it reports is named in the message.
        if (!zarnel::InitProgramFolder(parser.value(home), &folder)) {
            fail(QStringLiteral("Не удалось создать папку программы: ") + folder);
            return 1;
        }
    }
    // Installed only after either branch has fixed the program folder.
    zarnel::InstallLogFile(zarnel::ProgramFolder());
    if (parser.isSet(dsn))
        zarnel::SetChosenDataSource(parser.value(dsn));
    if (parser.isSet(manualCaptions))
        zarnel::SetManualCaptionNumbers(true, false); // for this run only
    if (parser.isSet(compactLists))
        zarnel::SetCompactScenarioLists(true, false);
    if (parser.isSet(noBands))
        zarnel::SetUncertaintyBands(false, false);

    // Before the scenario exchange, which takes --object for its own --import.
    if (const std::optional<int> exitCode = zarnel::RunBatchTreesIfRequested(parser))
        return *exitCode;
    // Each runner returns an exit code only when its options ask for work. The first one that does
    // ends the program, so the order decides which command wins.
    if (const std::optional<int> exitCode = zarnel::RunBatchExchangeIfRequested(parser))
        return *exitCode;
    if (const std::optional<int> exitCode = zarnel::RunBatchCompareIfRequested(parser))
        return *exitCode;
    if (const std::optional<int> exitCode = zarnel::RunBatchReportIfRequested(parser))
        return *exitCode;

    // Quitting is tied to the last form being unloaded instead of the last window closing, so
    // closing a dialog or a hidden window does not end the application.
    zarnel::forms().onLastUnloaded = [] { QApplication::quit(); };
    QApplication::setQuitOnLastWindowClosed(false);
    zarnel::Main();
    // Returns the code passed to quit once the last form is gone.
    return app.exec();
}
