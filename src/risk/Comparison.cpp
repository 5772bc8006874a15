/*
 * Builds the comparison of several variants for one kind. Each object's kind is built with the
 * people stored with it and its risk numbers are kept; when bands are asked for, uncertainty jobs
 * are collected and run together. SetBounds then derives common axis bounds from a two-row
 * distribution that spans every curve, and the first object's criterion lines are added.
 * ComparisonTexts turns the finished Comparison into the table's strings.
 */
#include "risk/Comparison.h"

#include "core/ErrorFactorStore.h"
#include "core/Formats.h"
#include "core/ObjectStore.h"
#include "risk/Criteria.h"
#include "risk/Distribution.h"

#include <QLocale>
#include <algorithm>
#include <memory>
#include <utility>

namespace zarnel {

bool Comparison::anyHasKind() const
{
    return std::any_of(objects.cbegin(), objects.cend(), [](const ComparedObject& o) { return o.hasKind; });
}

unsigned ComparisonColour(int index)
{
    // One colour per allowed variant; index 6 wraps round to the first.
    static constexpr std::array<unsigned, MaxCompared> palette{0x0000C0, 0xE00000, 0x008000,
                                                               0xFF8000, 0x9000B0, 0x00A0A0};
    return palette[size_t(index) % palette.size()];
}

namespace {

// A distribution of two rows, the largest value at the smallest frequency over all curves and the smallest
// value at the largest: the results chart's bounds of it hold every curve.
void SetBounds(Comparison& cmp)
{
    KindResult all;
    all.kind = cmp.kind;
    DistRow top{0, 0, 0};
    DistRow bottom{0, 0, 0};
    bool first = true;
    for (const ComparedObject& o : cmp.objects) {
        if (!o.hasKind)
            continue;
        const QPointF& largest = o.curve.first();
        const QPointF& smallest = o.curve.last();
        // Each curve runs largest value first. For curves (100, 1e-6)…(1, 1e-3) and (50, 1e-7)…(2,
        // 1e-2) this gives top (100, 1e-7) and bottom (1, 1e-2).
        if (first || largest.x() > top.value)
            top.value = largest.x();
        if (first || largest.y() < top.atLeast)
            top.atLeast = largest.y();
        if (first || smallest.x() < bottom.value)
            bottom.value = smallest.x();
        if (first || smallest.y() > bottom.atLeast)
            bottom.atLeast = smallest.y();
        first = false;
    }
    // When no object has the kind, axes, boxes and plan keep their defaults.
    if (first)
        return;
    top.exactly = top.atLeast;
    bottom.exactly = bottom.atLeast;
    all.dist = {top, bottom};
    all.stepCurve = {QPointF(top.value, top.atLeast), QPointF(bottom.value, bottom.atLeast)};
    all.polygonCurve = {QPointF(bottom.value, bottom.exactly), QPointF(top.value, top.exactly)};
    // PlanCharts applies the results chart's bound rules; only its step chart's axes and boxes are
    // kept.
    PlanCharts(all);
    cmp.axes = all.stepAxes;
    cmp.boxes = all.stepBoxes;
    const AxisBounds& b = cmp.axes;
    cmp.plan = {MakeChartCall(ChartCall::ClearChart),          MakeChartCall(ChartCall::SetMinX, b.minX),
                MakeChartCall(ChartCall::SetMaxX, b.maxX),     MakeChartCall(ChartCall::SetTickFreqX, 0, 0, 10),
                MakeChartCall(ChartCall::SetMinY, b.minY),     MakeChartCall(ChartCall::SetMaxY, b.maxY),
                MakeChartCall(ChartCall::SetTickFreqY, 0, 0, 10), MakeChartCall(ChartCall::Redraw)};
}

} // namespace

Comparison BuildComparison(Connection& c, const QVector<qint16>& objectIds, int kind,
                           const std::optional<UncertaintySettings>& bands, const UncertaintyJobsRunner& runner)
{
    Comparison cmp;
    cmp.kind = kind;
    cmp.bandSettings = bands;
    const bool damage = KindInfoOf(kind).isDamage;
    const QVector<StoredObject> stored = ListObjects(c);
    double largest = 0;
    // Per variant with an error factor above 1: its index and its kind as a build of its own.
    std::vector<std::pair<qsizetype, std::unique_ptr<BuildResult>>> banded;
    QVector<UncertaintyJob> jobs;
    for (qint16 id : objectIds) {
        ComparedObject o;
        o.id = id;
        o.colour = ComparisonColour(int(cmp.objects.size()));
        const auto it = std::find_if(stored.cbegin(), stored.cend(), [id](const StoredObject& s) { return s.id == id; });
        // An id that is not among the stored objects gets an empty name and 0 people, and
        // therefore no individual risk.
        const double people = it != stored.cend() ? it->people : 0;
        if (it != stored.cend())
            o.name = it->name;
        const KindResult r = BuildKind(c, id, kind, people);
        o.hasKind = r.ran;
        if (r.ran) {
            o.curve = r.stepCurve;
            o.collective = r.riskSum;
            if (!damage && people != 0)
                o.individual = r.riskSum / people;
            o.largestValue = r.dist.first().value;
            o.largestFrequency = r.dist.first().atLeast;
            // Row 1 holds the largest value. The variable largest starts at 0, ends as the
            // greatest value over all variants, and sets how far the criterion curves reach.
            largest = std::max(largest, o.largestValue);
            if (bands)
                if (QHash<QString, double> factors = ReadErrorFactors(c, id); !factors.isEmpty()) {
                    // The one-kind build stays owned by banded while its job keeps a raw pointer;
                    // the unique_ptr keeps that address fixed as the vector grows. The saved index
                    // is the one o takes when it is appended below.
                    auto one = std::make_unique<BuildResult>();
                    one->kinds[size_t(kind)] = r;
                    one->peopleValue = people;
                    jobs.append({one.get(), std::move(factors)});
                    banded.emplace_back(cmp.objects.size(), std::move(one));
                }
        }
        cmp.objects.append(o);
    }
    if (!jobs.isEmpty()) {
        const std::optional<QVector<std::optional<UncertaintyResult>>> computed =
            runner ? runner(jobs, *bands) : ComputeUncertainties(jobs, *bands);
        // An empty result means the runner stopped, and then no variant gets a band. Results come
        // in job order, which is also banded's order because both grow together. Only a result
        // marked uncertain for this kind becomes a band.
        if (computed)
            for (size_t j = 0; j < banded.size(); ++j)
                if (const std::optional<UncertaintyResult>& u = (*computed)[qsizetype(j)];
                    u && u->kinds[size_t(kind)].uncertain)
                    cmp.objects[banded[j].first].band = u->kinds[size_t(kind)];
    }

    // The first object is the base and gets no change itself. A base of 2e-3 and a variant of 3e-3
    // give +50 per cent.
    const ComparedObject& base = cmp.objects.first();
    for (qsizetype i = 1; i < cmp.objects.size(); ++i) {
        ComparedObject& o = cmp.objects[i];
        if (base.hasKind && o.hasKind && base.collective != 0)
            o.change = (o.collective - base.collective) / base.collective * 100;
    }
    SetBounds(cmp);

    if (cmp.anyHasKind() && !objectIds.isEmpty()) {
        // Only the first object's choice counts. A name with no stored line, or a line that does
        // not apply to the kind, is skipped.
        for (const QString& name : ChosenCriteria(c, objectIds.first())) {
            const std::optional<CriterionLine> line = FindCriterion(c, name);
            if (line && line->appliesTo(kind))
                cmp.lines.append({*line, CriterionCurve(*line, largest)});
        }
    }
    return cmp;
}

namespace {

QString Change(double percent)
{
    // The sign follows the unrounded value, so -0.04 prints as a minus before a one-decimal zero;
    // exactly 0 gets no sign.
    const QString s = QLocale().toString(std::abs(percent), 'f', 1);
    return percent > 0 ? QStringLiteral("+") + s : percent < 0 ? QStringLiteral("-") + s : s;
}

} // namespace

QVector<std::array<QString, ComparisonColumns>> ComparisonTexts(const Comparison& cmp)
{
    const bool damage = KindInfoOf(cmp.kind).isDamage;
    QVector<std::array<QString, ComparisonColumns>> out;
    // Damage has no individual risk, so its third heading is empty.
    if (damage)
        out.append({QStringLiteral("Объект"), QStringLiteral("Среднеожидаемый ущерб, млн.руб./год"), QString(),
                    QStringLiteral("Наибольший ущерб G, млн.руб"),
                    QStringLiteral("Частота ущерба не менее наибольшего G, 1/год"),
                    QStringLiteral("Изменение ущерба относительно первого объекта, %")});
    else
        out.append({QStringLiteral("Объект"), QStringLiteral("Коллективный риск, чел./год"),
                    QStringLiteral("Индивидуальный риск, 1/год"), QStringLiteral("Наибольшее n, человек"),
                    QStringLiteral("Частота событий с не менее чем наибольшим n, 1/год"),
                    QStringLiteral("Изменение коллективного риска относительно первого объекта, %")});
    for (const ComparedObject& o : cmp.objects) {
        if (!o.hasKind) {
            out.append({o.name, QStringLiteral("нет данных"), QString(), QString(), QString(), QString()});
            continue;
        }
        // The individual risk is missing when the object's people count was 0, and then it reads
        // "не расчитан".
        const QString individual =
            damage ? QString() : o.individual ? FormatRiskValue(*o.individual) : QStringLiteral("не расчитан");
        out.append({o.name, FormatRiskValue(o.collective), individual,
                    damage ? Format000(o.largestValue) : PlainNumber(o.largestValue),
                    FormatRiskValue(o.largestFrequency), o.change ? Change(*o.change) : QString()});
    }
    return out;
}

} // namespace zarnel
