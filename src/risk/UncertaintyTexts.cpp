/*
 * Turns a computed UncertaintyResult into what the results display. ShownBand yields a kind's band
 * only when it has something to show, and BandStepCurve reshapes that band's ascending points into
 * a descending step curve. The text functions append exceedance probabilities to verdict and limit
 * texts, build band table rows and captions, and word the method and risk-interval sentences.
 * Callers pass ShownBand's pointer to VerdictSentences and LimitText; a null pointer leaves the
 * texts exactly as KindResult holds them.
 */
#include "risk/UncertaintyTexts.h"

#include "core/Formats.h"
#include "risk/Build.h"

#include <QLocale>
#include <cmath>

namespace zarnel {

const KindBand* ShownBand(const std::optional<UncertaintyResult>& uncertainty, int kind)
{
    // Null for no result or a kind outside 0..KindCount-1; below, also for a band that is not
    // computed, not uncertain or has no points.
    if (!uncertainty || kind < 0 || kind >= KindCount)
        return nullptr;
    const KindBand& band = uncertainty->kinds[size_t(kind)];
    return band.computed && band.uncertain && !band.points.isEmpty() ? &band : nullptr;
}

QVector<QPointF> BandStepCurve(const QVector<BandPoint>& ascending, double BandPoint::*figure)
{
    QVector<QPointF> curve;
    curve.reserve(2 * ascending.size());
    // Walks from the largest value down. Values 1, 2, 3 with figures 0.3, 0.2, 0.1 give (3,0.1),
    // (2,0.1), (2,0.2), (1,0.2), (1,0.3). The corner copies the previous height, and an empty
    // input gives an empty curve.
    for (qsizetype i = ascending.size() - 1; i >= 0; --i) {
        const BandPoint& p = ascending[i];
        if (!curve.isEmpty())
            curve.append(QPointF(p.value, curve.last().y()));
        curve.append(QPointF(p.value, p.*figure));
    }
    return curve;
}

QString ExceedanceText(double share)
{
    const double percent = share * 100;
    QString text;
    // Keeps a small nonzero share from rounding to 0 % and a near-certain one from rounding to 100
    // %. For example, 0.003 gives "менее 1 %", 0.996 gives "более 99 %", 0 gives "0 %" and 0.234
    // gives "23 %".
    if (percent > 0 && percent < 0.5)
        text = QStringLiteral("менее 1 %");
    else if (percent < 100 && percent >= 99.5)
        text = QStringLiteral("более 99 %");
    else
        text = QStringLiteral("%1 %").arg(std::lround(percent));
    return QStringLiteral("вероятность превышения — ") + text;
}

QStringList VerdictSentences(const KindResult& r, const KindBand* band)
{
    QStringList sentences;
    for (qsizetype c = 0; c < r.criteria.size(); ++c) {
        QString s = r.criteria[c].sentence;
        // Only criteria whose index has an exceedance entry get the probability.
        if (band && c < band->criterionExceedance.size()) {
            const QString share = ExceedanceText(band->criterionExceedance[c]);
            // The first letter is raised so the probability reads as its own sentence after the
            // verdict.
            s += QLatin1Char(' ') + share.left(1).toUpper() + share.mid(1) + QLatin1Char('.');
        }
        sentences << s;
    }
    return sentences;
}

QString LimitText(const KindResult& r, const KindBand* band)
{
    // Unchanged when there is no limit text, no band, or the band has no limit exceedance.
    if (r.limitText.isEmpty() || !band || !band->limitExceedance)
        return r.limitText;
    return r.limitText + QStringLiteral("; ") + ExceedanceText(*band->limitExceedance);
}

QString UncertaintyMethodSentence(const UncertaintySettings& settings)
{
    return QStringLiteral("Полосы неопределенности рассчитаны по логнормальному распределению частоты каждого "
                          "сценария (медиана — заданная частота, фактор ошибки — отношение 95-го процентиля к "
                          "медиане): средние частоты — точно, процентили 5, 50 и 95 % — по выборке латинского "
                          "гиперкуба объемом %1 с начальным числом %2.")
        .arg(settings.samples)
        .arg(settings.seed);
}

QVector<std::array<QString, BandColumns>> BandTableTexts(const KindResult& r, const KindBand& band)
{
    const bool damage = KindInfoOf(r.kind).isDamage;
    const QLocale locale;
    QVector<std::array<QString, BandColumns>> rows;
    rows.reserve(band.points.size() + 1);
    // The header's first cell repeats the result table's top-left text, or stays empty when that
    // table has no rows; the table has one row per point plus this header.
    rows.append({r.table.rowCount() > 0 ? r.table.text(0, 0) : QString(), QStringLiteral("F средняя"),
                 QStringLiteral("F 5 %"), QStringLiteral("F 50 %"), QStringLiteral("F 95 %")});
    for (const BandPoint& p : band.points)
        rows.append({damage ? Format000(p.value, locale) : PlainNumber(p.value, locale),
                     FormatRiskValue(p.mean, locale), FormatRiskValue(p.p5, locale), FormatRiskValue(p.p50, locale),
                     FormatRiskValue(p.p95, locale)});
    return rows;
}

QString BandTableCaption(int kind)
{
    QString of;
    switch (kind) {
    case KindFatalities:
        of = QStringLiteral("гибели не менее n человек");
        break;
    case KindSevere:
        of = QStringLiteral("тяжелого поражения не менее n человек");
        break;
    case KindLight:
        of = QStringLiteral("легкого поражения не менее n человек");
        break;
    case KindSanitary:
        of = QStringLiteral("санитарных потерь не менее n человек");
        break;
    // Every kind other than the four people kinds gets the damage wording.
    default:
        of = QStringLiteral("ущерба не менее G млн.руб.");
        break;
    }
    return QStringLiteral("Неопределенность частоты событий %1 в течение года: средняя частота и 90 % интервал "
                          "(процентили 5, 50 и 95 %)")
        .arg(of);
}

QString RiskIntervalSentence(int kind, const RiskInterval& risk)
{
    QString what = QStringLiteral("Коллективный риск ");
    switch (kind) {
    case KindFatalities:
        what += QStringLiteral("гибели");
        break;
    case KindSevere:
        what += QStringLiteral("тяжелых поражений");
        break;
    case KindLight:
        what += QStringLiteral("легких поражений");
        break;
    case KindSanitary:
        what += QStringLiteral("санитарных потерь");
        break;
    default:
        what = QStringLiteral("Среднеожидаемый ущерб");
        break;
    }
    const QString unit = KindInfoOf(kind).isDamage ? QStringLiteral("млн.руб/год") : QStringLiteral("чел./год");
    // One multi-argument arg fills %1..%5 in a single pass, so %5 serves both units and a
    // formatted number is never substituted again.
    return QStringLiteral("%1: среднее %2 %5, 90 % интервал (5–95 %) от %3 до %4 %5.")
        .arg(what, FormatRiskValue(risk.mean), FormatRiskValue(risk.p5), FormatRiskValue(risk.p95), unit);
}

} // namespace zarnel
