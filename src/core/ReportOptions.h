#pragma once
// The user's choices for documents, kept in "zarnel.ini" of the program folder.

#include <QString>

namespace zarnel {

// Captions written "Таблица ___ - …" and "Рис. ____ - …" for numbering by hand, instead of numbered by fields.
bool ManualCaptionNumbers();
// Sets the choice; with `keep` it is also written to the program folder for the next start.
void SetManualCaptionNumbers(bool manual, bool keep = true);

// The kinds of file the program asks for, each with the folder its dialogs start in.
enum class FileKind { Document, ScenarioTable, ResultsWorkbook };
// The folder last used for the kind while it exists; else the user's documents folder, else the home folder.
QString StartFolder(FileKind kind);
// Keeps the folder of a file the user chose, for the next dialog of the kind.
void RememberFolder(FileKind kind, const QString& chosenFile);

// "Сокращенные перечни сценариев": the report's at-least lists written short (see CompactAtLeastColumn).
bool CompactScenarioLists();
void SetCompactScenarioLists(bool compact, bool keep = true);

// The uncertainty bands of the F/n (F/G) curves in the results window and the documents (on unless switched off).
bool UncertaintyBands();
void SetUncertaintyBands(bool shown, bool keep = true);

} // namespace zarnel
