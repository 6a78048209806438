/*
 * Adds two things to the toolkit table: a button centred in the viewport while there are no rows,
 * and a drag started by hand. Whatever can change the button's state, be it its setters, a new
 * model, a change of rows or a resize, ends in updateEmptyButton(), which decides visibility and
 * place together. For the drag, the press handler stores a point and the move handler measures
 * from it.
 */
#include "src/Calvia/FW/resources/DragableTableView.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "src/Calvia/FW/resources/GroupPictures.h"

namespace clientframework {

CDragableTableView::CDragableTableView(QWidget* parent) : Glimmet::CTableView(parent)
{
    InitGroupPictures();
    setSortingEnabled(false);
    setDragEnabled(true);
    m_pEmptyButton = new QPushButton(viewport());
    m_pEmptyButton->setObjectName(QStringLiteral("m_pEmptyViewButton"));
    m_pEmptyButton->hide();
    connect(m_pEmptyButton, &QPushButton::clicked, this, &CDragableTableView::signalBtnClicked);
}

void CDragableTableView::setBtnVisible(bool visible)
{
    m_bEmptyButtonWanted = visible;
    updateEmptyButton();
}

void CDragableTableView::setBtnDisable(bool disabled)
{
    m_pEmptyButton->setEnabled(!disabled);
}

void CDragableTableView::setBtnText(const QString& text)
{
    m_pEmptyButton->setText(text);
    // The new size has to be set first, since updateEmptyButton() keeps the size and only moves
    // the centre.
    m_pEmptyButton->adjustSize();
    updateEmptyButton();
}

void CDragableTableView::setModel(QAbstractItemModel* newModel)
{
    // The former model may live on after the switch; its signals must no longer reach this view.
    for (const QMetaObject::Connection& connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    Glimmet::CTableView::setModel(newModel);
    if (newModel) {
        // Every change of the number of rows may show or hide the button.
        const auto update = [this] { updateEmptyButton(); };
        m_modelConnections << connect(newModel, &QAbstractItemModel::rowsInserted, this, update)
                           << connect(newModel, &QAbstractItemModel::rowsRemoved, this, update)
                           << connect(newModel, &QAbstractItemModel::modelReset, this, update)
                           << connect(newModel, &QAbstractItemModel::layoutChanged, this, update);
    }
    updateEmptyButton();
}

bool CDragableTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        updateEmptyButton();
    return Glimmet::CTableView::viewportEvent(event);
}

void CDragableTableView::updateEmptyButton()
{
    // A view without a model counts as empty, so the button can show there too.
    const bool empty = !model() || model()->rowCount(rootIndex()) == 0;
    m_pEmptyButton->setVisible(m_bEmptyButtonWanted && empty);
    // isVisibleTo() is also true while the table itself is still hidden, so the button is in place
    // before the first showing; isVisible() would skip that case.
    if (m_pEmptyButton->isVisibleTo(this)) {
        QRect area = m_pEmptyButton->rect();
        area.moveCenter(viewport()->rect().center());
        m_pEmptyButton->setGeometry(area);
        m_pEmptyButton->raise();
    }
}

void CDragableTableView::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->pos();
    Glimmet::CTableView::mousePressEvent(event);
}

void CDragableTableView::mouseMoveEvent(QMouseEvent* event)
{
    // A held modifier key leaves the move to the base class alone.
    if (event->modifiers() == Qt::NoModifier && dragEnabled() && (event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // The row comes from where the button went down, not from where the mouse is now. A press
        // on row 3 sends "3", a press outside the rows sends "-1".
        const QModelIndex pressed = indexAt(m_pressPoint);
        auto* data = new QMimeData;
        data->setData(m_strDragFormat, QByteArray::number(pressed.isValid() ? pressed.row() : -1));
        execDrag(data, QPixmap(QStringLiteral(":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.png")));
    }
    Glimmet::CTableView::mouseMoveEvent(event);
}

void CDragableTableView::execDrag(QMimeData* data, const QPixmap& picture)
{
    auto* drag = new QDrag(this);
    // The drag owns the data from here on; an override of execDrag() has to take it over or delete
    // it. exec() returns once the drag has ended.
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->exec(Qt::MoveAction);
}

} // namespace clientframework
