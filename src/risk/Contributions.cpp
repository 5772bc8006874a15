/*
 * Ranks the scenarios by their share of a kind's collective risk or expected damage, and renders
 * that ranking as table text. ScenarioContributions computes each row's contribution, the totals,
 * the order and the shares. ContributionText then reads one cell of the grid, with the header row
 * first and the totals row last, and ContributionTexts collects every cell.
 */
#include "risk/Contributions.h"

#include "core/Formats.h"
#include "risk/KindReader.h"
#include "risk/Kinds.h"

#include <QLocale>
#include <algorithm>

namespace zarnel {

ContributionTable ScenarioContributions(const QVector<IndicatorRow>& rows)
{
    ContributionTable t;
    t.rows.reserve(rows.size());
    for (const IndicatorRow& r : rows) {
        // The contribution is the value times the scenario's frequency: a value of 2 at 1e-4 per
        // year gives 2e-4.
        const double contribution = r.number * r.scenario.risk;
        // The scenario's name becomes the row's classification number; share stays 0 until the
        // total is known.
        t.rows.append({r.scenario.name, r.scenario.title, r.number, r.scenario.risk, contribution, 0});
        t.total += contribution;
        t.totalFrequency += r.scenario.risk;
    }
    // The keys are sorted beside the rows' positions, not the rows: moving thousands of rows with their texts,
    // and reaching into them for every comparison, costs more than the sort itself.
    struct Key {
        double contribution;
        double value;
        int row;
    };
    QVector<Key> keys;
    keys.reserve(t.rows.size());
    for (int i = 0; i < t.rows.size(); ++i)
        keys.append({t.rows[i].contribution, t.rows[i].value, i});
    // Larger contribution comes first, then larger value, then classification number in
    // case-insensitive order. The sort is stable, so full ties keep the input order.
    std::stable_sort(keys.begin(), keys.end(), [&rows = t.rows](const Key& a, const Key& b) {
        if (a.contribution != b.contribution)
            return a.contribution > b.contribution;
        if (a.value != b.value)
            return a.value > b.value;
        return rows[a.row].number.compare(rows[b.row].number, Qt::CaseInsensitive) < 0;
    });
    QVector<ContributionRow> sorted;
    sorted.reserve(keys.size());
    // Each row is moved once into its sorted place, and the old vector is then replaced.
    for (const Key& k : keys)
        sorted.append(std::move(t.rows[k.row]));
    t.rows = std::move(sorted);
    // With a total of 0, every share stays 0 and is shown empty. Contributions of 3e-4 and 2e-4
    // give 60 and 40 per cent, in that order.
    if (t.total > 0)
        for (ContributionRow& r : t.rows)
            r.share = r.contribution / t.total * 100;
    return t;
}

namespace {

QString Frequency(double x)
{
    // A zero shows as a plain 0 rather than going through FormatRiskValue.
    return x == 0 ? QStringLiteral("0") : FormatRiskValue(x);
}

QString Share(double percent, bool shared)
{
    return shared ? QLocale().toString(percent, 'f', 1) : QString();
}

struct KindTexts {
    const char* caption;
    const char* value;
    const char* contribution;
};

KindTexts TextsOf(int kind)
{
    switch (kind) {
    case KindFatalities:
        return {"Вклад сценариев в коллективный риск гибели людей", "Число погибших, n человек", "Вклад, чел./год"};
    case KindSevere:
        return {"Вклад сценариев в коллективный риск тяжелого поражения людей", "Число тяжело пораженных, n человек",
                "Вклад, чел./год"};
    case KindLight:
        return {"Вклад сценариев в коллективный риск легкого поражения людей", "Число легко пораженных, n человек",
                "Вклад, чел./год"};
    case KindSanitary:
        return {"Вклад сценариев в коллективный риск санитарных потерь", "Число санитарных потерь, n человек",
                "Вклад, чел./год"};
    // The default serves the damage kind and any other code.
    default:
        return {"Вклад сценариев в среднеожидаемый ущерб", "Размер ущерба, g млн.руб", "Вклад, млн.руб./год"};
    }
}

} // namespace

QString ContributionCaption(int kind)
{
    return QString::fromUtf8(TextsOf(kind).caption);
}

QString ContributionText(const ContributionTable& t, int kind, int row, int column)
{
    // Row 0 is the header, the last row holds the totals, and the rows between are t.rows[row -
    // 1]. Any cell outside the grid comes back empty.
    const int last = ContributionTextRows(t) - 1;
    if (row < 0 || row > last || column < 0 || column >= ContributionColumns)
        return {};
    const bool shared = t.total > 0;
    if (row == 0) {
        const KindTexts texts = TextsOf(kind);
        switch (column) {
        case 0:
            return QStringLiteral("Классификационный номер");
        case 1:
            return QStringLiteral("Наименование");
        case 2:
            return QString::fromUtf8(texts.value);
        case 3:
            return QStringLiteral("Частота сценария, 1/год");
        case 4:
            return QString::fromUtf8(texts.contribution);
        default:
            return QStringLiteral("Доля, %");
        }
    }
    // The totals row shows 100 per cent whenever shares are shown; its name and value columns stay
    // empty.
    if (row == last) {
        switch (column) {
        case 0:
            return QStringLiteral("Итого");
        case 3:
            return Frequency(t.totalFrequency);
        case 4:
            return Frequency(t.total);
        case 5:
            return Share(100, shared);
        default:
            return {};
        }
    }
    const ContributionRow& r = t.rows[row - 1];
    switch (column) {
    case 0:
        return r.number;
    case 1:
        return r.title;
    case 2:
        // Damage values go through Format000, head counts through PlainNumber.
        return KindInfoOf(kind).isDamage ? Format000(r.value) : PlainNumber(r.value);
    case 3:
        return Frequency(r.frequency);
    case 4:
        return Frequency(r.contribution);
    default:
        return Share(r.share, shared);
    }
}

QVector<std::array<QString, ContributionColumns>> ContributionTexts(const ContributionTable& t, int kind)
{
    const int rows = ContributionTextRows(t);
    QVector<std::array<QString, ContributionColumns>> out(rows);
    // Every cell comes from ContributionText, so the grid matches it cell for cell.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ContributionColumns; ++c)
            out[r][size_t(c)] = ContributionText(t, kind, r, c);
    return out;
}

} // namespace zarnel
