#pragma once
// The event trees in the documents: one figure per tree after the report's scenario table, and a tree alone in a
// document of its own ("Вывод графика в MWord" of the tree window).

#include "core/EventTree.h"

#include <QImage>
#include <QString>
#include <QVector>

class DocxWriter;

namespace zarnel {

// "Рис. ____ - Дерево событий «<initiating event>»", numbered as every caption of the documents.
QString EventTreeCaption(const EventTree& tree);

// The tree's picture at print resolution, at most the text width of the page and as tall as leaves room for its
// caption on the page; a tree too large to be read so is cut into parts of a page each.
QVector<QImage> EventTreeDocumentPictures(const EventTree& tree);

// Each tree's picture (or its parts), centred at its natural size (shrunk to the page when larger), with its
// caption under it.
void WriteEventTreeFigures(DocxWriter& document, const QVector<EventTree>& trees);

// The one-figure document of a tree; false when there is no picture.
bool WriteEventTreeDocument(DocxWriter& document, const EventTree& tree);
// The whole command: save dialog, document saved and opened; failures told in a message.
void ExportEventTreeToWord(const EventTree& tree);

} // namespace zarnel
