#pragma once
// What the benchmarks share: synthetic objects in the embedded database and the peak resident memory.

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <array>

namespace bench {

// An object with this key and `scenarios` scenarios, each with a value of every kind; about half of a kind's
// values are distinct. Named "Объект N" after its size.
void AddObject(qint16 id, int scenarios);

// A reproducible random object: every scenario with a random frequency and, for the kinds asked, a people count
// (damage: million roubles); sanitary losses are severe + light as the editor stores them.
struct SeededObject {
    qint16 id = 1;
    QString name;
    int scenarios = 10;
    int distinct = 0; // 0: every scenario its own value of each kind ("full"); n: values drawn from n ("d30")
    quint32 seed = 1;
    std::array<bool, 4> kinds{true, true, true, true}; // fatalities, severe, light, damage
    qint16 people = 250;
};
void AddSeededObject(const SeededObject& object);
// The seeded objects the report's reference texts and pictures come from: two small random ones (one with
// shared values, one without severe injuries) and one of 1000 scenarios, each its own value.
QVector<SeededObject> ReportTestObjects();

// Starts a new peak of the resident memory (VmHWM).
void ResetPeakMemory();
// The peak resident memory since the last reset, in megabytes.
double PeakMegabytes();

} // namespace bench
