#pragma once
// A grid with the vocabulary the windows use: row 0 (and column 0 unless told otherwise) are fixed
// header cells that belong to the grid, TextMatrix addresses every cell, sizes are in twips, and the
// grid keeps a current cell (row and column) that clicks and the arrow keys move.
//
// The grid is a view. Its cells are either its own, written through the vocabulary, or a table of texts shown
// as it is (showCells): a grid over thousands of long rows then costs what is on the screen, not the text of
// every cell.

#include <QColor>
#include <QTableView>
#include <QVector>
#include <memory>

namespace zarnel {

// Texts a grid shows without holding a copy of them.
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString text(int row, int column) const = 0;
    // A text's length and its first n characters, without making a long text whole.
    virtual qsizetype textLength(int row, int column) const { return text(row, column).size(); }
    virtual QString textHead(int row, int column, qsizetype n) const { return text(row, column).left(n); }
};

class FlexGridModel;

// Column widths that give each column what its texts want beyond the width it has, within the room left beside
// them: where the room is short, the smaller wants are met whole first and the larger ones share the rest
// equally. Pixels.
QVector<int> ShareColumnWidths(const QVector<int>& has, const QVector<int>& wants, int room);

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    int Rows() const;
    void setRows(int n);
    int Cols() const;
    void setCols(int n);
    int FixedCols() const;
    void setFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // Shows cells the grid does not own, read only; row 0 is the header row as ever. The current cell, widths
    // and fixed columns stay; row heights start at the default. The vocabulary's writes (setTextMatrix, setRows,
    // AddItem, Clear, ...) go to the grid's own cells again, which start empty with the same size.
    void showCells(std::shared_ptr<const GridCells> cells);

    int ColWidth(int col) const;             // twips
    void setColWidth(int col, int twips);    // 0 hides the column
    int RowHeight(int row) const;            // twips
    void setRowHeight(int row, int twips);
    int defaultRowHeightTwips() const;
    // Grows each row from fromRow on to the height its word-wrapped texts need (never shrinks one). Long texts
    // are measured from their length and a sample of their characters: exact measuring of thousands of long name
    // lists takes minutes.
    void growRowsToTexts(int fromRow);

    // Sizes the columns to their texts (a header may wrap between words) within the width of the grid's own area:
    // where all texts fit, the room left goes back to the columns narrower than the window set them; where not,
    // the headers' words come first, then the texts as ShareColumnWidths shares. The header row gets the height
    // of its headers wrapped at the grid's font.
    void fitColumnsToTexts();
    // Fits the columns again whenever the grid is resized.
    void setColumnsFollowTexts(bool on);
    // The last column takes the width the others leave, and each row below the header is as high as the last
    // column's text wrapped at that width (the reasons of an import's preview), however the columns change.
    void wrapLastColumn();

    // Appends a row at the end; its column 0 receives text.
    void AddItem(const QString& text);
    // Empties every cell (texts, colours and tooltips); rows and columns stay.
    void Clear();

    // The current cell.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void setRow(int row);
    void setCol(int col);
    // Moves the view's current cell (and selection) as a program step, without a Click; (-1, -1) clears it.
    void setCurrentCell(int row, int col);
    // Text colour of the current cell.
    void setCellForeColor(const QColor& c);
    QColor cellForeColor(int row, int col) const;
    // A tooltip of its own for one cell. Without one, a cell whose text does not fit shows it whole as a tooltip.
    void setCellToolTip(int row, int col, const QString& text);
    // The tooltip a cell shows where the mouse rests on it; empty when it shows its text whole.
    QString cellToolTip(int row, int col) const;
    // True when the cell shows its whole text within its width and height.
    bool cellShowsWholeText(int row, int col) const;

    // The font the header row (row 0) is painted with: the grid's font, made smaller where needed until every
    // header, wrapped at word boundaries, fits its cell whole.
    QFont headerFont() const;

    // Whole-row selection (the object list) instead of single cells.
    void setSelectionByRow(bool byRow);

    // What a user does: click or double-click a cell, press Enter.
    void clickCell(int row, int col);
    void doubleClickCell(int row, int col);

Q_SIGNALS:
    void Click();
    void DblClick();
    void EnterPressed();
    // fitColumnsToTexts has set the columns' widths (also when it runs on a resize): heights that follow a
    // column's width are measured again here.
    void ColumnsFitted();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Width and height a cell's text is drawn in: the cell less its grid line and text margins.
    QSize textArea(int row, int col) const;
    QFont fontOfRow(int row) const;
    void invalidateHeaderFont() { m_headerFontValid = false; }
    void fitRowsToLastColumn();

    FlexGridModel* m_model;
    QVector<int> m_setWidths; // twips, as the window set them: fitting starts from these
    int m_row = 0;
    int m_col = 0;
    bool m_followTexts = false;
    bool m_lastColumnWraps = false;
    bool m_fitting = false;
    mutable bool m_headerFontValid = false;
    mutable QFont m_headerFont;
};

} // namespace zarnel
