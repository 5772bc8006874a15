// The program's windows on a large object, headless (QT_QPA_PLATFORM=offscreen): opening the object from the
// object list, the indicator window, "ПОСТРОИТЬ ДИАГРАММЫ" until the results window shows, and the full report.
// The walk up to the results window runs three times ("--runs N"); each step prints its best time with its goal,
// where the issue set one, and its floor: "step=NAME seconds=S goal=G floor=F ratio_to_floor=R". The floor is
// the least any window can take for the step: reading what the step shows from the database (opening the object,
// the indicator window) or computing the build (the results). The report then runs once and prints
// "step=report seconds=S" and "report_peak_mb=M" (peak resident memory while it is written); "--no-report" leaves
// it out. "--scenarios N" sets the size (5000); "--without-index" drops the per-scenario indicator index first,
// to show what it is worth.

#include "BenchData.h"
#include "WindowFlow.h"

#include "core/Database.h"
#include "core/Formats.h"
#include "core/ProgramFolder.h"
#include "core/ScenarioStore.h"
#include "core/Shared.h"
#include "risk/Build.h"
#include "windows/results/frmOutput.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

using namespace zarnel;

namespace {

// What the scenario editor and the indicator window show: the object's scenarios and their indicators.
double ReadObjectSeconds(qint16 id)
{
    QElapsedTimer timer;
    timer.start();
    Connection c;
    const qsizetype rows = ListScenarios(c, id).size() +
                           c.select(QStringLiteral("select * from tabRisk where Id_obj=?"), {int(id)}).size();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (rows == 0)
        std::fprintf(stderr, "warning: nothing read\n");
    return seconds;
}

double BuildSeconds(qint16 id)
{
    QElapsedTimer timer;
    timer.start();
    Connection c;
    const BuildResult r = BuildAll(c, id, {true, true, true, true}, 250);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!r.ok)
        std::fprintf(stderr, "warning: the build failed\n");
    return seconds;
}

template <class F> double Best(int runs, F f)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, f());
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetRussianLocale();
    const QStringList args = app.arguments();
    const auto option = [&args](const char* name, int fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    const int scenarios = option("--scenarios", 5000);
    const int runs = std::max(1, option("--runs", 3));

    QTemporaryDir home(QStringLiteral("/tmp/zarnel-window-bench-XXXXXX"));
    SetProgramFolder(home.path());
    ConnectionString = DefaultConnectionString();
    bench::AddObject(1, scenarios);
    if (args.contains(QStringLiteral("--without-index"))) {
        Connection c;
        c.exec(QStringLiteral("DROP INDEX IF EXISTS ixRiskScen"));
    }
    bench::Answers answers;
    answers.savePath = home.filePath(QStringLiteral("Отчет.docx"));
    answers.install();
    std::printf("scenarios=%d runs=%d\n", scenarios, runs);

    std::map<std::string, double> best;
    for (int run = 0; run < runs; ++run) {
        if (run > 0) {
            CloseAllWindows();
            bench::Settle();
        }
        for (const auto& [step, seconds] : bench::TimeOpenResults(1))
            best[step] = best.count(step) ? std::min(best[step], seconds) : seconds;
    }
    const double readFloor = Best(runs, [] { return ReadObjectSeconds(1); });
    const double buildFloor = Best(runs, [] { return BuildSeconds(1); });
    const struct {
        const char* step;
        double goal; // 0: none set
        double floor;
    } steps[] = {
        {"open_object", 0.5, readFloor}, {"indicator_window", 0, readFloor}, {"build_to_results", 1, buildFloor}};
    for (const auto& s : steps) {
        const double seconds = best[s.step];
        std::printf("step=%s seconds=%.3f", s.step, seconds);
        if (s.goal > 0)
            std::printf(" goal=%.3f", s.goal);
        std::printf(" floor=%.3f ratio_to_floor=%.1f\n", s.floor, seconds / s.floor);
    }
    std::fflush(stdout);
    if (args.contains(QStringLiteral("--no-report")))
        return 0;

    frmOutput* output = forms().find<frmOutput>();
    bench::ResetPeakMemory();
    bench::Timed(
        "report", [output] { output->mnuWord->trigger(); }, [&answers] { return QFile::exists(answers.savePath); });
    std::printf("report_peak_mb=%.1f report_mb=%.1f\n", bench::PeakMegabytes(),
                QFile(answers.savePath).size() / 1048576.0);
    return 0;
}
