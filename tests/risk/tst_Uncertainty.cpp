// Bands of the F/n curves from error factors: exact means, sampled percentiles against an independent Monte Carlo,
// reproducibility by seed, and the probabilities of exceeding a criterion line or the individual-risk limit.

#include "core/Formats.h"
#include "core/TestHome.h"
#include "risk/Build.h"
#include "risk/Contributions.h"
#include "risk/Criteria.h"
#include "risk/Distribution.h"
#include "risk/KindReader.h"
#include "risk/Uncertainty.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>

using namespace zarnel;

namespace {

// number is the key that Factors and the sampler share; frequency is the median and errorFactor
// its spread; value is the consequence size.
struct Scenario {
    QString number;
    double frequency;
    double errorFactor;
    double value;
};

// A build of one kind from its scenarios, as BuildAll leaves it (distribution, contributions, collective risk).
BuildResult OneKind(int kind, QVector<Scenario> scenarios, double people = 0)
{
    // Rows enter Accumulate largest value first; stable_sort keeps scenarios with equal values,
    // like the two at 7 in exactFrequencies, in the order given.
    std::stable_sort(scenarios.begin(), scenarios.end(), [](auto& a, auto& b) { return a.value > b.value; });
    QVector<IndicatorRow> rows;
    for (const Scenario& s : scenarios)
        rows.append({s.value, {s.number, s.frequency}});
    BuildResult b;
    b.peopleValue = people;
    // Only this kind is filled, so any other kind stays default; exactFrequencies relies on this
    // when it checks that Fatalities was not computed.
    KindResult& r = b.kinds[kind];
    r.kind = kind;
    r.ran = true;
    Accumulate(r, rows);
    r.contributions = ScenarioContributions(rows);
    // The risk sum is the contributions total, which exactFrequencies expects back unchanged as
    // the band risk when every factor is 1.
    r.riskSum = r.contributions.total;
    return b;
}

// Maps scenario number to error factor; a duplicate number keeps the last factor, since
// QHash::insert replaces the earlier value.
QHash<QString, double> Factors(const QVector<Scenario>& scenarios)
{
    QHash<QString, double> f;
    for (const Scenario& s : scenarios)
        f.insert(s.number, s.errorFactor);
    return f;
}

// Looks points up by exact equality, which works because the values are the whole numbers copied
// from the scenarios; qFatal aborts the test run if none matches.
const BandPoint& At(const KindBand& band, double value)
{
    for (const BandPoint& p : band.points)
        if (p.value == value)
            return p;
    qFatal("no band point at %g", value);
}

// Relative tolerance; an expected value of 0 would demand exact equality.
bool Within(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

// Plain Monte Carlo with the standard library's lognormal, independent of the code under test.
struct Reference {
    double p5, p50, p95;
};
Reference MonteCarlo(const QVector<Scenario>& scenarios, double atLeast, int samples)
{
    // A fixed seed keeps the reference percentiles the same on every run.
    std::mt19937_64 random(20261213);
    std::vector<std::lognormal_distribution<double>> dists;
    for (const Scenario& s : scenarios)
        dists.emplace_back(std::log(s.frequency), std::log(s.errorFactor) / 1.6448536269514722);
    std::vector<double> f(samples);
    for (double& x : f) {
        x = 0;
        // Every scenario is drawn on every pass, even one below atLeast, so each distribution
        // consumes the generator the same way whatever the threshold.
        for (qsizetype i = 0; i < scenarios.size(); ++i) {
            const double sample = dists[i](random);
            if (scenarios[i].value >= atLeast)
                x += sample;
        }
    }
    std::sort(f.begin(), f.end());
    // Takes the order statistic at index floor(p (samples - 1)); with 400000 samples the 95th
    // percentile is f[379999].
    auto q = [&](double p) { return f[size_t(p * (samples - 1))]; };
    return {q(0.05), q(0.50), q(0.95)};
}

// A criterion line with alpha 0, used as a constant level c over values n1 to n2, as exceedance
// expects.
CriterionLine Constant(double c, double n1, double n2)
{
    CriterionLine l;
    l.name = QStringLiteral("Постоянная");
    l.c = c;
    l.alpha = 0;
    l.n1 = n1;
    l.n2 = n2;
    return l;
}

// The share of a lognormal above x: 1 - Phi(ln(x / median) / sigma).
double ShareAbove(double x, double median, double errorFactor)
{
    // Median 1e-5 and factor 10 at x = 1e-6 give z = ln 0.1 / sigma, about -1.645 if sigma is ln
    // 10 / 1.645, so the share above is about 0.95.
    const double z = std::log(x / median) / ErrorFactorSigma(errorFactor);
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

} // namespace

class UncertaintyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetRussianLocale(); }

    // Checks the quantile against kZ95, inverts it through erfc to 1e-13 relative (an absolute
    // floor of 1e-16 for tiny p), and checks symmetry except below 1e-9, where 1 - p cannot keep
    // p's digits.
    void normalQuantile()
    {
        QVERIFY(std::fabs(NormalQuantile(0.95) - kZ95) < 1e-14);
        QVERIFY(std::fabs(NormalQuantile(0.5)) < 1e-15);
        for (const double p : {1e-12, 1e-5, 0.01, 0.2, 0.7, 0.999, 1 - 1e-9}) {
            const double x = NormalQuantile(p);
            QVERIFY2(std::fabs(0.5 * std::erfc(-x / std::sqrt(2.0)) - p) <= 1e-13 * std::max(p, 1e-3),
                     qPrintable(QString::number(p)));
            QVERIFY(p < 1e-9 || std::fabs(NormalQuantile(1 - p) + x) < 1e-6);
        }
    }

    // The mean is exact: median × exp(sigma² / 2) with sigma = ln 10 / kZ95, about 2.664E-06. The
    // sampled percentiles only need to fall within 1% of 1e-7, 1e-6 and 1e-5. With one scenario
    // the risk is 50 times its frequency.
    void oneScenario()
    {
        const QVector<Scenario> s{{QStringLiteral("С1"), 1e-6, 10, 50}};
        const auto u = ComputeUncertainty(OneKind(KindFatalities, s), Factors(s), {});
        QVERIFY(u && u->uncertain);
        const KindBand& band = u->kinds[KindFatalities];
        QCOMPARE(band.points.size(), 1);
        const BandPoint& p = At(band, 50);
        QVERIFY(Within(p.mean, 1e-6 * std::exp(std::pow(std::log(10.0) / kZ95, 2) / 2), 1e-14));
        QCOMPARE(FormatRiskValue(p.mean), QStringLiteral("2,664E-06"));
        QVERIFY2(Within(p.p5, 1e-7, 0.01), qPrintable(QString::number(p.p5)));
        QVERIFY2(Within(p.p50, 1e-6, 0.01), qPrintable(QString::number(p.p50)));
        QVERIFY2(Within(p.p95, 1e-5, 0.01), qPrintable(QString::number(p.p95)));
        QVERIFY(Within(band.risk.mean, 50 * p.mean, 1e-14));
        QVERIFY(Within(band.risk.p95, 50 * p.p95, 1e-12));
    }

    // At value 5 both scenarios count, and the mean is the sum of their two exact means; at 50
    // only Б counts. The sampled percentiles must agree with a 400000-sample reference within 3%.
    void twoScenarios()
    {
        const QVector<Scenario> s{{QStringLiteral("А"), 1e-4, 3, 5}, {QStringLiteral("Б"), 1e-6, 10, 50}};
        const auto u = ComputeUncertainty(OneKind(KindFatalities, s), Factors(s), {});
        QVERIFY(u);
        const KindBand& band = u->kinds[KindFatalities];
        QCOMPARE(band.points.size(), 2);
        QCOMPARE(band.points[0].value, 5.0); // ascending, as the curve
        QVERIFY(Within(At(band, 5).mean, 1.2765242592105124e-4, 1e-12));
        for (const double n : {5.0, 50.0}) {
            const Reference ref = MonteCarlo(s, n, 400000);
            const BandPoint& p = At(band, n);
            QVERIFY2(Within(p.p5, ref.p5, 0.03), qPrintable(QStringLiteral("%1: %2 %3").arg(n).arg(p.p5).arg(ref.p5)));
            QVERIFY2(Within(p.p50, ref.p50, 0.03), qPrintable(QString::number(n)));
            QVERIFY2(Within(p.p95, ref.p95, 0.03), qPrintable(QString::number(n)));
        }
    }

    // Error factors of 1: the band is the curve to the last bit, whatever the settings.
    void exactFrequencies()
    {
        const QVector<Scenario> s{{QStringLiteral("1"), 3e-5, 1, 2}, {QStringLiteral("2"), 1e-4, 1, 7},
                                  {QStringLiteral("3"), 2e-6, 1, 7}};
        const BuildResult b = OneKind(KindSevere, s, 100);
        // An empty factor map leaves every scenario exact, so the sample count and seed given here
        // have no effect.
        const auto u = ComputeUncertainty(b, {}, {500, 7});
        QVERIFY(u && !u->uncertain);
        const KindBand& band = u->kinds[KindSevere];
        QVERIFY(!band.uncertain);
        const QVector<CurvePoint> curve = AtLeastCurve(b.kinds[KindSevere]);
        QCOMPARE(band.points.size(), curve.size());
        for (qsizetype i = 0; i < curve.size(); ++i)
            QCOMPARE(band.points[i], (BandPoint{curve[i].value, curve[i].atLeast, curve[i].atLeast, curve[i].atLeast,
                                                curve[i].atLeast}));
        QCOMPARE(band.risk, (RiskInterval{b.kinds[KindSevere].riskSum, b.kinds[KindSevere].riskSum,
                                          b.kinds[KindSevere].riskSum}));
        // Fatalities was never built, so it has no band.
        QVERIFY(!u->kinds[KindFatalities].computed);
    }

    // The same seed must reproduce points and risk exactly; another seed must change the sampled
    // percentiles by no more than 5% while the exact means stay equal.
    void seed()
    {
        const QVector<Scenario> s{{QStringLiteral("А"), 1e-4, 3, 5}, {QStringLiteral("Б"), 1e-6, 10, 50},
                                  {QStringLiteral("В"), 4e-5, 30, 12}};
        const BuildResult b = OneKind(KindFatalities, s);
        const auto one = ComputeUncertainty(b, Factors(s), {10000, 1});
        const auto again = ComputeUncertainty(b, Factors(s), {10000, 1});
        const auto other = ComputeUncertainty(b, Factors(s), {10000, 2});
        QCOMPARE(one->kinds[KindFatalities].points, again->kinds[KindFatalities].points);
        QCOMPARE(one->kinds[KindFatalities].risk, again->kinds[KindFatalities].risk);
        const auto& a = one->kinds[KindFatalities].points;
        const auto& c = other->kinds[KindFatalities].points;
        QVERIFY(a != c);
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].mean, c[i].mean); // exact, not sampled
            QVERIFY(Within(c[i].p5, a[i].p5, 0.05));
            QVERIFY(Within(c[i].p50, a[i].p50, 0.05));
            QVERIFY(Within(c[i].p95, a[i].p95, 0.05));
        }
    }

    // A scenario with two kinds is sampled once: its frequencies are the same draw in both.
    void oneDrawForEveryKind()
    {
        QVector<Scenario> s{{QStringLiteral("А"), 1e-4, 10, 5}};
        BuildResult b = OneKind(KindFatalities, s);
        // The scenario number stays "А", so the Severe build shares the Fatalities scenario and
        // therefore its draw.
        s[0].value = 9;
        b.kinds[KindSevere] = OneKind(KindSevere, s).kinds[KindSevere];
        const auto u = ComputeUncertainty(b, Factors(s), {});
        const BandPoint& f = u->kinds[KindFatalities].points[0];
        const BandPoint& g = u->kinds[KindSevere].points[0];
        QCOMPARE(f.p5, g.p5);
        QCOMPARE(f.p95, g.p95);
    }

    // Median 1e-5 with factor 10: a line at the median is exceeded half the time and one at the
    // 95th percentile, 1e-4, five percent of the time.
    void exceedance_data()
    {
        QTest::addColumn<double>("line");
        QTest::addColumn<double>("expected");
        QTest::newRow("at the median") << 1e-5 << 0.5;
        QTest::newRow("at the 95th percentile") << 1e-4 << 0.05;
        QTest::newRow("a tenth of the median") << 1e-6 << ShareAbove(1e-6, 1e-5, 10);
    }
    void exceedance()
    {
        QFETCH(double, line);
        QFETCH(double, expected);
        const QVector<Scenario> s{{QStringLiteral("А"), 1e-5, 10, 20}};
        BuildResult b = OneKind(KindFatalities, s, 1000);
        KindResult& r = b.kinds[KindFatalities];
        // Lines that reach the curve, and one whose range begins beyond its largest value.
        for (const CriterionLine& l : {Constant(line, 1, 100), Constant(line, 30, 100)})
            r.criteria.append({l, JudgeCriterion(AtLeastCurve(r), l, false), {}, {}});
        // The individual risk 20 F / 1000 against a limit at the same place.
        r.limitValue = line * 20 / 1000;
        // Default settings, so the exceedance shares are sampled and are compared with a 0.01
        // tolerance.
        const auto u = ComputeUncertainty(b, Factors(s), {});
        const KindBand& band = u->kinds[KindFatalities];
        // One exceedance per criterion line, in the order the lines were appended.
        QCOMPARE(band.criterionExceedance.size(), 2);
        QVERIFY2(std::fabs(band.criterionExceedance[0] - expected) < 0.01,
                 qPrintable(QString::number(band.criterionExceedance[0])));
        // The second line starts at 30, above the only value, 20, so it is never exceeded and its
        // share is exactly 0.
        QCOMPARE(band.criterionExceedance[1], 0.0);
        // The limit value was set, so the individual-risk exceedance must be present and match the
        // line's share.
        QVERIFY(band.limitExceedance);
        QVERIFY(std::fabs(*band.limitExceedance - expected) < 0.01);
    }

    // Sample counts just outside 100..1000000 throw invalid_argument; a progress callback that
    // returns false makes the result empty.
    void settingsRefused()
    {
        const QVector<Scenario> s{{QStringLiteral("А"), 1e-5, 10, 20}};
        const BuildResult b = OneKind(KindFatalities, s);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ComputeUncertainty(b, Factors(s), {99, 1}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ComputeUncertainty(b, Factors(s), {1000001, 1}));
        QVERIFY(!ComputeUncertainty(b, Factors(s), {}, [](qint64, qint64) { return false; }));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(UncertaintyTest)
#include "tst_Uncertainty.moc"
