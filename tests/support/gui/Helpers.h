#pragma once
// Small helpers shared by the window and component tests.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zarnel {
class FlexGrid;
}

namespace testing {

// Lets queued events run and deletes the windows unloaded meanwhile (they go by deferred deletion).
void settle();
// The folder ZARNEL_SCREENSHOTS names for the documentation's screenshots (made when missing); empty when unset.
QString screenshotFolder();
// Lets the windows draw, then saves the whole screen as folder/name; false when it cannot be saved.
bool saveScreen(const QString& folder, const QString& name);
// The first row (from 1, below the header) whose cell in the column holds the text; -1 when there is none.
int rowOf(const zarnel::FlexGrid* grid, const QString& text, int column = 1);
// The pixels within the tolerance (sum of the channel differences) of the colour, and how many there are.
QVector<QPoint> pixelsOf(const QImage& image, const QColor& colour, int tolerance = 40);
int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 40);
// What a program (pdftotext, pdfinfo) prints on standard output, waiting up to 30 s for it.
QString run(const QString& program, const QStringList& arguments);

} // namespace testing
