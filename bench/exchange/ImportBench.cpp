// Hostile and large tables through the program's own import command: each file is made here (none is committed),
// then `zarnel --import FILE --object NAME` runs on it in a process of its own on an embedded database. Prints, for
// each file, its size on disk, the time to the program's decision, the peak memory of the process (its largest
// resident set), the exit code and the first line of what it said, against the goal: a decision within 30 s at
// most 600 MB, whatever the file.

#include "HostileTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

extern char** environ;

namespace {

constexpr double kGoalSeconds = 30;
constexpr double kGoalMegabytes = 600;
// Guards of this machine while a file is tried: the program is stopped past them (a failure of the goal anyway).
constexpr int kStopAfterSeconds = 120;
constexpr rlim_t kAddressSpaceCap = rlim_t(6) << 30;

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    int exitCode = -1; // -1: ended by a signal
    QString said;
};

Run runImport(const QString& program, const QString& home, const QString& file, const QString& object)
{
    const QString saidPath = home + QStringLiteral("/said.txt");
    const QList<QByteArray> args{program.toLocal8Bit(), "--home",   home.toLocal8Bit(), "--import",
                                 file.toLocal8Bit(),    "--object", object.toUtf8()};
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray said = saidPath.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, said.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The cap is inherited by the child only: set around the spawn.
    rlimit old{};
    getrlimit(RLIMIT_AS, &old);
    const rlimit cap{kAddressSpaceCap, old.rlim_max};
    setrlimit(RLIMIT_AS, &cap);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    setrlimit(RLIMIT_AS, &old);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (spawned != 0) {
        run.said = QStringLiteral("cannot start the program");
        return run;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (timer.elapsed() > kStopAfterSeconds * 1000)
            kill(pid, SIGKILL);
        usleep(5000);
    }
    run.seconds = timer.elapsed() / 1000.0;
    run.peakMegabytes = usage.ru_maxrss / 1024.0;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    QFile f(saidPath);
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll()).trimmed();
        run.said = text.section(u'\n', 0, 0);
        if (text.count(u'\n') > 0)
            run.said += QStringLiteral(" (+%1 lines)").arg(text.count(u'\n'));
    }
    return run;
}

struct Case {
    QString title;
    QString file; // in the folder of the run, or an absolute path
    std::function<void(const QString&)> make;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString program = QStringLiteral(ZARNEL_PROGRAM);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);

    const QList<Case> cases{
        {QStringLiteral("one cell at XFD1048576"), QStringLiteral("far-cell.xlsx"), testing::writeFarCellWorkbook},
        {QStringLiteral("sheet inflating to 1.1 GB (zip bomb)"), QStringLiteral("zip-bomb.xlsx"),
         [](const QString& p) { testing::writeInflatingWorkbook(p, qint64(1100) << 20); }},
        {QStringLiteral("the same, its zip directory claiming 1 KB"), QStringLiteral("zip-bomb-lying.xlsx"),
         [](const QString& p) { testing::writeInflatingWorkbook(p, qint64(1100) << 20, 1024); }},
        {QStringLiteral("sheet claiming 4 GB in the zip directory"), QStringLiteral("lying-size.xlsx"),
         testing::writeLyingWorkbook},
        {QStringLiteral("10 001 parts"), QStringLiteral("many-parts.xlsx"),
         [](const QString& p) { testing::writeManyPartsWorkbook(p, 10001); }},
        {QStringLiteral("array formula over A3:XFD1048576"), QStringLiteral("array-formula.xlsx"),
         [](const QString& p) { testing::writeArrayFormulaWorkbook(p, QStringLiteral("A3:XFD1048576")); }},
        {QStringLiteral("20 000 rows x 16 384 repeated cells (.ods)"), QStringLiteral("repeated.ods"),
         [](const QString& p) { testing::writeRepeatedCellsSheet(p, 20000, 16384); }},
        {QStringLiteral("30 000 000-character text shared by 32 767 names"), QStringLiteral("shared-text.xlsx"),
         [](const QString& p) { testing::writeSharedTextWorkbook(p, 30000000, 32767); }},
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero"), nullptr},
        {QStringLiteral("1 000 000 CSV rows"), QStringLiteral("rows-1000000.csv"),
         [](const QString& p) { testing::writeScenarioCsv(p, 1000000); }},
        {QStringLiteral("one CSV field of 30 000 000 characters"), QStringLiteral("long-field.csv"),
         [](const QString& p) { testing::writeWideCsv(p, 1, 4, 30000000); }},
        {QStringLiteral("32 767 CSV rows x 64 fields (near the 32 MB cap)"), QStringLiteral("wide.csv"),
         [](const QString& p) { testing::writeWideCsv(p, 32767, 64, 13); }},
        {QStringLiteral("32 767 workbook rows x 24 distinct texts"), QStringLiteral("wide.xlsx"),
         [](const QString& p) { testing::writeWideWorkbook(p, 32767, 24); }},
        {QStringLiteral("220 000 workbook rows (sheet near the 32 MB cap)"), QStringLiteral("rows-220000.xlsx"),
         [](const QString& p) { testing::writeScenarioWorkbook(p, 220000); }},
        {QStringLiteral("32 767 rows, good (.csv): imported"), QStringLiteral("good-32767.csv"),
         [](const QString& p) { testing::writeScenarioCsv(p, 32767); }},
        {QStringLiteral("32 767 rows, good (.xlsx): imported"), QStringLiteral("good-32767.xlsx"),
         [](const QString& p) { testing::writeScenarioWorkbook(p, 32767); }},
    };

    out << QStringLiteral("goal: a decision within %1 s at most %2 MB peak memory, for every file\n\n")
               .arg(kGoalSeconds)
               .arg(kGoalMegabytes);
    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg(QStringLiteral("file"), -52)
               .arg(QStringLiteral("on disk"), 10)
               .arg(QStringLiteral("time, s"), 8)
               .arg(QStringLiteral("peak, MB"), 9)
               .arg(QStringLiteral("exit"), 5)
               .arg(QStringLiteral("decision"));
    out.flush();
    bool allWithin = true;
    int n = 0;
    for (const Case& c : cases) {
        const QString path = c.file.startsWith(u'/') ? c.file : dir.filePath(c.file);
        // Made by a child process: the memory it takes must not count for the program started next (a child's
        // peak starts from its parent's resident set).
        if (c.make) {
            const pid_t maker = fork();
            if (maker == 0) {
                c.make(path);
                _exit(0);
            }
            waitpid(maker, nullptr, 0);
        }
        const QFileInfo info(path);
        const QString size = info.isFile() ? QStringLiteral("%1 KB").arg(info.size() / 1024) : QStringLiteral("device");
        const Run run = runImport(program, home, path, QStringLiteral("Объект %1").arg(++n));
        const bool within = run.exitCode >= 0 && run.seconds <= kGoalSeconds && run.peakMegabytes <= kGoalMegabytes;
        allWithin = allWithin && within;
        out << QStringLiteral("%1 %2 %3 %4 %5  %6%7\n")
                   .arg(c.title, -52)
                   .arg(size, 10)
                   .arg(run.seconds, 8, 'f', 2)
                   .arg(run.peakMegabytes, 9, 'f', 0)
                   .arg(run.exitCode, 5)
                   .arg(run.said.left(110))
                   .arg(within ? QString() : QStringLiteral("  <- OUTSIDE THE GOAL"));
        out.flush();
        if (c.make)
            QFile::remove(path);
    }
    out << (allWithin ? QStringLiteral("\nevery file decided within the goal\n")
                      : QStringLiteral("\nSOME FILES OUTSIDE THE GOAL\n"));
    return allWithin ? 0 : 1;
}
