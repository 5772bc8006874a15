/*
 * Keeps a copy of the tree, its titles and the selection, and builds a new EventTreePicture from
 * them after every change, because the picture lays out the highlight and placeholders itself; the
 * widget's fixed size then follows the picture. Mouse and menu events ask the picture which
 * element lies under the point, select it and emit a signal. Editing puts one line edit over an
 * element's rectangle: Enter, or a focus loss by mouse or Tab, emits edited; Escape only hides it.
 */
#include "components/EventTreeView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zarnel {

EventTreeView::EventTreeView(QWidget* parent) : QWidget(parent), m_editor(new QLineEdit(this))
{
    // Without a picture paintEvent draws nothing, so the white palette filled in automatically is
    // all that shows.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFocusPolicy(Qt::ClickFocus);
    m_editor->hide();
    m_editor->setFont(EventTreePicture::font());
    // The filter lets eventFilter see the editor's Escape key and focus loss.
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::returnPressed, this, &EventTreeView::commitEdit);
}

void EventTreeView::setTree(const EventTree& tree, const QHash<qint16, QString>& titles)
{
    m_tree = tree;
    m_titles = titles;
    // The new picture is laid out first so that rectOf can tell whether the old selection still
    // exists in the new tree.
    relayOut();
    if (m_picture->rectOf(m_selected).isNull()) {
        // The highlight is part of the layout, so dropping the selection needs a second layout
        // without it.
        m_selected = {};
        relayOut();
    }
}

void EventTreeView::clearTree()
{
    // Hides an open editor without emitting edited.
    cancelEdit();
    m_picture.reset();
    m_selected = {};
    // 1 × 1 is the same size sizeHint gives without a picture.
    setFixedSize(1, 1);
    update();
}

void EventTreeView::select(const TreeElement& element)
{
    m_selected = element;
    // Without a picture the selection is only stored; the next setTree draws it.
    if (m_picture)
        relayOut();
}

void EventTreeView::relayOut()
{
    // true: placeholders for empty questions and outcome cells, as the window shows them.
    m_picture = std::make_unique<EventTreePicture>(m_tree, TreePictureOptions{true, m_selected, m_titles});
    setFixedSize(m_picture->size().toSize());
    update();
}

void EventTreeView::edit(const TreeElement& element, const QString& text)
{
    if (!m_picture)
        return;
    const QRectF rect = m_picture->rectOf(element);
    if (rect.isNull())
        return;
    // Selecting lays the picture out again with the element highlighted under the editor.
    select(element);
    m_editing = element;
    // Wide enough to type a name or several probabilities, over the element's place.
    const int w = qMax(qRound(rect.width()), 160);
    const int h = m_editor->sizeHint().height();
    // Centred on the element and kept inside the widget: centre x 380, w 160 and width 400 give
    // 300, bounded to 240; when the widget is narrower than the editor, qMax makes the bound 0.
    const int x = qBound(0, qRound(rect.center().x()) - w / 2, qMax(0, width() - w));
    const int y = qBound(0, qRound(rect.center().y()) - h / 2, qMax(0, height() - h));
    m_editor->setGeometry(x, y, w, h);
    m_editor->setText(text);
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void EventTreeView::commitEdit()
{
    // A hidden editor has already given its text, so Enter followed by a focus loss emits only
    // once.
    if (!m_editor->isVisible())
        return;
    // Hidden first: a message shown by the receiver takes the focus, which must not take the text a second time.
    const TreeElement element = m_editing;
    const QString text = m_editor->text();
    m_editor->hide();
    Q_EMIT edited(element, text);
}

void EventTreeView::cancelEdit()
{
    m_editor->hide();
}

QSize EventTreeView::sizeHint() const
{
    return m_picture ? m_picture->size().toSize() : QSize(1, 1);
}

void EventTreeView::paintEvent(QPaintEvent* event)
{
    if (!m_picture)
        return;
    QPainter p(this);
    // Limits drawing to the damaged region, which the picture's paint honours.
    p.setClipRegion(event->region());
    m_picture->paint(p);
}

void EventTreeView::mousePressEvent(QMouseEvent* event)
{
    if (!m_picture)
        return;
    // An open edit is taken before the click's selection lays the picture out again.
    if (isEditing())
        commitEdit();
    const TreeElement element = m_picture->elementAt(event->position());
    select(element);
    // Any button selects, but only the left one reports a click.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(element);
}

void EventTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_picture || event->button() != Qt::LeftButton)
        return;
    const TreeElement element = m_picture->elementAt(event->position());
    // A double click on empty space emits nothing; the press before it has already cleared the
    // selection.
    if (element.kind != TreeElement::None)
        Q_EMIT doubleClicked(element);
}

void EventTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_picture)
        return;
    const TreeElement element = m_picture->elementAt(event->pos());
    // A menu request on empty space also clears the selection, though no menu is asked for.
    select(element);
    if (element.kind != TreeElement::None)
        Q_EMIT menuRequested(element, event->globalPos());
}

bool EventTreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            cancelEdit();
            // Returning true keeps Escape from reaching the line edit.
            return true;
        }
        // Clicking elsewhere takes the text, as a grid's cell editor does.
        if (event->type() == QEvent::FocusOut && m_editor->isVisible()) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Other reasons, such as a window losing activation, leave the editor open with its
            // text.
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                commitEdit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zarnel
