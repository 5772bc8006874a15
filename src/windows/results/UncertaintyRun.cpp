/*
 * Runs ComputeUncertainties on a thread of its own while the calling thread drives the progress
 * window, and turns a cancel into an empty result. The worker's progress callback writes into
 * atomics that the polling loop reads every 20 ms. The callback's return value tells the
 * computation whether to go on. The single-build function wraps one job around the batch function.
 */
#include "windows/results/UncertaintyRun.h"

#include "components/Services.h"
#include "components/UserInputHold.h"
#include "risk/Build.h"

#include <atomic>
#include <chrono>
#include <future>

namespace zarnel {

std::optional<QVector<std::optional<UncertaintyResult>>>
ComputeUncertaintiesShowingProgress(const QVector<UncertaintyJob>& jobs, const UncertaintySettings& settings)
{
    // The progress window counts to kSteps. With done 250 of total 1000, the position is 250 *
    // 1000 / 1000 = 250.
    constexpr int kSteps = 1000;
    std::atomic<qint64> done{0};
    // Starts at 1, and the callback keeps it at least 1, so the division in the loop never divides
    // by zero.
    std::atomic<qint64> total{1};
    std::atomic<bool> stop{false};
    std::future<std::optional<QVector<std::optional<UncertaintyResult>>>> computed =
        std::async(std::launch::async, [&] {
            return ComputeUncertainties(jobs, settings, [&](qint64 d, qint64 t) {
                done = d;
                total = std::max<qint64>(t, 1);
                // Returning false once stop is set asks the computation to end early.
                return !stop.load();
            });
        });

    IProgress& shown = progress();
    shown.start(QStringLiteral("Идет расчет полос неопределенности..."), QStringLiteral("Полосы неопределенности"),
                kSteps);
    {
        // The windows repaint meanwhile; a click would act on the results being computed.
        const UserInputHold hold;
        do {
            // advance returning false is the user's cancel. The loop leaves at once, but get()
            // still waits for the worker to notice stop.
            if (!shown.advance(int(done.load() * kSteps / total.load()))) {
                stop = true;
                break;
            }
        } while (computed.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    }
    shown.finish();
    // Called on every path, so the worker has finished before its captured locals go out of scope.
    std::optional<QVector<std::optional<UncertaintyResult>>> result = computed.get();
    // After a cancel, whatever the worker returned is dropped, even a finished result.
    if (stop)
        return std::nullopt;
    return result;
}

std::optional<UncertaintyResult> ComputeUncertaintyShowingProgress(const BuildResult& build,
                                                                   const QHash<QString, double>& errorFactors,
                                                                   const UncertaintySettings& settings)
{
    const std::optional<QVector<std::optional<UncertaintyResult>>> all =
        ComputeUncertaintiesShowingProgress({{&build, errorFactors}}, settings);
    // An empty batch or a cancel gives nothing. Otherwise the one job's entry is passed on, and it
    // may itself be empty.
    if (!all || all->isEmpty())
        return std::nullopt;
    return all->first();
}

} // namespace zarnel
