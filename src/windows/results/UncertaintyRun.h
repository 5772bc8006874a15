#pragma once
// The uncertainty bands of the builds the results and comparison windows show, computed on a thread of their own
// while the windows repaint; the progress window comes up when it takes longer than half a second, and its
// «Отмена» leaves the results without bands.

#include "risk/Uncertainty.h"

namespace zarnel {

// Nothing when the user cancelled.
std::optional<UncertaintyResult> ComputeUncertaintyShowingProgress(const BuildResult& build,
                                                                   const QHash<QString, double>& errorFactors,
                                                                   const UncertaintySettings& settings);
std::optional<QVector<std::optional<UncertaintyResult>>>
ComputeUncertaintiesShowingProgress(const QVector<UncertaintyJob>& jobs, const UncertaintySettings& settings);

} // namespace zarnel
