#pragma once
// The picture of an event tree in the classic horizontal form: the initiating event and its frequency at the left,
// one column per level headed by its question, each split drawn as a fork with the branch name above its line and
// the probability below, and at the right every outcome with its frequency and scenario. One renderer: the tree
// window paints it and finds what was clicked, the documents embed its image at print resolution.

#include "core/EventTree.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace zarnel {

// A place of the picture the user may point at.
struct TreeElement {
    enum Kind { None, EventName, EventFrequency, Question, BranchName, BranchProbability, Outcome };
    Kind kind = None;
    BranchPath path; // the branch, or the outcome's end branch
    int level = 0;   // a question's level, from 1

    friend bool operator==(const TreeElement&, const TreeElement&) = default;
};

struct TreePictureOptions {
    bool placeholders = false;             // empty questions and outcome cells say what may go there (the window)
    TreeElement selected;                  // drawn highlighted (the window)
    QHash<qint16, QString> scenarioTitles; // shown after the scenario numbers; none in the documents
};

class EventTreePicture {
public:
    explicit EventTreePicture(const EventTree& tree, const TreePictureOptions& options = {});

    // In logical pixels (96 per inch; a pixel is 3/4 pt in a document).
    QSizeF size() const { return m_size; }
    // What lies at the point, or an element of kind None.
    TreeElement elementAt(const QPointF& point) const;
    // Where the element is drawn; a null rectangle when the picture has none.
    QRectF rectOf(const TreeElement& element) const;

    // Draws in logical pixels; only what meets the painter's clip region when it has one.
    void paint(QPainter& painter) const;
    // The picture at scale device pixels per logical pixel, on white.
    QImage image(double scale = 1.0) const;
    // For a document, at dpi, each image saying its printed size: the picture at most widthPt wide and heightPt
    // tall, never enlarged. A tree that would have to shrink below a legible size to fit is cut into parts between
    // outcome rows, each part under the column headers and at most heightPt tall.
    QVector<QImage> documentImages(double widthPt, double heightPt, int dpi = 300) const;

    // The face of the documents' body text, as the chart pictures use it.
    static QFont font();

private:
    struct Text {
        QRectF rect;
        QString text;
        int flags = 0;
        bool bold = false;
        bool grey = false;
    };
    struct Area {
        TreeElement element;
        QRectF rect;
    };

    void layOut(const EventTree& tree, const TreePictureOptions& options);
    // Draws what lies between top and bottom (logical pixels).
    void paintBand(QPainter& painter, double top, double bottom) const;

    QSizeF m_size;
    QVector<QLineF> m_lines;
    QVector<Text> m_texts;
    QVector<Area> m_areas;
    QRectF m_eventBox;
    QRectF m_highlight;
    double m_headerBottom = 0; // the column headers end here
    double m_bodyTop = 0;      // the first outcome row starts here
    double m_rowH = 0;
    int m_rows = 0;
};

} // namespace zarnel
