#include "core/ReportOptions.h"

#include "core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace zarnel {

namespace {

const char* const kManualCaptionsKey = "report/manualCaptionNumbers";

// The choice of this run, once read or set; the file is read again when the program folder changes.
struct Choice {
    QString folder;
    std::optional<bool> manual;
};

Choice& CurrentChoice()
{
    static Choice choice;
    return choice;
}

QSettings OptionsFile()
{
    return QSettings(ProgramFile(QStringLiteral("zarnel.ini")), QSettings::IniFormat);
}

QString FolderKey(FileKind kind)
{
    switch (kind) {
    case FileKind::Document:
        return QStringLiteral("folders/documents");
    case FileKind::ScenarioTable:
        return QStringLiteral("folders/scenarioTables");
    case FileKind::ResultsWorkbook:
        break;
    }
    return QStringLiteral("folders/resultsWorkbooks");
}

} // namespace

QString StartFolder(FileKind kind)
{
    // A dialog given a folder that does not exist takes its last name for the file name.
    const QString last = OptionsFile().value(FolderKey(kind)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberFolder(FileKind kind, const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    QSettings file = OptionsFile();
    file.setValue(FolderKey(kind), QFileInfo(chosenFile).absolutePath());
}

bool ManualCaptionNumbers()
{
    Choice& choice = CurrentChoice();
    if (!choice.manual || choice.folder != ProgramFolder()) {
        choice.folder = ProgramFolder();
        choice.manual = OptionsFile().value(QLatin1String(kManualCaptionsKey), false).toBool();
    }
    return *choice.manual;
}

void SetManualCaptionNumbers(bool manual, bool keep)
{
    Choice& choice = CurrentChoice();
    choice.folder = ProgramFolder();
    choice.manual = manual;
    if (keep) {
        QSettings file = OptionsFile();
        file.setValue(QLatin1String(kManualCaptionsKey), manual);
    }
}

} // namespace zarnel
