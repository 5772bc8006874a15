#pragma once
// The results a report is rendered from, made as the program makes them: an object of three scenarios with every
// kind, built, with its charts as the build sets them up. Tests switch kinds off or redraw a chart by changing
// the plain data, as the results window would hand it over.

#include "TestHome.h"
#include "core/Database.h"
#include "report/ResultsView.h"
#include "report/WordReport.h"
#include "risk/Build.h"

#include <QString>

namespace testing {

inline const QString kFixtureObject = QStringLiteral("Склад \"Северный\"");

// Three scenarios entered out of order; one without a title, one with an empty title.
inline qint16 writeFixtureObject()
{
    return object(kFixtureObject, 150)
        .scenario(QStringLiteral("С2"), 1e-4, QStringLiteral("Пожар пролива"))
        .kills(3)
        .severe(4)
        .light(6)
        .sanitary(10)
        .damage(12.5)
        .scenario(QStringLiteral("С1"), 2e-5)
        .kills(1)
        .severe(2)
        .sanitary(2)
        .damage(0.8)
        .scenario(QStringLiteral("С3"), 1e-5, QString(""))
        .kills(2)
        .light(1)
        .sanitary(1)
        .damage(3)
        .id();
}

class ResultsFixture {
public:
    explicit ResultsFixture(double people = 150) : id(writeFixtureObject())
    {
        zarnel::Connection c;
        results = zarnel::BuiltResultsView(zarnel::BuildAll(c, id, {true, true, true, true}, people));
        object = *zarnel::ReadReportObject(c, id);
    }

    // Which kinds have results, by page of the results window (the report's section order).
    void enable(std::initializer_list<bool> flags)
    {
        int p = 0;
        for (bool on : flags)
            results.build.pageAvailable[size_t(p++)] = on;
    }

    const zarnel::KindResult& kind(int k) const { return results.build.kinds[size_t(k)]; }

    qint16 id;
    zarnel::ResultsView results;
    zarnel::ReportObject object;
};

} // namespace testing
