#pragma once
// Captions of the documents' tables and pictures, and the tab captions of the results window they repeat.

#include <QString>

class DocxWriter;

namespace zarnel {

// Appends a caption written in the form for numbering by hand ("Таблица ___ - …", "Рис. ____ - …"). Unless the
// user numbers by hand, the placeholder becomes "Таблица N – " or "Рисунок N – " with N a sequence field that Word
// and LibreOffice count again. Other text is appended as it is.
void AppendCaption(DocxWriter& w, const QString& text);

// The captions of a kind's three tabs in the results window: 0 the F/n (F/G) chart, 1 the polygon, 2 the
// indicators. The report's table and figure captions repeat them.
QString KindTabCaption(int kind, int tab);

} // namespace zarnel
