#pragma once
// The uncertainty bands of the build the results window shows, computed on a thread of their own while the
// windows repaint; the progress window comes up when it takes longer than half a second, and its «Отмена» leaves
// the results without bands.

#include "risk/Uncertainty.h"

namespace zarnel {

// Nothing when the user cancelled.
std::optional<UncertaintyResult> ComputeUncertaintyShowingProgress(const BuildResult& build,
                                                                   const QHash<QString, double>& errorFactors,
                                                                   const UncertaintySettings& settings);

} // namespace zarnel
