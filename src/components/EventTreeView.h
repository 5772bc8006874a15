#pragma once
// Shows an event tree's picture (EventTreePicture, the documents' renderer) at screen size, tells which element the
// user clicked, double-clicked or asked a menu for, and edits an element in place: a line edit over it, Enter to
// take the text, Escape to leave it.

#include "components/EventTreePicture.h"

#include <QHash>
#include <QLineEdit>
#include <QWidget>

#include <memory>

namespace zarnel {

class EventTreeView : public QWidget {
    Q_OBJECT
public:
    explicit EventTreeView(QWidget* parent = nullptr);

    // Lays the tree out anew (the selection stays when the tree still has it); titles: after scenario numbers.
    void setTree(const EventTree& tree, const QHash<qint16, QString>& titles = {});
    void clearTree();
    bool hasTree() const { return m_picture != nullptr; }
    const EventTreePicture* picture() const { return m_picture.get(); }

    TreeElement selected() const { return m_selected; }
    void select(const TreeElement& element);

    // Opens the editor over the element holding text; editing() tells what it edits.
    void edit(const TreeElement& element, const QString& text);
    QLineEdit* editor() const { return m_editor; }
    bool isEditing() const { return m_editor->isVisible(); }
    TreeElement editing() const { return m_editing; }
    // Takes the editor's text as Enter does.
    void commitEdit();
    void cancelEdit();

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked(const zarnel::TreeElement& element);
    void doubleClicked(const zarnel::TreeElement& element);
    void menuRequested(const zarnel::TreeElement& element, const QPoint& globalPos);
    void edited(const zarnel::TreeElement& element, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayOut();

    EventTree m_tree;
    QHash<qint16, QString> m_titles;
    std::unique_ptr<EventTreePicture> m_picture;
    TreeElement m_selected;
    TreeElement m_editing;
    QLineEdit* m_editor;
};

} // namespace zarnel
