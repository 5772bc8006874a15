#pragma once
// The event tree of a full rupture of a tank: immediate ignition 0,2; otherwise delayed ignition 0,5, then
// explosion 0,4 or flash fire 0,6; or no ignition. Outcomes top to bottom: C1, C2, C3 and no ignition.

#include "core/EventTree.h"

namespace testing {

// Paths of the example's branches.
inline const zarnel::BranchPath kImmediate{0};
inline const zarnel::BranchPath kNotImmediate{1};
inline const zarnel::BranchPath kDelayed{1, 0};
inline const zarnel::BranchPath kExplosion{1, 0, 0};
inline const zarnel::BranchPath kFlashFire{1, 0, 1};
inline const zarnel::BranchPath kNoIgnition{1, 1};

// Links by scenario key (0: none) and classification number.
inline zarnel::EventTree exampleTree(qint16 c1 = 0, qint16 c2 = 0, qint16 c3 = 0)
{
    using zarnel::TreeBranch;
    const auto end = [](const char* name, double p, qint16 id, const char* number) {
        TreeBranch b;
        b.name = QString::fromUtf8(name);
        b.probability = p;
        b.scenarioId = id;
        b.scenario = id ? QString::fromUtf8(number) : QString();
        return b;
    };
    TreeBranch delayed = end("отложенное воспламенение", 0.5, 0, "");
    delayed.branches = {end("взрыв", 0.4, c2, "С2"), end("пожар-вспышка", 0.6, c3, "С3")};
    TreeBranch notImmediate = end("нет немедленного воспламенения", 0.8, 0, "");
    notImmediate.branches = {delayed, end("нет воспламенения", 0.5, 0, "")};
    zarnel::EventTree t;
    t.name = QStringLiteral("Полное разрушение резервуара");
    t.description = QStringLiteral("Разрушение резервуара РВС-5000 с выбросом всего содержимого");
    t.frequency = 1e-4;
    t.questions = {QStringLiteral("Немедленное воспламенение?"), QStringLiteral("Отложенное воспламенение?"),
                   QStringLiteral("Взрыв облака?")};
    t.branches = {end("немедленное воспламенение", 0.2, c1, "С1"), notImmediate};
    return t;
}

} // namespace testing
