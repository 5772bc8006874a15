/*
 * Builds the preview page into a new central widget of the window and returns the three widgets
 * that the caller fills. The source label sits on top, the row grid takes all spare height with
 * stretch 1, and the selectable outcome label sits below it. A stretch pushes the given buttons to
 * the right.
 */
#include "components/PreviewPage.h"

#include "components/FlexGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace zarnel {

PreviewPage BuildPreviewPage(QMainWindow& window, const QList<QPushButton*>& buttons)
{
    PreviewPage p;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* page = new QVBoxLayout(central);
    p.source = new QLabel;
    p.source->setWordWrap(true);
    page->addWidget(p.source);
    p.rows = new FlexGrid;
    p.rows->setFixedCols(0);
    p.rows->setSelectionByRow(true);
    p.rows->setColumnsFollowTexts(true);
    p.rows->wrapLastColumn();
    page->addWidget(p.rows, 1);
    p.outcome = new QLabel;
    p.outcome->setWordWrap(true);
    p.outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page->addWidget(p.outcome);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    page->addLayout(row);
    return p;
}

} // namespace zarnel
