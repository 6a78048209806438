#pragma once

// The toolkit's tree view: its header is a CHeaderView, a click on an item
// is told as SignalClicked, and the automatic propagation of check states
// between parents and children is chosen by SetAutoChangeCheckbox.

#include "platform/Glimmet/AbstractItemView.h"

namespace Glimmet {

class CHeaderView;

class CTreeView : public CAbstractItemView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTreeView)

public:
    // Propagation modes: 0 leaves every check state to the model.
    enum AutoChangeCheckboxMode : int {
        kAutoChangeNone = 0,
    };

    explicit CTreeView(QWidget* parent = nullptr);
    ~CTreeView() override = default;

    void SetAutoChangeCheckbox(int mode) { m_nAutoChangeMode = mode; }
    int GetAutoChangeCheckbox() const { return m_nAutoChangeMode; }
    CHeaderView* GetHeaderView() const { return m_pHeaderView; }

signals:
    void SignalClicked(const QModelIndex& index);

private:
    CHeaderView* m_pHeaderView = nullptr;
    int m_nAutoChangeMode = kAutoChangeNone;
};

} // namespace Glimmet
