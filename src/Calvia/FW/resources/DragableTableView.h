#pragma once

// The resource table of the group pages: a toolkit table whose rows can be
// dragged out, the payload being the pressed row's number as text. It may
// show a button in the middle of its empty viewport (setBtnVisible); a click
// on it is told as signalBtnClicked.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include "platform/Glimmet/TableView.h"

class QMimeData;
class QPushButton;

namespace clientframework {

class CDragableTableView : public Glimmet::CTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDragableTableView)

public:
    explicit CDragableTableView(QWidget* parent = nullptr);
    ~CDragableTableView() override = default;

    QString dragFormat() const { return m_strDragFormat; }

    // The button inside the empty table: shown while the model has no rows
    // and the button is set visible (hidden by default).
    void setBtnVisible(bool visible);
    void setBtnDisable(bool disabled);
    void setBtnText(const QString& text);
    QPushButton* emptyViewButton() const { return m_pEmptyButton; }

    void setModel(QAbstractItemModel* model) override;

signals:
    void signalBtnClicked();

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // Runs the drag the view starts (takes the data); overridable so that
    // the start of a drag can be watched without a drag loop.
    virtual void execDrag(QMimeData* data, const QPixmap& picture);

private:
    void updateEmptyButton();

    QPoint m_pressPoint;
    QPushButton* m_pEmptyButton = nullptr;
    bool m_bEmptyButtonWanted = false;
    QList<QMetaObject::Connection> m_modelConnections;
    QString m_strDragFormat = QStringLiteral("application/x-qtablestandarditemmodeldatalist");
};

} // namespace clientframework
