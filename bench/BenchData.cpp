/*
 * Fills the embedded database with synthetic objects for the benchmarks and reads the process's
 * peak resident memory. AddObject and AddSeededObject each open a Connection and a Transaction,
 * insert one tabObjekt row, then per scenario one tabScen row and tabRisk rows per kind, and
 * commit once at the end. Both are reproducible, because the generator is seeded from the key or
 * from the given seed. ResetPeakMemory and PeakMegabytes work as a pair through Linux's /proc
 * files: reset before a run, read after it.
 */
#include "BenchData.h"

#include "core/Database.h"
#include "risk/Kinds.h"

#include <QFile>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace zarnel;

namespace bench {

namespace {

// Every value twice, in random order: about half of a kind's values are distinct.
QVector<int> HalfDistinct(int n, std::mt19937& rng)
{
    QVector<int> v(n);
    // Integer division pairs the indices: n = 5 gives 1, 1, 2, 2, 3 before the shuffle.
    for (int i = 0; i < n; ++i)
        v[i] = i / 2 + 1;
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

} // namespace

void AddObject(qint16 id, int scenarios)
{
    // Seeded from the key alone, so the same key and size give the same rows in every run.
    std::mt19937 rng(quint32(id) * 7919u);
    std::uniform_real_distribution<double> mantissa(1.0, 9.999);
    std::uniform_int_distribution<int> exponent(3, 8);
    Connection c;
    Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO tabObjekt (Id, Name, People) VALUES (?, ?, ?)"),
           {id, QStringLiteral("Объект %1").arg(scenarios), 250});
    // All kinds' values are drawn before any frequency, so adding or reordering a draw here
    // changes every scenario's risk.
    std::array<QVector<int>, KindCount> values;
    for (auto& v : values)
        v = HalfDistinct(scenarios, rng);
    for (int s = 0; s < scenarios; ++s) {
        // Three decimals of a mantissa times 10^-e with e in 3..8: 4.5678 and e = 5 give 4.568e-5.
        const double risk = std::round(mantissa(rng) * 1000) / 1000 * std::pow(10.0, -exponent(rng));
        c.exec(
            QStringLiteral("INSERT INTO tabScen (Id_obj, Id, Name, Opis, Risk) VALUES (?, ?, ?, ?, ?)"),
            {id, s + 1, QStringLiteral("С%1").arg(s + 1, 4, 10, QLatin1Char('0')), QStringLiteral("Сценарий"), risk});
        for (int kind = 0; kind < KindCount; ++kind) {
            // Damage carries three decimals, as typed values do.
            const double number = kind == KindDamage ? std::round(values[kind][s] * 5.0) / 1000 : values[kind][s];
            // A damage value of 7 is stored as 0.035; the other kinds store the integer itself.
            c.exec(QStringLiteral("INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (?, ?, ?, ?)"),
                   {id, s + 1, kind, number});
        }
    }
    t.commit();
}

void AddSeededObject(const SeededObject& o)
{
    std::mt19937 rng(o.seed);
    std::uniform_real_distribution<double> mantissa(1.0, 9.999);
    std::uniform_int_distribution<int> exponent(3, 8);
    const int n = o.scenarios;
    // Per kind a value per scenario: a permutation of 1..n, or draws from 1..distinct.
    std::array<QVector<int>, 4> values;
    // Values are drawn for all four kinds even when a kind is not asked for, so switching a kind
    // off leaves the other rows unchanged.
    for (auto& v : values) {
        v.resize(n);
        // With distinct 6 over 14 scenarios, values repeat; with 0 or less, each scenario gets its
        // own.
        if (o.distinct <= 0) {
            for (int i = 0; i < n; ++i)
                v[i] = i + 1;
            std::shuffle(v.begin(), v.end(), rng);
        } else {
            std::uniform_int_distribution<int> draw(1, o.distinct);
            for (int& x : v)
                x = draw(rng);
        }
    }
    Connection c;
    Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO tabObjekt (Id, Name, People) VALUES (?, ?, ?)"), {o.id, o.name, o.people});
    const auto add = [&](int scenario, int kind, double number) {
        c.exec(QStringLiteral("INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (?, ?, ?, ?)"),
               {o.id, scenario, kind, number});
    };
    for (int s = 0; s < n; ++s) {
        const double risk = std::round(mantissa(rng) * 1000) / 1000 * std::pow(10.0, -exponent(rng));
        c.exec(QStringLiteral("INSERT INTO tabScen (Id_obj, Id, Name, Opis, Risk) VALUES (?, ?, ?, ?, ?)"),
               {o.id, s + 1, QStringLiteral("С%1").arg(s + 1, 4, 10, QLatin1Char('0')),
                QStringLiteral("Сценарий аварии %1").arg(s + 1), risk});
        for (int kind : {KindFatalities, KindSevere, KindLight})
            if (o.kinds[size_t(kind)])
                add(s + 1, kind, values[size_t(kind)][s]);
        // No rounding is needed: an integer times 5 over 1000.0 has at most three decimals, for
        // example 7 gives 0.035.
        if (o.kinds[KindDamage])
            add(s + 1, KindDamage, values[KindDamage][s] * 5 / 1000.0);
        // Sanitary rows have no flag of their own; one is written whenever severe or light
        // injuries are asked, summing only those asked, so severe 3 with light off gives 3.
        if (o.kinds[KindSevere] || o.kinds[KindLight])
            add(s + 1, KindSanitary,
                (o.kinds[KindSevere] ? values[KindSevere][s] : 0) + (o.kinds[KindLight] ? values[KindLight][s] : 0));
    }
    t.commit();
}

// The fields follow the declaration order: id, name, scenarios, distinct, seed, kinds, people.
QVector<SeededObject> ReportTestObjects()
{
    return {
        {2, QStringLiteral("Случайный объект 1"), 14, 6, 11, {true, true, true, true}, 120},
        {3, QStringLiteral("Случайный объект 2"), 23, 0, 12, {true, false, true, true}, 0},
        {4, QStringLiteral("Объект 1000"), 1000, 0, 13, {true, true, true, true}, 250},
    };
}

void ResetPeakMemory()
{
    // Writing "5" resets VmHWM to the current resident size; if the open fails, the peak keeps
    // counting from the process start.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double PeakMegabytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

} // namespace bench
