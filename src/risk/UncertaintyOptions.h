#pragma once
// --samples N and --seed S: the sample count and the seed of the uncertainty bands for the commands that build
// results without windows (--report, --export-results, --compare).

#include "risk/Uncertainty.h"

#include <QString>
#include <optional>

class QCommandLineParser;

namespace zarnel {

void AddUncertaintyOptions(QCommandLineParser& parser);

struct UncertaintyOptions {
    UncertaintySettings settings; // the defaults where an option is not given
    QString error;                // why the options are refused; empty when they are fine
};

// The options' texts (nothing: not given) as settings: a whole number of samples within
// kMinUncertaintySamples..kMaxUncertaintySamples and a non-negative whole seed, or the Russian message.
UncertaintyOptions ParseUncertaintyOptions(const std::optional<QString>& samples, const std::optional<QString>& seed);

// The same from the command line, where the options are refused without one of the commands that use them.
UncertaintyOptions ReadUncertaintyOptions(const QCommandLineParser& parser);

} // namespace zarnel
