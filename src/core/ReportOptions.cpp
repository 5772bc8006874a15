#include "core/ReportOptions.h"

#include "core/ProgramFolder.h"

#include <QSettings>

#include <optional>

namespace zarnel {

namespace {

// The choice of this run, once read or set; the file is read again when the program folder changes.
struct Choice {
    const char* key;
    QString folder;
    std::optional<bool> value;
};

Choice g_manualCaptions{"report/manualCaptionNumbers", {}, {}};
Choice g_compactLists{"report/compactScenarioLists", {}, {}};

QSettings OptionsFile()
{
    return QSettings(ProgramFile(QStringLiteral("zarnel.ini")), QSettings::IniFormat);
}

bool Read(Choice& choice)
{
    if (!choice.value || choice.folder != ProgramFolder()) {
        choice.folder = ProgramFolder();
        choice.value = OptionsFile().value(QLatin1String(choice.key), false).toBool();
    }
    return *choice.value;
}

void Set(Choice& choice, bool value, bool keep)
{
    choice.folder = ProgramFolder();
    choice.value = value;
    if (keep) {
        QSettings file = OptionsFile();
        file.setValue(QLatin1String(choice.key), value);
    }
}

} // namespace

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

} // namespace zarnel
