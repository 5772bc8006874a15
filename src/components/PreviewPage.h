#pragma once
// The page of an import's preview: what is read (a file or the clipboard), a grid of its rows with the columns
// fitted to their texts and the remarks wrapped in the last one, what saving would do, and the window's buttons at
// the bottom right.

#include <QList>

class QLabel;
class QMainWindow;
class QPushButton;

namespace zarnel {

class FlexGrid;

struct PreviewPage {
    QLabel* source = nullptr;
    FlexGrid* rows = nullptr;
    QLabel* outcome = nullptr; // selectable, so that the reasons can be copied
};

PreviewPage BuildPreviewPage(QMainWindow& window, const QList<QPushButton*>& buttons);

} // namespace zarnel
