#pragma once
// The results the documents are rendered from: the build as the results window shows it and how each of its
// charts is drawn now. Plain data: the window hands over its own, the command line makes one from a build.

#include "risk/Build.h"
#include "risk/ChartView.h"
#include "risk/Comparison.h"
#include "risk/Uncertainty.h"

#include <optional>

namespace zarnel {

struct ResultsView {
    BuildResult build;
    ChartViews charts{}; // by chart number 1..10
    // The bands of the curves when they are shown (computed and not switched off); nothing otherwise.
    std::optional<UncertaintyResult> uncertainty = std::nullopt;
};

// A build's results with its charts as the build sets them up, on the axis types each chart starts with.
ResultsView BuiltResultsView(const BuildResult& build);
// The view a comparison starts with: its bounds on the axis types of the kind's F/n (F/G) chart.
ChartView BuiltComparisonView(const Comparison& comparison);

} // namespace zarnel
