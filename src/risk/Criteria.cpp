/*
 * Judges each kind's results against its criterion lines and puts the verdicts into words.
 * AtLeastCurve turns the kind's step rows into an ascending list of points, each a value and its
 * at-least frequency. JudgeCriterion walks those points, or every whole n for people, and
 * RangeCollector gathers the stretches lying above the line together with the largest ratio.
 * CriterionCurve samples the line for drawing. JudgeCriteria ties these together per kind and also
 * words the individual-risk limit from riskSum, so the distribution and riskSum must already be
 * built. TwoSignificant, ValueText and VerdictSentence produce the Russian texts.
 */
#include "risk/Criteria.h"

#include "core/Formats.h"
#include "risk/Build.h"

#include <QLocale>
#include <cmath>

namespace zarnel {

QVector<CurvePoint> AtLeastCurve(const KindResult& r)
{
    // Data rows are rows 1, 3, ..., K (indices 0, 2, ...), largest value first.
    QVector<CurvePoint> out;
    // Only the even indices are data rows, so a K of 5 gives 3 points; walking down from the last
    // index turns the descending rows into an ascending curve.
    out.reserve((r.dist.size() + 1) / 2);
    for (qsizetype i = r.dist.size() - 1; i >= 0; --i)
        if (i % 2 == 0)
            out.append({r.dist[i].value, r.dist[i].atLeast});
    return out;
}

namespace {

// Collects consecutive exceeded values into ranges and keeps the largest ratio.
class RangeCollector {
public:
    void visit(double value, double f, double limit)
    {
        // The negated test also closes a range when f or the limit is NaN; a frequency equal to
        // the line is not an exceedance.
        if (!(f > limit)) {
            m_open = false;
            return;
        }
        // An open range is extended by moving its end, so visits at 2, 3 and 4 give one range from
        // 2 to 4.
        if (m_open)
            m_v.ranges.last().to = value;
        else
            m_v.ranges.append({value, value});
        m_open = true;
        const double ratio = f / limit;
        // The test is strictly greater, so among equal ratios the first visited value stays as the
        // place of the largest.
        if (ratio > m_v.largestRatio) {
            m_v.largestRatio = ratio;
            m_v.largestAt = value;
        }
    }
    // A gap between two visited values that is not itself exceeded closes the range.
    void gap() { m_open = false; }
    CriterionVerdict result() const { return m_v; }

private:
    CriterionVerdict m_v;
    bool m_open = false;
};

} // namespace

CriterionVerdict JudgeCriterion(const QVector<CurvePoint>& ascending, const CriterionLine& line, bool damage)
{
    RangeCollector ranges;
    // With no points the verdict is returned as default-constructed, with no ranges.
    if (ascending.isEmpty())
        return ranges.result();
    const double largest = ascending.last().value;
    // The line's own end, when it has one, is cut back to the largest data value; without one the
    // line reaches that value.
    const double upper = std::min(line.n2.value_or(largest), largest);

    if (damage) {
        // Damage is judged only at the data values; a point outside n1..upper closes any open
        // range, so ranges never join across it.
        for (const CurvePoint& p : ascending)
            if (p.value >= line.n1 && p.value <= upper)
                ranges.visit(p.value, p.atLeast, line.at(p.value));
            else
                ranges.gap();
        return ranges.result();
    }

    // F(n) for whole n is the at-least frequency of the smallest data value >= n; beyond the largest value it is 0,
    // which never exceeds a positive line.
    qsizetype next = 0;
    const double first = std::max(1.0, std::ceil(line.n1));
    for (double n = first; n <= upper; n += 1) {
        // Example: ascending values 1, 3 and 7 with n1 = 1: n = 1 reads the point at 1, n = 2 and
        // 3 read the point at 3, and n = 4 to 7 read the point at 7. The index only moves forward,
        // since n and the values both rise.
        while (next < ascending.size() && ascending[next].value < n)
            ++next;
        // No data value reaches n, so every larger n would miss as well.
        if (next == ascending.size())
            break;
        ranges.visit(n, ascending[next].atLeast, line.at(n));
    }
    return ranges.result();
}

QVector<QPointF> CriterionCurve(const CriterionLine& line, double largestValue)
{
    const double to = line.n2.value_or(largestValue);
    // A line whose end lies below its start has nothing to draw; one that starts and ends at the
    // same place draws a single point.
    if (to < line.n1)
        return {};
    if (to == line.n1)
        return {QPointF(line.n1, line.at(line.n1))};
    // A flat line needs only its two ends, at height c.
    if (line.alpha == 0)
        return {QPointF(line.n1, line.c), QPointF(to, line.c)};
    // Evenly spaced on a log axis and dense enough to look smooth on a linear one.
    constexpr int kPoints = 200;
    QVector<QPointF> points;
    points.reserve(kPoints + 1);
    // Each step multiplies n by the same ratio, which needs n1 > 0: from 1 to 1000 the ratio is
    // 1000^(1/200), about 1.035, which puts point 100 near 31.6.
    const double ratio = std::pow(to / line.n1, 1.0 / kPoints);
    double n = line.n1;
    for (int i = 0; i <= kPoints; ++i, n *= ratio) {
        // The last point is set to the end itself, so rounding in the repeated products cannot
        // leave it short of the end or past it.
        const double x = i == kPoints ? to : n;
        points.append(QPointF(x, line.at(x)));
    }
    return points;
}

void JudgeCriteria(Connection& c, qint16 objectId, BuildResult& result, double peopleValue,
                   const std::optional<QStringList>& names)
{
    // Only read: a role that may not create the tables still builds, judged by no line of its own.
    QVector<CriterionLine> lines;
    // Names given by the caller must all exist: the first unknown one, trimmed, is thrown as
    // std::invalid_argument and nothing is judged. The object's chosen names are looked up as
    // stored, and unknown ones are skipped.
    if (names) {
        for (const QString& n : *names) {
            const std::optional<CriterionLine> l = FindCriterion(c, n.trimmed());
            if (!l)
                throw std::invalid_argument(n.trimmed().toStdString());
            lines.append(*l);
        }
    } else {
        for (const QString& n : ChosenCriteria(c, objectId))
            if (const std::optional<CriterionLine> l = FindCriterion(c, n))
                lines.append(*l);
    }
    for (KindResult& r : result.kinds) {
        // Earlier verdicts and limit texts are cleared for every kind, including kinds that did
        // not run, so a rerun leaves no old sentence behind.
        r.criteria.clear();
        r.limitText.clear();
        r.limitValue.reset();
        if (!r.ran)
            continue;
        const bool damage = KindInfoOf(r.kind).isDamage;
        const QVector<CurvePoint> curve = AtLeastCurve(r);
        for (const CriterionLine& l : lines) {
            if (!l.appliesTo(r.kind))
                continue;
            // The line is drawn up to the kind's largest value; the sentence is filled in once the
            // verdict exists.
            KindCriterion kc{l, JudgeCriterion(curve, l, damage), {}, CriterionCurve(l, curve.last().value)};
            kc.sentence = VerdictSentence(l, kc.verdict, damage);
            r.criteria.append(kc);
        }
        // Individual risk is collective risk per person, so it is worded only for people kinds and
        // only with a nonzero population.
        if (!damage && peopleValue != 0)
            if (const std::optional<IndividualLimit> limit = ChosenLimit(c, objectId, r.kind)) {
                r.limitText = IndividualLimitText(r.riskSum / peopleValue, *limit);
                r.limitValue = limit->value;
            }
    }
}

QString TwoSignificant(double x)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Zero, negatives, NaN and infinities are printed as whole numbers, without the two-digit
    // rounding.
    if (!(x > 0) || !std::isfinite(x))
        return ru.toString(x, 'f', 0);
    // Example 0,0347: exponent -2, scale 0,001, rounded 0,035, three decimals. Example 1234:
    // exponent 3, scale 100, giving 1200.
    int exponent = int(std::floor(std::log10(x)));
    double scale = std::pow(10.0, exponent - 1);
    double rounded = std::round(x / scale) * scale;
    if (rounded >= std::pow(10.0, exponent + 1)) // 9,96 rounds up to 10: one digit fewer after the comma
        ++exponent;
    const int decimals = std::max(0, 1 - exponent);
    QString s = ru.toString(rounded, 'f', decimals);
    // The Russian group separator is dropped so that 1200 prints without a space inside.
    s.remove(ru.groupSeparator());
    return s;
}

namespace {

QString ValueText(double v, bool damage)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    // Damage values in million roubles get three decimals; people counts get whole numbers.
    QString s = damage ? ru.toString(v, 'f', 3) : ru.toString(v, 'f', 0);
    s.remove(ru.groupSeparator());
    return s;
}

} // namespace

QString VerdictSentence(const CriterionLine& line, const CriterionVerdict& v, bool damage)
{
    const QString head = QStringLiteral("Критерий «%1»: ").arg(line.name);
    // With no range exceeded, the sentence says only that the diagram stays within the line,
    // naming G for damage and n for people.
    if (!v.exceeded())
        return head + (damage ? QStringLiteral("F/G диаграмма не выходит за линию критерия.")
                              : QStringLiteral("F/n диаграмма не выходит за линию критерия."));
    const QString var = damage ? QStringLiteral("G") : QStringLiteral("n");
    QStringList parts;
    for (const ExceedanceRange& r : v.ranges)
        parts << QStringLiteral("от %1 до %2").arg(ValueText(r.from, damage), ValueText(r.to, damage));
    return head + QStringLiteral("превышение при %1 %2, наибольшее — в %3 раза при %1 = %4.")
                      .arg(var, parts.join(QStringLiteral(", ")), TwoSignificant(v.largestRatio),
                           ValueText(v.largestAt, damage));
}

QString IndividualLimitText(double individualRisk, const IndividualLimit& limit)
{
    const QString value = FormatRiskValue(limit.value);
    // A risk equal to the limit counts as not exceeding it.
    if (individualRisk <= limit.value)
        return QStringLiteral("не превышает допустимого значения %1 1/год (%2)").arg(value, limit.source);
    return QStringLiteral("превышает допустимое значение %1 1/год (%2) в %3 раза")
        .arg(value, limit.source, TwoSignificant(individualRisk / limit.value));
}

} // namespace zarnel
