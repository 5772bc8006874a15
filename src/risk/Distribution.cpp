/*
 * Turns a kind's indicator rows into its distribution, its charts and its result table. Accumulate
 * reads the rows largest value first and builds r.dist as alternating data and corner rows; the
 * step curve, the polygon of exact frequencies and their range follow from these rows. PlanCharts
 * then lays out the chart calls for both charts and sums riskSum, which SetIndicatorTexts formats,
 * so PlanCharts must run first. FillResultTable walks the same data rows from the smallest value
 * up and asks the reader for the scenarios at exactly and at least each value.
 */
#include "risk/Distribution.h"

#include "core/Formats.h"

namespace zarnel {

void Accumulate(KindResult& r, const QVector<IndicatorRow>& descending)
{
    const bool damage = KindInfoOf(r.kind).isDamage;
    QVector<DistRow>& rows = r.dist;
    rows.clear();
    // At most one data row and one corner row are needed per indicator row.
    rows.reserve(2 * descending.size());
    r.minExact = 0;
    r.maxExact = 0;
    for (const IndicatorRow& row : descending) {
        const double v = row.number;
        const double f = row.scenario.risk;
        // The first row holds value v with f as both its at-least and its exact frequency; damage
        // seeds the exact range from this f, while people leave it at 0.
        if (rows.isEmpty()) {
            rows.append({v, f, f});
            if (damage) {
                r.minExact = f;
                r.maxExact = f;
            }
        } else if (v == rows.last().value) {
            rows.last().atLeast += f;
            rows.last().exactly += f;
        } else {
            // A smaller value: first the corner of the step at the previous height, then the data point.
            const double previous = rows.last().atLeast;
            rows.append({v, previous, previous});
            // Example: descending 5 (0,01), 5 (0,02), 2 (0,1) gives {5, 0,03, 0,03}, then the
            // corner {2, 0,03, 0,03} and the data row {2, 0,13, 0,1}; the last row's at-least
            // frequency is the sum of all frequencies.
            rows.append({v, previous + f, f});
        }
    }

    // K is 0 when there are no rows, and otherwise odd: one data row plus two rows for each
    // further distinct value.
    const int k = int(rows.size());
    r.stepCurve.resize(k);
    for (int i = 0; i < k; ++i)
        r.stepCurve[i] = QPointF(rows[i].value, rows[i].atLeast);

    // The data rows are the odd rows 1, 3, ..., K; the polygon takes them from the smallest value upwards.
    r.polygonCurve.resize((k + 1) / 2);
    for (int i = 1; i <= k; i += 2) {
        // The values i = 1, 3, ... read indices K-1, K-3, ..., 0; in the example the polygon gets
        // (2; 0,1) and then (5; 0,03).
        const DistRow& d = rows[k - i];
        // A minExact of 0 is taken as not yet set, so the next data row replaces it.
        if (r.minExact == 0 || r.minExact > d.exactly)
            r.minExact = d.exactly;
        if (r.maxExact < d.exactly)
            r.maxExact = d.exactly;
        r.polygonCurve[(i - 1) / 2] = QPointF(d.value, d.exactly);
    }
}

namespace {

// Lower X bound of a damage chart: decades below 1, a tenth less above.
double DamageMinX(double g, bool polygon)
{
    if (g < 0.001)
        return 0.0001;
    if (g < 0.01)
        return 0.001;
    if (g < 0.1)
        return 0.01;
    if (g < 1)
        return 0.1;
    // From 1 on, the step chart starts a tenth below the value (20 gives 18) while the polygon
    // starts at the value itself; below 1, 0,05 gives 0,01.
    return polygon ? g : g - g / 10;
}

double PeopleMinX(double n)
{
    // For 1 person the axis starts at 0,1 instead of 0; otherwise it starts one below, so 3 gives
    // 2.
    return n == 1 ? 0.1 : n - 1;
}

ChartCall Curve(const QVector<QPointF>& points)
{
    ChartCall c;
    c.op = ChartCall::PlotCurve;
    c.curve = points;
    return c;
}

void AppendAxes(ChartPlan& plan, const AxisBounds& b)
{
    plan.append(MakeChartCall(ChartCall::SetMinX, b.minX));
    plan.append(MakeChartCall(ChartCall::SetMaxX, b.maxX));
    // Both axes get the same tick setting, and a ProcessEvents call closes the axis block.
    plan.append(MakeChartCall(ChartCall::SetTickFreqX, 0, 0, 10));
    plan.append(MakeChartCall(ChartCall::SetMinY, b.minY));
    plan.append(MakeChartCall(ChartCall::SetMaxY, b.maxY));
    plan.append(MakeChartCall(ChartCall::SetTickFreqY, 0, 0, 10));
    plan.append(MakeChartCall(ChartCall::ProcessEvents));
}

} // namespace

void PlanCharts(KindResult& r)
{
    const bool damage = KindInfoOf(r.kind).isDamage;
    const QVector<DistRow>& rows = r.dist;
    const int k = int(rows.size());
    // With no rows nothing is planned, and the earlier plans, bounds and riskSum stay as they
    // were.
    if (k == 0)
        return;
    const DistRow& top = rows.first();   // largest value, smallest at-least frequency
    const DistRow& bottom = rows.last(); // smallest value, total frequency
    const double largest = top.value;
    const double smallest = bottom.value;

    // Step chart.
    AxisBounds& s = r.stepAxes;
    s.minX = damage ? DamageMinX(smallest, false) : PeopleMinX(smallest);
    // X runs a tenth past the largest damage, or one person past the largest count.
    s.maxX = damage ? largest + largest / 10 : largest + 1;
    // Y bounds lie a tenth beyond the extreme at-least frequencies: 0,03 and 0,13 give 0,027 and
    // 0,143.
    s.minY = top.atLeast - top.atLeast / 10;
    s.maxY = bottom.atLeast + bottom.atLeast / 10;

    ChartPlan& step = r.stepPlan;
    step.clear();
    step.reserve(2 * k + 12);
    step.append(MakeChartCall(ChartCall::ClearChart));
    AppendAxes(step, s);
    // Drawing starts at the smallest value, at the total frequency.
    step.append(MakeChartCall(ChartCall::MoveTo, bottom.value, bottom.atLeast));
    for (int i = 1; i <= k; ++i) {
        const DistRow& d = rows[k - i];
        // Odd i lands on data rows, where a LineTo draws from the current position and a bullet
        // marks the point. Even i lands on corner rows and only moves there, so each LineTo draws
        // the horizontal tread from a corner to the next larger value.
        if (i % 2 == 1) {
            step.append(MakeChartCall(ChartCall::LineTo, d.value, d.atLeast, 3, 0));
            step.append(MakeChartCall(ChartCall::DrawBullet, d.value, d.atLeast, 11, 255));
        }
        if (i > 1)
            step.append(MakeChartCall(ChartCall::MoveTo, d.value, d.atLeast));
    }
    // Damage shows the data range in its X boxes rather than the chart's bounds.
    r.stepBoxes =
        damage ? AxisTexts{Format000(smallest), Format000(largest), FormatRiskValue(s.minY), FormatRiskValue(s.maxY)}
               : AxisTexts{PlainNumber(s.minX), PlainNumber(s.maxX), FormatRiskValue(s.minY), FormatRiskValue(s.maxY)};
    // The full step curve, verticals included, is plotted over the treads and bullets.
    step.append(Curve(r.stepCurve));
    step.append(MakeChartCall(ChartCall::Redraw));
    step.append(MakeChartCall(ChartCall::ProcessEvents));

    // Polygon.
    AxisBounds& p = r.polygonAxes;
    p.minX = damage ? DamageMinX(smallest, true) : PeopleMinX(smallest);
    // Polygon bounds use the exact frequencies rather than the at-least ones, and damage X ends
    // only a thousandth past the largest value.
    p.maxX = damage ? largest + largest * 0.001 : largest + 1;
    p.minY = r.minExact - r.minExact / 10;
    p.maxY = r.maxExact + r.maxExact / 10;

    ChartPlan& poly = r.polygonPlan;
    poly.clear();
    poly.reserve(r.polygonCurve.size() + 14);
    poly.append(MakeChartCall(ChartCall::ClearChart));
    // Only the fatalities polygon gets this flag.
    if (r.kind == KindFatalities)
        poly.append(MakeChartCall(ChartCall::SetPolygonFlag, 0, 0, 1));
    AppendAxes(poly, p);
    // A single point is shown by its bullet alone, without a curve call.
    if (r.polygonCurve.size() != 1)
        poly.append(Curve(r.polygonCurve));
    r.riskSum = 0;
    for (const QPointF& pt : r.polygonCurve) {
        poly.append(MakeChartCall(ChartCall::DrawBullet, pt.x(), pt.y(), 11, 0));
        // riskSum is the sum of value times exact frequency over the data points; in the example 2
        // × 0,1 + 5 × 0,03 = 0,35. SetIndicatorTexts and JudgeCriteria read it from here.
        r.riskSum = pt.y() * pt.x() + r.riskSum;
    }
    r.polygonBoxes = {PlainNumber(p.minX), PlainNumber(p.maxX), FormatRiskValue(p.minY), FormatRiskValue(p.maxY)};
    poly.append(MakeChartCall(ChartCall::Redraw));
    poly.append(MakeChartCall(ChartCall::ProcessEvents));
}

void SetIndicatorTexts(KindResult& r, double peopleValue)
{
    r.collectiveText = FormatRiskValue(r.riskSum);
    // Damage has no individual risk; for people it is riskSum per person, or a fixed text when the
    // population is 0.
    if (KindInfoOf(r.kind).isDamage)
        r.individualText.clear();
    else
        r.individualText = peopleValue != 0 ? FormatRiskValue(r.riskSum / peopleValue) : QStringLiteral("не расчитан");
}

namespace {

// Holds a kind's column widths, header row height and header texts for the result table.
struct TableLayout {
    std::array<int, ResultTable::Columns> widths;
    int headerHeight;
    std::array<QString, ResultTable::Columns> headers;
};

TableLayout LayoutOf(int kind)
{
    const std::array<int, 5> people{1350, 3600, 2700, 3600, 2700};
    // Damage, and any kind not listed, gets the damage layout with narrower scenario columns;
    // sanitary losses get a taller header row.
    switch (kind) {
    case KindFatalities:
        return {people,
                700,
                {QStringLiteral("Число погибших, n человек"),
                 QStringLiteral("Аварийные сценарии со смертельными поражениями равными n человек"),
                 QStringLiteral("Частота событий (число случаев/год), в которых погибло ровно n человек"),
                 QStringLiteral("Аварийные сценарии со смертельными поражениями не менее n человек"),
                 QStringLiteral("Частота событий (число случаев/год), в которых погибло не менее n человек")}};
    case KindSevere:
        return {
            people,
            700,
            {QStringLiteral("Число тяжело пораженных, n человек"),
             QStringLiteral("Аварийные сценарии с тяжелыми поражениями равными n человек"),
             QStringLiteral("Частота событий (число случаев/год), в которых тяжело пораженных ровно n человек"),
             QStringLiteral("Аварийные сценарии с тяжелыми поражениями не менее n человек"),
             QStringLiteral("Частота событий (число случаев/год), в которых тяжело пораженных не менее n человек")}};
    case KindLight:
        return {people,
                700,
                {QStringLiteral("Число легко пораженных, n человек"),
                 QStringLiteral("Аварийные сценарии с легкими поражениями равными n человек"),
                 QStringLiteral("Частота событий (число случаев/год), в которых легко пораженных ровно n человек"),
                 QStringLiteral("Аварийные сценарии с легкими поражениями не менее n человек"),
                 QStringLiteral("Частота событий (число случаев/год), в которых легко пораженных не менее n человек")}};
    case KindSanitary:
        return {
            people,
            1100,
            {QStringLiteral("Число санитарных потерь, n человек"),
             QStringLiteral("Аварийные сценарии с санитарными потерями равными n человек"),
             QStringLiteral("Частота событий (число случаев/год), в которых санитарные потери ровно n человек"),
             QStringLiteral("Аварийные сценарии с санитарными потерями не менее n человек"),
             QStringLiteral("Частота событий (число случаев/год), в которых санитарные потери не менее n человек")}};
    default:
        return {{1350, 3300, 2700, 3300, 2700},
                700,
                {QStringLiteral("Размер ущерба, g млн.руб"),
                 QStringLiteral("Аварийные сценарии с объемом ущерба равным g млн.руб"),
                 QStringLiteral("Частота событий (число случаев/год), в которых ущерб равен g млн.руб"),
                 QStringLiteral("Аварийные сценарии с объемом ущерба не менее g млн.руб"),
                 QStringLiteral("Частота событий (число случаев/год), в которых ущерб не менее g млн.руб")}};
    }
}

} // namespace

void FillResultTable(KindResult& r, KindReader& reader, qsizetype indicatorRows)
{
    const bool damage = KindInfoOf(r.kind).isDamage;
    const TableLayout layout = LayoutOf(r.kind);
    ResultTable& t = r.table;
    t = ResultTable();
    t.columnWidths = layout.widths;
    t.headerHeight = layout.headerHeight;
    t.setHeader(layout.headers);
    // A row per scenario, and a total row for each value shared by several.
    t.reserveRows(1 + indicatorRows + r.distinctCount());

    // The cells use the default locale's number format.
    const QLocale locale;
    const int k = r.rowCount();
    int row = 1;
    // Data rows go from the smallest value up, as in the polygon; row 1 is filled without
    // appending, and each later value appends its first row.
    for (int i = 1; i <= k; i += 2) {
        const DistRow& d = r.dist[k - i];
        if (row > 1)
            t.appendRow();
        // The same value text is repeated on every row of the value.
        const QString valueText = damage ? Format000(d.value, locale) : PlainNumber(d.value, locale);
        t.setText(row, 0, valueText);
        // Both statements get the value with a dot; damage with four decimals.
        const QString queryText = SqlNumberText(damage ? Format0000(d.value, locale) : valueText);
        const NameList atLeast = reader.atLeast(queryText);

        QString exactNames;
        int count = 0;
        // The first scenario of a value goes on the current row; each further one gets a new row
        // repeating the value.
        for (const ScenarioRow& s : reader.exactly(queryText)) {
            if (!exactNames.isEmpty())
                exactNames += QStringLiteral(", ");
            exactNames += s.name;
            if (++count > 1) {
                row = t.appendRow();
                t.setText(row, 0, valueText);
            }
            t.setText(row, 1, s.name);
            t.setText(row, 2, FormatRiskValue(s.risk, locale));
        }
        // When several scenarios share the value, an Итого row lists their names and the summed
        // exact frequency; for 2 with C1 and C2 the rows read 2|C1, 2|C2, Итого|C1, C2.
        if (count > 1) {
            row = t.appendRow();
            t.setText(row, 0, QStringLiteral("Итого"));
            t.setText(row, 1, exactNames);
            t.fitRowHeight(row, exactNames.size());
            t.setText(row, 2, FormatRiskValue(d.exactly, locale));
        }
        // The at-least names and frequency go on the last row of the value's group, which is the
        // Итого row when there is one, showing the reader's list from its offset on.
        t.setSharedTail(row, 3, atLeast.text, atLeast.offset);
        t.fitRowHeight(row, atLeast.length());
        t.setText(row, 4, FormatRiskValue(d.atLeast, locale));
        // Moves past the group so the next value appends a fresh row.
        ++row;
    }
}

} // namespace zarnel
