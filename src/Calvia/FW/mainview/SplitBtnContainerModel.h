#pragma once

// The resident window-division buttons of the live view's bottom tool bar:
// at most four divisions, kept in the client database (table
// SplitBtnStatusInToolBar, each type followed by "_"), shown by every bound
// tool bar view. The views ask for additions and removals
// (signalItemChanged); the model keeps the set, writes it back on every
// change and rebuilds the views. One model lives at a time (object
// singleton), made before the page that binds its view.

#include <memory>
#include <utility>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>

#include "platform/Glimmet/ObjectSingleton.h"

namespace clientframework {

class CSplitBtnContainerView;

// One resident button's data: (role, value) entries; role 256 is the division type.
class CSplitBtnItem final {
public:
    static constexpr int SplitTypeRole = 256;

    // The value of the first entry with `role`; invalid when there is none.
    QVariant data(int role) const;
    // Overwrites the entry with `role`, or appends one.
    void setData(int role, const QVariant& value);

    // The division type (role 256), 0 when unset.
    int splitType() const { return data(SplitTypeRole).toInt(); }

private:
    std::vector<std::shared_ptr<std::pair<int, QVariant>>> m_entries;
};

using SplitBtnItemPtr = std::shared_ptr<CSplitBtnItem>;
using SplitBtnItems = std::vector<SplitBtnItemPtr>;

class CSplitBtnContainerModel final : public QObject, public Glimmet::CObjectSingleton<CSplitBtnContainerModel> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSplitBtnContainerModel)

public:
    static constexpr int MaxButtons = 4;

    explicit CSplitBtnContainerModel(QObject* parent = nullptr);
    ~CSplitBtnContainerModel() override;

    // Forgets every bound view and item, then loadButtons.
    void initButtons();
    // Reads the stored set (at most the first four types; a part that is no
    // number becomes type 0) and rebuilds the views. True also when nothing
    // could be read (the items are then unchanged).
    bool loadButtons();
    // Writes the items' types in their order, each followed by "_". True.
    bool saveButtons();
    // Appends `item` when fewer than four items exist and none has its type;
    // true when it was appended.
    bool addButton(const SplitBtnItemPtr& item);
    // Rebuilds every bound view from the items, in binding order.
    void refreshViews();
    // Binds `view` (ignored when null or bound): it follows the items and its
    // requests reach onUpdateItem. All views are rebuilt.
    void bindView(CSplitBtnContainerView* view);
    // Unbinds `view`; its requests no longer reach the model.
    void unbindView(CSplitBtnContainerView* view);

    const SplitBtnItems& items() const { return m_items; }
    // The items' division types in order.
    QList<int> splitTypes() const;

public Q_SLOTS:
    // Mode 0 adds the division (refused when four are resident or it is
    // one of them), mode 1 removes it; the set is saved when it changed and
    // the views are rebuilt. Other modes do nothing.
    void onUpdateItem(int iMode, int iSplitType);

private:
    SplitBtnItems m_items;
    QList<CSplitBtnContainerView*> m_views;
};

} // namespace clientframework
