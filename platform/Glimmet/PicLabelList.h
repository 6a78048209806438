#pragma once

// A paged grid of picture labels. Each label shows a thumbnail (a picture
// file scaled into the label size, or a picture handed over with its key),
// carries a tooltip and an id, and can be selected (Ctrl-click adds to the
// selection) and, when the list shows check boxes, ticked. The list tells
// its page bar how many pages there are, and reports clicks and double
// clicks. In flow layout every label is shown and the list's height follows
// its width, for a list that sits in a scrolled column.
// CPicDataModel holds a data item per label id; the list fills a selection
// model with the items of the selected labels when asked.

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/MultiPairData.h"

class QGridLayout;

namespace Glimmet {

// The key/value data of one label.
class CDataItem : public CMultiPairData {
public:
    CDataItem() = default;
};

// Label id -> data item.
class CPicDataModel : public QObject {
    Q_OBJECT
public:
    explicit CPicDataModel(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    // A copy of the item of that id; an empty item when there is none.
    CDataItem GetItem(uint id) const { return m_items.value(id); }
    bool HasItem(uint id) const { return m_items.contains(id); }
    void AddItem(uint id, const CDataItem& item) { m_items.insert(id, item); }
    void RemoveItem(uint id) { m_items.remove(id); }
    void Clear() { m_items.clear(); }
    int GetItemNum() const { return m_items.size(); }
    // The ids in the order the items were asked for by the selection.
    QList<uint> GetIds() const { return m_order; }
    // The item at a position of that order.
    CDataItem GetItemAt(int position) const { return m_items.value(m_order.value(position)); }

private:
    friend class CPicLabelList;
    QMap<uint, CDataItem> m_items;
    QList<uint> m_order;
};

class CPicBaseLabel;
class CPicLabel;

class CPicLabelList : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPicLabelList)

public:
    // The id no label has.
    static constexpr uint kNoPic = 0xFFFFFFFFu;

    CPicLabelList(int labelWidth, int labelHeight, QWidget* parent = nullptr);
    ~CPicLabelList() override;

    void SetModel(CPicDataModel* model) { m_pModel = model; }
    CPicDataModel* GetModel() const { return m_pModel; }

    // One label per picture path, appended; their new ids in the same order.
    QList<uint> AddPics(const QStringList& paths);
    // One label per key showing the picture at the same position (none past
    // the end of `pictures`), appended; their new ids in the same order.
    QList<uint> AddPicsWithPictures(const QStringList& keys, const QList<QPixmap>& pictures);
    // The labels in list order.
    QList<CPicBaseLabel*> GetPicLabels() const;
    // The label of that id; null when there is none.
    CPicBaseLabel* GetPicLabel(uint id) const;
    // Check boxes on every label, present and later, numbered from 1.
    void SetCheckBoxVisible(bool visible);
    bool IsCheckBoxVisible() const { return m_checkBoxes; }
    // The 1-based positions of the ticked labels.
    QList<uint> GetCheckedPics() const;
    // Every label shown, the height fitted to the width (see above).
    void SetFlowLayout(bool flow);
    // The height that shows every label at `width` in flow layout.
    int FlowHeight(int width) const;
    // Tooltips of the labels added last, in their order.
    void SetLabelTips(const QStringList& tips);
    // Takes the labels off the list (and their items out of the model).
    void DelPics(const QList<uint>& ids);
    // The selected ids in list order; `selection` (when given) is filled with
    // their items.
    QList<uint> GetSelectedPics(CPicDataModel* selection = nullptr) const;
    void SetNoSelectedPic();
    void SetPicSelected(uint id, bool selected);
    // The id after `id` in the list; kNoPic at the end or for an unknown id.
    uint GetNextPicLsh(uint id) const;
    uint GetFirstPicLsh() const;
    QList<uint> GetPicIds() const { return m_order; }
    QString GetLabelTip(uint id) const;
    QString GetPicPath(uint id) const;
    int GetPageCount() const;
    uint GetCurrentPage() const { return m_currentPage; }
    // Labels per page (at least 1), from the list's size.
    int GetPageSize() const;
    // The labels of the shown page, in order.
    QList<uint> GetShownPics() const;

    // Tests and keyboard users: a click as the mouse gives it.
    void ClickPic(uint id, bool ctrl);
    void DoubleClickPic(uint id);

signals:
    void SignalSetPageInfo(unsigned int totalPages, unsigned int currentPage);
    void SignalLabelClicked();
    void SignalLabelDbClicked(unsigned int id);

public slots:
    // Shows page `page` (from 1); out of range: the nearest page.
    void OnShowPage(unsigned int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void tellPages();
    int columnsFor(int width) const;
    void numberCheckBoxes();

    int m_labelWidth;
    int m_labelHeight;
    uint m_nextId = 1;
    uint m_currentPage = 1;
    QList<uint> m_order;
    QMap<uint, CPicLabel*> m_labels;
    CPicDataModel* m_pModel = nullptr;
    QGridLayout* m_pGrid = nullptr;
    int m_lastPageSize = 0;
    int m_lastColumns = 0;
    bool m_checkBoxes = false;
    bool m_flow = false;
};

} // namespace Glimmet
