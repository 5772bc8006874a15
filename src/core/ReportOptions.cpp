/*
 * Keeps the report choices and the dialogs' start folders in an INI file of the program folder.
 * Each boolean choice is read once into its Choice record and served from there until
 * ProgramFolder() changes. A setter updates the record at once and writes the file only with keep.
 * Start folders are not cached: each StartFolder call reads the file again.
 */
#include "core/ReportOptions.h"

#include "core/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace zarnel {

namespace {

// The choice of this run, once read or set; the file is read again when the program folder changes.
struct Choice {
    const char* key;
    bool byDefault;
    QString folder;
    // Empty until the first Read or Set; folder is the ProgramFolder() that the value belongs to.
    std::optional<bool> value;
};

Choice g_manualCaptions{"report/manualCaptionNumbers", false, {}, {}};
Choice g_compactLists{"report/compactScenarioLists", false, {}, {}};
Choice g_uncertaintyBands{"report/uncertaintyBands", true, {}, {}};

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
        // ResultsWorkbook leaves the switch and takes the key after it.
        break;
    }
    return QStringLiteral("folders/resultsWorkbooks");
}

bool Read(Choice& choice)
{
    // Reread when nothing is cached yet or the program folder has changed; a missing key gives
    // byDefault.
    if (!choice.value || choice.folder != ProgramFolder()) {
        choice.folder = ProgramFolder();
        choice.value = OptionsFile().value(QLatin1String(choice.key), choice.byDefault).toBool();
    }
    return *choice.value;
}

void Set(Choice& choice, bool value, bool keep)
{
    choice.folder = ProgramFolder();
    choice.value = value;
    if (keep) {
        // The value reaches the file when this QSettings object is destroyed at the end of the
        // block.
        QSettings file = OptionsFile();
        file.setValue(QLatin1String(choice.key), value);
    }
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
    // Only the file's absolute folder is kept, never the file name.
    file.setValue(FolderKey(kind), QFileInfo(chosenFile).absolutePath());
}

bool ManualCaptionNumbers()
{
    return Read(g_manualCaptions);
}

void SetManualCaptionNumbers(bool manual, bool keep)
{
    Set(g_manualCaptions, manual, keep);
}

bool CompactScenarioLists()
{
    return Read(g_compactLists);
}

void SetCompactScenarioLists(bool compact, bool keep)
{
    Set(g_compactLists, compact, keep);
}

bool UncertaintyBands()
{
    return Read(g_uncertaintyBands);
}

void SetUncertaintyBands(bool shown, bool keep)
{
    Set(g_uncertaintyBands, shown, keep);
}

} // namespace zarnel
