#pragma once

// The voice-broadcast window content: the service's devices as a checkable
// tree, and an OK button.

#include <QtWidgets/QWidget>

class QPushButton;
class QStandardItemModel;
class QTreeView;

class CBroadcastDlg final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBroadcastDlg)

public:
    explicit CBroadcastDlg(QWidget* parent = nullptr);
    ~CBroadcastDlg() override;

    QStandardItemModel* modelForTesting() const { return m_pModel; }
    QPushButton* okButtonForTesting() const { return m_pOkBtn; }

private:
    // Fills the tree with the devices the service knows; an unanswered
    // request leaves it empty.
    void loadDevices();

    QTreeView* m_pTree = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    QPushButton* m_pOkBtn = nullptr;
};
