// Time of the uncertainty bands: objects of 300 and 1000 scenarios with every kind, error factors 3, 10 and 30,
// 10 000 Latin hypercube samples. Prints per size the best of three against its goal, and the build of the same
// object (the curves the bands surround) as the floor the bands add to.

#include "BenchData.h"
#include "core/Database.h"
#include "core/Formats.h"
#include "core/ProgramFolder.h"
#include "core/Shared.h"
#include "risk/Build.h"
#include "risk/Uncertainty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace zarnel;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetRussianLocale();
    QTemporaryDir home(QStringLiteral("/tmp/zarnel-bench-XXXXXX"));
    SetProgramFolder(home.path());
    ConnectionString = DefaultConnectionString();

    const struct {
        int scenarios;
        double goal;
    } cases[] = {{300, 0.5}, {1000, 2.0}};
    qint16 id = 0;
    for (const auto& c : cases) {
        bench::AddObject(++id, c.scenarios);
        double build = 1e9;
        BuildResult result;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            Connection connection;
            result = BuildAll(connection, id, {true, true, true, true}, 250);
            build = std::min(build, t.nsecsElapsed() / 1e9);
        }
        QHash<QString, double> factors;
        int i = 0;
        for (const KindResult& r : result.kinds)
            for (const ContributionRow& row : r.contributions.rows)
                factors.insert(row.number, std::array{3.0, 10.0, 30.0}[i++ % 3]);
        double best = 1e9;
        bench::ResetPeakMemory();
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            const auto u = ComputeUncertainty(result, factors, {});
            best = std::min(best, t.nsecsElapsed() / 1e9);
            if (!u || !u->uncertain)
                return 1;
        }
        std::printf("scenarios=%d samples=%d seconds=%.3f goal<=%.1f build_seconds=%.3f peak_mb=%.0f\n", c.scenarios,
                    kDefaultUncertaintySamples, best, c.goal, build, bench::PeakMegabytes());
        std::fflush(stdout);
    }
    return 0;
}
