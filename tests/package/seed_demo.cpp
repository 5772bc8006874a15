// Writes the sample object into the database of a program folder, as an installed program would find it.
// With --test-objects also the seeded objects the report's text and picture references were made from
// (tests/report/reference/make-references.sh).

#include "BenchData.h"
#include "core/Database.h"
#include "core/DemoData.h"
#include "core/ProgramFolder.h"
#include "core/Shared.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !zarnel::SetProgramFolder(args[1])) {
        QTextStream(stderr) << "usage: seed_demo PROGRAM_FOLDER [--test-objects]" << Qt::endl;
        return 1;
    }
    try {
        zarnel::Connection c(zarnel::DefaultConnectionString());
        zarnel::WriteDemoObject(c);
    } catch (const zarnel::DbError& e) {
        QTextStream(stderr) << e.message << Qt::endl;
        return 1;
    }
    if (args.contains(QStringLiteral("--test-objects"))) {
        zarnel::ConnectionString = zarnel::DefaultConnectionString();
        for (const bench::SeededObject& o : bench::ReportTestObjects())
            bench::AddSeededObject(o);
    }
    return 0;
}
