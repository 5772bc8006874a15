#pragma once
// Uncertainty of the F/n (F/G) curves from the scenarios' error factors.
//
// A scenario's frequency is lognormal with the entered frequency as its median; its error factor EF is the ratio
// of the 95th percentile to the median, so sigma = ln EF / z(0.95). Per kind and per value n of the curve:
//   - the mean of F(N >= n), exact: the sum of the lognormal means, median * exp(sigma^2 / 2);
//   - the 5th, 50th and 95th percentiles, from a Latin hypercube sample of all frequencies together (every scenario
//     one value per stratum, strata paired at random), the same sample for every kind;
//   - the same for the collective risk (expected damage), and the share of samples in which the curve exceeds a
//     criterion line somewhere in its range (judged as the verdict is) or the individual risk its limit.
// An error factor of 1 is a frequency known exactly: when every scenario of a kind has it, the band is the curve.

#include "core/Limits.h"
#include "risk/Kinds.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

namespace zarnel {

struct BuildResult;

inline constexpr int kDefaultUncertaintySamples = 10000;
inline constexpr quint64 kDefaultUncertaintySeed = 418;
// Bounds of the sample count: below a hundred the 5th percentile is a handful of samples; above a million the
// computation outgrows what an engineer would wait for.
inline constexpr int kMinUncertaintySamples = 100;
inline constexpr int kMaxUncertaintySamples = 1000000;

struct UncertaintySettings {
    int samples = kDefaultUncertaintySamples;
    quint64 seed = kDefaultUncertaintySeed;
    bool operator==(const UncertaintySettings&) const = default;
};

// z(0.95) of the standard normal distribution.
inline constexpr double kZ95 = 1.6448536269514722;
// sigma of ln(frequency) for an error factor (0 for EF = 1).
double ErrorFactorSigma(double errorFactor);
// The mean of a lognormal frequency given by its median and error factor.
double LognormalMean(double median, double errorFactor);
// The inverse of the standard normal distribution function, for 0 < p < 1 (relative error below 1E-15).
double NormalQuantile(double p);

struct BandPoint {
    double value = 0; // n (people) or G (million roubles)
    double mean = 0;  // of F(N >= value), per year
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
    bool operator==(const BandPoint&) const = default;
};

struct RiskInterval {
    double mean = 0;
    double p5 = 0;
    double p95 = 0;
    bool operator==(const RiskInterval&) const = default;
};

struct KindBand {
    bool computed = false;     // the kind ran
    bool uncertain = false;    // some scenario of the kind has an error factor above 1
    QVector<BandPoint> points; // the curve's data values, ascending (as AtLeastCurve)
    RiskInterval risk;         // collective risk (people per year) or expected damage (million roubles per year)
    // Per chosen criterion line of the kind, in the order of KindResult::criteria: the share of samples (0..1)
    // in which the curve exceeds the line somewhere in its range.
    QVector<double> criterionExceedance;
    // The share of samples in which the individual risk exceeds the chosen limit; nothing without a limit or
    // without a number of people.
    std::optional<double> limitExceedance;
};

struct UncertaintyResult {
    UncertaintySettings settings;
    bool uncertain = false; // some scenario of the object has an error factor above 1
    std::array<KindBand, KindCount> kinds; // by kind code
};

// Called now and then with the work done and the whole; returning false stops the computation.
using UncertaintyProgress = std::function<bool(qint64 done, qint64 total)>;

// The bands of every kind that ran. errorFactors: by classification number; a scenario not listed has EF 1.
// Nothing when the progress callback stopped it. Throws std::invalid_argument for a sample count outside
// kMinUncertaintySamples..kMaxUncertaintySamples.
std::optional<UncertaintyResult> ComputeUncertainty(const BuildResult& build,
                                                    const QHash<QString, double>& errorFactors,
                                                    const UncertaintySettings& settings,
                                                    const UncertaintyProgress& progress = {});

// Several builds' bands with one progress over them all (the variants of a comparison).
struct UncertaintyJob {
    const BuildResult* build = nullptr;
    QHash<QString, double> errorFactors;
};
using UncertaintyJobsRunner = std::function<std::optional<QVector<std::optional<UncertaintyResult>>>(
    const QVector<UncertaintyJob>& jobs, const UncertaintySettings& settings)>;
// One after the other, with the progress told over all of them. Nothing when the progress stopped it.
std::optional<QVector<std::optional<UncertaintyResult>>> ComputeUncertainties(const QVector<UncertaintyJob>& jobs,
                                                                              const UncertaintySettings& settings,
                                                                              const UncertaintyProgress& progress = {});

} // namespace zarnel
