#pragma once

// A scrolled column of titled thumbnail groups. Each group has a title bar
// (fold arrow, name, the title buttons the owner added and the group's own
// import button) over a thumbnail list in flow layout. The pictures come by
// key from a supply function the owner installs: the group asks for the
// pictures of its keys whenever it is filled, so an owner that answers from
// a cache and reloads a group once its pictures are in shows them without
// the group knowing where they come from.
//
// Group ids start at 1. ShowCurGroup(0) shows every group, ShowCurGroup of
// a group's id only that group, and any other value (-1) none.

#include <functional>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtGui/QPixmap>
#include <QtWidgets/QScrollArea>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace Glimmet {

class CPicBaseLabel;
class CPicLabelList;

// A button of every group's title bar.
struct tagTitleBtnInfo {
    int iRole = 0; // reported by SignalTitleBtnClicked
    QString strName; // object name of the button (a default one when empty)
    QString strText; // tool tip
    QString strIcon; // icon resource
    bool bVisible = true;
};

class CPictureGroup : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPictureGroup)

public:
    using PictureSupply = std::function<QList<QPixmap>(const QStringList& keys)>;
    // The role of the import button every group's title carries.
    static constexpr int kImportRole = 1;
    static const char* const kImportIcon;

    explicit CPictureGroup(QWidget* parent = nullptr);
    ~CPictureGroup() override;

    // The title bar's height, the thumbnails' size and the room between
    // groups; for groups added afterwards.
    void Init(int titleHeight, int picWidth, int picHeight, int groupSpacing);
    void setPictureMemoryMode(PictureSupply supply);
    void setCheckBoxVisible(bool visible);
    // Buttons for the title of every group, present and later, placed before
    // the import button in the order given.
    void AddButtoninTitle(const QList<tagTitleBtnInfo>& buttons);

    // A new group at the end; its id.
    uint AddPicGroup(const QString& name, const QStringList& keys);
    // Renames the group and fills it anew with the keys; ticks stay on the
    // keys that remain. False for an unknown id.
    bool ModifyPicGroup(uint id, const QString& name, const QStringList& keys);
    bool DelPicGroup(uint id);
    bool GetPicList(uint id, CPicLabelList*& list) const;
    CPicBaseLabel* getPicLabel(CPicLabelList* list, unsigned int id) const;
    // Group id -> the 1-based positions of its ticked thumbnails; groups
    // without ticks are left out.
    QMap<uint, QList<uint>> GetCheckedPics() const;

    void ShowCurGroup(int id);
    void ExpandAllPicList();
    void FoldAllPicList();
    // Enables the title buttons of `role` of group `id`; id 0: of every
    // group, and of the groups added later.
    void UpdateTitleBtn(int role, bool enabled, unsigned int id);

    QList<uint> GetGroupIds() const;
    QString GetGroupName(uint id) const;
    bool IsGroupShown(uint id) const;
    bool IsGroupFolded(uint id) const;
    QAbstractButton* titleButton(uint id, int role) const;

signals:
    void SignalTitleBtnClicked(int iRole, unsigned int uLsh);
    void signalPicDbClicked(Glimmet::CPicLabelList* pPicList, unsigned int uPicLsh);

public slots:
    // Moves the selection of the group last clicked in to its next
    // thumbnail, and scrolls it into view.
    void OnMoveToNext();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Group;

    void fill(Group& group, const QStringList& keys, const QStringList& checkedKeys);
    void addTitleButton(Group& group, const tagTitleBtnInfo& info);
    void setFolded(Group& group, bool folded);
    void fitContent();
    Group* groupOf(const CPicLabelList* list) const;

    int m_titleHeight = 28;
    int m_picWidth = 120;
    int m_picHeight = 90;
    int m_groupSpacing = 0;
    bool m_checkBoxes = false;
    int m_shownId = 0;
    uint m_nextId = 1;
    PictureSupply m_supply;
    QList<tagTitleBtnInfo> m_titleButtons;
    QMap<int, bool> m_roleEnabled; // role -> state for every group (id 0)
    QMap<uint, Group*> m_groups;
    QList<uint> m_order;
    CPicLabelList* m_pLastList = nullptr;
    QWidget* m_pContent = nullptr;
    QVBoxLayout* m_pColumn = nullptr;
};

} // namespace Glimmet
