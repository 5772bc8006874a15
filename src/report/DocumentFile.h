#pragma once
// Where a produced document goes: the user picks a file (proposed in the folder last used for documents), the
// document is saved there and opened with the desktop's application for its type.

#include "core/ReportOptions.h"

#include <QString>

class DocxWriter;

namespace zarnel {

// "<start folder of the kind>/<title><suffix>"; characters a file name cannot hold on the usual systems are
// replaced.
QString ProposedPath(FileKind kind, const QString& title, const QString& suffix);
QString ProposedDocumentPath(const QString& title); // a .docx document

// The file dialogs through the service, starting in the kind's folder (the save dialog with the proposed name);
// the folder of the file chosen is kept for the kind. An empty text when the user cancelled.
QString AskSavePath(FileKind kind, const QString& caption, const QString& title, const QString& suffix,
                    const QString& filter);
QString AskOpenPath(FileKind kind, const QString& caption, const QString& filter);

// The save dialog (Word or PDF); an empty text when the user cancelled. A name typed without the suffix ".docx"
// or ".pdf" gets ".docx".
QString AskDocumentPath(const QString& caption, const QString& title);

// The save dialog for a table (.xlsx or .csv) proposed as "<folder of the tables>/<title>.xlsx"; an empty text when
// the user cancelled. A name typed without one of the two suffixes gets ".xlsx".
QString AskTablePath(const QString& caption, const QString& title);

// Opens a saved document with the desktop's application; when none can, a message names the file.
void OpenSavedDocument(const QString& path);

// Saves the document and opens it; every failure is told to the user in a message. False when nothing was saved.
bool SaveAndOpenDocument(const DocxWriter& document, const QString& path);

} // namespace zarnel
