#include "risk/Uncertainty.h"

#include "risk/Build.h"
#include "risk/Criteria.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace zarnel {

double ErrorFactorSigma(double errorFactor)
{
    return errorFactor > 1 ? std::log(errorFactor) / kZ95 : 0.0;
}

double LognormalMean(double median, double errorFactor)
{
    const double sigma = ErrorFactorSigma(errorFactor);
    return median * std::exp(sigma * sigma / 2);
}

double NormalQuantile(double p)
{
    // Acklam's rational approximation, then one Halley step on erfc, which brings it to full double precision.
    static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                   1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
    static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                   6.680131188771972e+01,  -1.328068155288572e+01};
    static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                   -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
    static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                   3.754408661907416e+00};
    constexpr double low = 0.02425;
    double x;
    if (p < low) {
        const double q = std::sqrt(-2 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    } else if (p <= 1 - low) {
        const double q = p - 0.5;
        const double r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
    } else {
        const double q = std::sqrt(-2 * std::log(1 - p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
    const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
    return x - u / (1 + x * u / 2);
}

namespace {

// SplitMix64: a small generator whose output is fixed by its definition, so a seed gives the same sample on
// every machine and compiler (the standard library's distributions do not promise that).
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    // Uniform in 0..n-1 without the bias of a plain modulo (Lemire's multiply-and-shift, mostly division-free).
    quint32 below(quint32 n)
    {
        quint64 m = quint64(quint32(next() >> 32)) * n;
        if (quint32(m) < n) {
            const quint32 threshold = quint32(-n) % n;
            while (quint32(m) < threshold)
                m = quint64(quint32(next() >> 32)) * n;
        }
        return quint32(m >> 32);
    }

private:
    quint64 m_state;
};

// Stream of one scenario: its own seed from the run's seed and the scenario's place.
quint64 ScenarioSeed(quint64 seed, int scenario)
{
    Random r(seed ^ (0xD1B54A32D192ED03ull * quint64(scenario + 1)));
    return r.next();
}

// The standard normal values of the strata: one point in each of the equally likely strata, jittered within it.
// Every scenario takes these values in an order of its own, so each frequency is a Latin hypercube sample.
QVector<double> StratumNormals(int samples, quint64 seed)
{
    Random r(seed);
    QVector<double> z(samples);
    for (int k = 0; k < samples; ++k) {
        double u = (k + r.uniform()) / samples;
        u = std::clamp(u, 0x1.0p-60, 1 - 0x1.0p-53);
        z[k] = NormalQuantile(u);
    }
    return z;
}

// The scenario's order of the strata (Fisher-Yates), the same for every kind.
void StrataOrder(quint64 seed, QVector<quint32>& order)
{
    Random r(seed);
    for (int k = 0; k < order.size(); ++k)
        order[k] = quint32(k);
    for (int k = int(order.size()) - 1; k > 0; --k)
        std::swap(order[k], order[r.below(quint32(k + 1))]);
}

// The 5th, 50th and 95th percentiles of the values, with linear interpolation between order statistics; reorders
// the values. Each selection works only on the part the previous one left for it.
std::array<double, 3> Percentiles(QVector<double>& values)
{
    const auto begin = values.begin();
    const auto end = values.end();
    const qsizetype n = values.size();
    auto at = [&](double p, auto from, auto to) {
        const double h = (n - 1) * p;
        const qsizetype lo = qsizetype(std::floor(h));
        const auto lower = begin + lo;
        std::nth_element(from, lower, to);
        const double x = *lower;
        if (lo + 1 >= n)
            return x;
        return x + (h - double(lo)) * (*std::min_element(lower + 1, to) - x);
    };
    const double p50 = at(0.50, begin, end);
    const auto middle = begin + qsizetype(std::floor((n - 1) * 0.50));
    const double p5 = at(0.05, begin, middle + 1);
    const double p95 = at(0.95, middle + 1 < end ? middle + 1 : middle, end);
    return {p5, p50, p95};
}

struct Row {
    int scenario = 0; // index into the object's scenario list
    double median = 0;
    double errorFactor = 1;
    double value = 0;
};

// The lowest line value over the whole n (people) or the data value (damage) whose F is the at-least frequency of
// data value `value`, the next smaller data value being `previous`; nothing when the line's range misses them.
// Mirrors JudgeCriterion, so a sample counts as exceeding exactly when its verdict would say so.
std::optional<double> LineThreshold(const CriterionLine& line, double largest, double value, std::optional<double> previous,
                                    bool damage)
{
    const double upper = std::min(line.n2.value_or(largest), largest);
    if (damage) {
        if (value >= line.n1 && value <= upper)
            return line.at(value);
        return std::nullopt;
    }
    const double first = std::max(1.0, std::ceil(line.n1));
    const double lo = std::max(previous ? std::floor(*previous) + 1 : first, first);
    const double hi = std::min(std::floor(value), std::floor(upper));
    if (lo > hi)
        return std::nullopt;
    // C / n^alpha is monotone in n: its lowest value on [lo, hi] is at one end.
    return std::min(line.at(lo), line.at(hi));
}

// The band of a kind whose frequencies are all exact: the curve itself.
KindBand ExactBand(const KindResult& r, double peopleValue)
{
    KindBand band;
    band.computed = true;
    for (const CurvePoint& p : AtLeastCurve(r))
        band.points.append({p.value, p.atLeast, p.atLeast, p.atLeast, p.atLeast});
    band.risk = {r.riskSum, r.riskSum, r.riskSum};
    for (const KindCriterion& c : r.criteria)
        band.criterionExceedance.append(c.verdict.exceeded() ? 1.0 : 0.0);
    if (r.limitValue && peopleValue != 0)
        band.limitExceedance = r.riskSum / peopleValue > *r.limitValue ? 1.0 : 0.0;
    return band;
}

class Sampler {
public:
    Sampler(const UncertaintySettings& s, const UncertaintyProgress& progress, qint64 total)
        : m_settings(s), m_normals(StratumNormals(s.samples, s.seed)), m_order(s.samples), m_progress(progress),
          m_total(total)
    {
    }

    // Adds the scenario's sampled frequencies times weight to every sample of acc (and weight 1 to freq).
    void add(const Row& row, QVector<double>& freq, QVector<double>& risk)
    {
        const int n = m_settings.samples;
        if (row.errorFactor <= 1) {
            for (int s = 0; s < n; ++s) {
                freq[s] += row.median;
                risk[s] += row.value * row.median;
            }
            return;
        }
        const QVector<double>& factors = factorsOf(row.errorFactor);
        StrataOrder(ScenarioSeed(m_settings.seed, row.scenario), m_order);
        for (int s = 0; s < n; ++s) {
            const double f = row.median * factors[m_order[s]];
            freq[s] += f;
            risk[s] += row.value * f;
        }
    }

    bool advance(qint64 work)
    {
        m_done += work;
        return !m_progress || m_progress(m_done, m_total);
    }

private:
    // exp(sigma * z) over the strata, once per distinct error factor.
    const QVector<double>& factorsOf(double errorFactor)
    {
        auto it = m_factors.find(errorFactor);
        if (it == m_factors.end()) {
            const double sigma = ErrorFactorSigma(errorFactor);
            QVector<double> f(m_normals.size());
            for (qsizetype k = 0; k < f.size(); ++k)
                f[k] = std::exp(sigma * m_normals[k]);
            it = m_factors.emplace(errorFactor, std::move(f)).first;
        }
        return it->second;
    }

    UncertaintySettings m_settings;
    QVector<double> m_normals;
    QVector<quint32> m_order;
    std::map<double, QVector<double>> m_factors;
    UncertaintyProgress m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// Rows of the kind grouped by value, largest first, as the curve accumulates them.
QVector<QVector<Row>> ValueGroups(QVector<Row> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value > b.value; });
    QVector<QVector<Row>> groups;
    for (const Row& row : rows) {
        if (groups.isEmpty() || groups.last().first().value != row.value)
            groups.append(QVector<Row>());
        groups.last().append(row);
    }
    return groups;
}

std::optional<KindBand> SampledBand(const KindResult& r, const QVector<Row>& rows, double peopleValue,
                                    Sampler& sampler, int samples)
{
    const bool damage = KindInfoOf(r.kind).isDamage;
    const QVector<QVector<Row>> groups = ValueGroups(rows);
    const double largest = groups.first().first().value;

    KindBand band;
    band.computed = true;
    band.uncertain = true;
    QVector<double> freq(samples, 0.0);
    QVector<double> risk(samples, 0.0);
    QVector<double> scratch(samples);
    std::vector<std::vector<bool>> exceeded(r.criteria.size(), std::vector<bool>(samples, false));
    double mean = 0;
    double meanRisk = 0;

    for (qsizetype g = 0; g < groups.size(); ++g) {
        const double value = groups[g].first().value;
        for (const Row& row : groups[g]) {
            sampler.add(row, freq, risk);
            const double m = LognormalMean(row.median, row.errorFactor);
            mean += m;
            meanRisk += row.value * m;
        }
        BandPoint p{value, mean, 0, 0, 0};
        scratch = freq;
        const std::array<double, 3> q = Percentiles(scratch);
        p.p5 = q[0];
        p.p50 = q[1];
        p.p95 = q[2];
        band.points.append(p);

        const std::optional<double> previous =
            g + 1 < groups.size() ? std::optional<double>(groups[g + 1].first().value) : std::nullopt;
        for (qsizetype c = 0; c < r.criteria.size(); ++c)
            if (const std::optional<double> limit = LineThreshold(r.criteria[c].line, largest, value, previous, damage))
                for (int s = 0; s < samples; ++s)
                    if (freq[s] > *limit)
                        exceeded[c][s] = true;
        if (!sampler.advance(groups[g].size() + 1))
            return std::nullopt;
    }
    std::reverse(band.points.begin(), band.points.end());

    band.risk.mean = meanRisk;
    scratch = risk;
    const std::array<double, 3> q = Percentiles(scratch);
    band.risk.p5 = q[0];
    band.risk.p95 = q[2];
    for (const std::vector<bool>& e : exceeded)
        band.criterionExceedance.append(double(std::count(e.begin(), e.end(), true)) / samples);
    if (r.limitValue && peopleValue != 0) {
        const double limit = *r.limitValue * peopleValue;
        band.limitExceedance = double(std::count_if(risk.begin(), risk.end(), [&](double x) { return x > limit; })) /
                               samples;
    }
    return band;
}

} // namespace

std::optional<UncertaintyResult> ComputeUncertainty(const BuildResult& build,
                                                    const QHash<QString, double>& errorFactors,
                                                    const UncertaintySettings& settings,
                                                    const UncertaintyProgress& progress)
{
    if (settings.samples < kMinUncertaintySamples || settings.samples > kMaxUncertaintySamples)
        throw std::invalid_argument("sample count out of range");

    // The object's scenarios in a fixed order (their classification numbers), so a scenario keeps its stream of
    // samples whichever kinds it appears in and however the object was read.
    QMap<QString, int> scenarioIndex;
    for (const KindResult& r : build.kinds)
        if (r.ran)
            for (const ContributionRow& c : r.contributions.rows)
                scenarioIndex.insert(c.number, 0);
    int next = 0;
    for (int& index : scenarioIndex)
        index = next++;

    UncertaintyResult result;
    result.settings = settings;
    std::array<QVector<Row>, KindCount> rows;
    qint64 total = 0;
    for (const KindResult& r : build.kinds) {
        if (!r.ran)
            continue;
        bool uncertain = false;
        for (const ContributionRow& c : r.contributions.rows) {
            const double ef = errorFactors.value(c.number, 1.0);
            rows[r.kind].append({scenarioIndex.value(c.number), c.frequency, ef, c.value});
            uncertain = uncertain || ef > 1;
        }
        if (uncertain) {
            result.uncertain = true;
            total += rows[r.kind].size() + r.distinctCount();
        } else {
            rows[r.kind].clear();
        }
    }

    Sampler sampler(settings, progress, total);
    for (const KindResult& r : build.kinds) {
        if (!r.ran)
            continue;
        if (rows[r.kind].isEmpty()) {
            result.kinds[r.kind] = ExactBand(r, build.peopleValue);
            continue;
        }
        std::optional<KindBand> band = SampledBand(r, rows[r.kind], build.peopleValue, sampler, settings.samples);
        if (!band)
            return std::nullopt;
        result.kinds[r.kind] = std::move(*band);
    }
    return result;
}

std::optional<QVector<std::optional<UncertaintyResult>>> ComputeUncertainties(const QVector<UncertaintyJob>& jobs,
                                                                              const UncertaintySettings& settings,
                                                                              const UncertaintyProgress& progress)
{
    QVector<std::optional<UncertaintyResult>> results;
    const qint64 steps = 1000;
    const qint64 total = steps * std::max<qint64>(jobs.size(), 1);
    for (qsizetype j = 0; j < jobs.size(); ++j) {
        const qint64 before = steps * j;
        const auto within = [&](qint64 done, qint64 whole) {
            return !progress || progress(before + done * steps / std::max<qint64>(whole, 1), total);
        };
        std::optional<UncertaintyResult> r = ComputeUncertainty(*jobs[j].build, jobs[j].errorFactors, settings, within);
        if (!r)
            return std::nullopt;
        results.append(std::move(r));
    }
    return results;
}

} // namespace zarnel
