// Event trees: the picture of a tree of 8 levels and 256 outcomes drawn at screen size (and at print resolution
// for the documents), and an import of 50 trees of 64 outcomes each, every outcome a scenario, from .xlsx into a new
// object of an embedded database on disk (read, checked, stored in one transaction). Median of several runs, each
// beside its goal.

#include "components/EventTreePicture.h"
#include "core/Database.h"
#include "core/EventTreeExchange.h"
#include "core/EventTreeStore.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "core/ProgramFolder.h"
#include "core/Shared.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace zarnel;

namespace {

// For 7 runs this is the fourth smallest value; it needs at least one value.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A full binary tree; the outcomes linked to the scenarios "<prefix>-1", "<prefix>-2", ... when prefix is given.
EventTree binaryTree(const QString& name, int depth, const QString& prefix = {})
{
    EventTree t;
    t.name = name;
    t.frequency = 1e-3;
    for (int level = 1; level <= depth; ++level)
        t.questions << QStringLiteral("Событие %1?").arg(level);
    int outcome = 0;
    // Each call appends a "да" branch at 0.3 and a "нет" branch at 0.7 and recurses until level
    // reaches depth. Depth 8 gives 2^8 = 256 leaves and depth 6 gives 64. The outcome counter is
    // captured by reference and shared across the recursion, so leaves are numbered depth first
    // from left to right: prefix С1 gives С1-1 up to С1-64. Without a prefix, leaves get no
    // scenario.
    std::function<void(std::vector<TreeBranch>&, int)> grow = [&](std::vector<TreeBranch>& branches, int level) {
        for (const auto& [branch, p] : {std::pair{"да", 0.3}, std::pair{"нет", 0.7}}) {
            TreeBranch b;
            b.name = QString::fromUtf8(branch);
            b.probability = p;
            if (level < depth)
                grow(b.branches, level + 1);
            else if (!prefix.isEmpty())
                b.scenario = QStringLiteral("%1-%2").arg(prefix).arg(++outcome);
            branches.push_back(b);
        }
    };
    grow(t.branches, 1);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    // Must run before QGuiApplication is built. It uses the offscreen platform unless the caller
    // set one, so the bench draws without a display.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
    QGuiApplication app(argc, argv);
    SetRussianLocale();
    constexpr int runs = 7;
    QTextStream out(stdout);

    // Drawing.
    const EventTree big = binaryTree(QStringLiteral("Разгерметизация"), 8);
    QVector<double> screen, print;
    QSize size, printed;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // A new picture is built in each run, so its layout is timed along with the drawing.
        const QImage image = EventTreePicture(big).image(1.0);
        screen.append(t.nsecsElapsed() / 1e6);
        size = image.size();
        t.restart();
        // The document output comes back as several images at 300 dpi. Their heights are summed
        // below into one total, and the width is taken from the first part, which must exist.
        const QVector<QImage> parts = EventTreePicture(big).documentImages(425.2, 640, 300);
        print.append(t.nsecsElapsed() / 1e6);
        printed = QSize(parts.first().width(), 0);
        for (const QImage& part : parts)
            printed.rheight() += part.height();
        pages = int(parts.size());
    }
    // The size, width, height and page count are those of the last run; only the times are
    // medians.
    out << "draw: 8 levels, " << TreeOutcomes(big).size() << " outcomes, " << size.width() << "x" << size.height()
        << " px: " << median(screen) << " ms (goal <= 100 ms); for a document, " << pages << " parts of "
        << printed.width() << " px wide and " << printed.height() << " px in all at 300 dpi: " << median(print) << " ms"
        << Qt::endl;

    // Import.
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    ConnectionString = DefaultConnectionString();
    QVector<EventTree> trees;
    QVector<ScenarioEntry> scenarios;
    // Each of the 50 trees of depth 6 gives 64 outcomes. Each outcome also gets a scenario under
    // the same name, so the file's tree rows point at scenarios written with them: 50 × 64 = 3200.
    for (int i = 1; i <= 50; ++i) {
        trees.append(binaryTree(QStringLiteral("Исходное событие %1").arg(i), 6, QStringLiteral("С%1").arg(i)));
        for (const TreeOutcome& o : TreeOutcomes(trees.last())) {
            ScenarioEntry e;
            e.name = o.scenario;
            e.title = QStringLiteral("Сценарий %1").arg(o.scenario);
            e.risk = o.frequency;
            e.indicators = {double(o.path.size() % 5), std::nullopt, 2.0, 0.125};
            scenarios.append(e);
        }
    }
    const QString file = dir.filePath(QStringLiteral("trees.xlsx"));
    QString error;
    // Written once outside the loop; every run reads the same file.
    if (!WriteTreeTable(file, trees, scenarios, &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    Connection c;
    QVector<double> reading, storing, total;
    for (int run = 0; run < runs; ++run) {
        // A new empty target for each run, made before the timer starts.
        const qint16 target = CreateObject(c, QStringLiteral("Приемник %1").arg(run), 0).id;
        QElapsedTimer t;
        t.start();
        TreeImportPlan plan = PlanTreeImportFile(file);
        CheckTreesAgainstObject(c, target, plan);
        // The reading time includes checking against the object but not storing.
        reading.append(t.nsecsElapsed() / 1e9);
        // A refusal or any count other than 50 trees and 3200 scenarios stops the bench before
        // storing.
        if (plan.refused() || plan.trees.size() != 50 || plan.scenarios.size() != 50 * 64) {
            QTextStream(stderr) << "import refused: " << plan.error << plan.problems().join(u'\n') << Qt::endl;
            return 1;
        }
        QElapsedTimer s;
        s.start();
        const TreeImportOutcome stored = StoreTreeImport(c, target, plan);
        storing.append(s.nsecsElapsed() / 1e9);
        // Taken from the first timer, so the total spans reading, checking and storing.
        total.append(t.nsecsElapsed() / 1e9);
        // Checked only after the times are recorded, so this check adds nothing to them.
        if (!stored.problems.isEmpty() || stored.treesAdded != 50) {
            QTextStream(stderr) << "import not stored: " << stored.problems.join(u'\n') << Qt::endl;
            return 1;
        }
    }
    out << "import: 50 trees x 64 outcomes (3200 rows and scenarios): " << median(total)
        << " s (goal <= 1 s); reading and checking " << median(reading) << " s, storing " << median(storing) << " s"
        << Qt::endl;
    return 0;
}
