#pragma once
// The uncertainty bands as the results show them: the band's curves in the shape of the step curve, the texts of
// the band table, the probabilities after the verdicts and the sentence that tells how the bands were made.

#include "risk/Uncertainty.h"

#include <QPointF>
#include <QStringList>
#include <array>

namespace zarnel {

struct KindResult;

// The band of the kind when it is to be shown: computed and uncertain (some scenario's error factor above 1).
const KindBand* ShownBand(const std::optional<UncertaintyResult>& uncertainty, int kind);

// One figure of the band (&BandPoint::p5, ::mean, ...) as a step curve in the order of KindResult::stepCurve:
// largest value first, before each smaller value the corner of the step at the previous height.
QVector<QPointF> BandStepCurve(const QVector<BandPoint>& ascending, double BandPoint::*figure);

// "вероятность превышения — 23 %": whole per cent, "менее 1 %" and "более 99 %" short of the ends.
QString ExceedanceText(double share);

// The kind's verdict sentences, each followed by the probability that the line is exceeded when there is a band.
QStringList VerdictSentences(const KindResult& r, const KindBand* band);
// The text after the individual risk, with the probability that the limit is exceeded when there is a band.
QString LimitText(const KindResult& r, const KindBand* band);

// How the bands were made, with the sample count and the seed that make them again.
QString UncertaintyMethodSentence(const UncertaintySettings& settings);

// The band table: a header row (the value as the result table names it, then «F средняя», «F 5 %», «F 50 %»,
// «F 95 %») and a row per value in ascending order, the frequencies formatted as the result table's.
inline constexpr int BandColumns = 5;
QVector<std::array<QString, BandColumns>> BandTableTexts(const KindResult& r, const KindBand& band);
// The caption of the kind's band table (after "Таблица N – ").
QString BandTableCaption(int kind);
// "Коллективный риск гибели: среднее 1,234E-04 чел./год, 90 % интервал (5–95 %) от … до … чел./год."
QString RiskIntervalSentence(int kind, const RiskInterval& risk);

} // namespace zarnel
