/*
 * Keeps the resident division buttons as one ordered list, from which both the bound views and the
 * stored status text are produced. A view's request arrives in onUpdateItem, which edits the list,
 * saves it if it changed and then rebuilds the bound views, the asking one included. The views are
 * held as raw pointers, so a binding also watches for the view's destruction.
 */
#include "src/Calvia/FW/mainview/SplitBtnContainerModel.h"

#include <algorithm>
#include <string>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "src/Calvia/FW/logical/SplitBtnStatusTable.h"
#include "src/Calvia/FW/mainview/SplitBtnContainerView.h"
#include <easylogging++.h>

namespace clientframework {

QVariant CSplitBtnItem::data(int role) const
{
    // setData overwrites an existing role instead of adding it again, so a role has at most one
    // entry and the first match is the right one.
    for (const auto& entry : m_entries) {
        if (entry->first == role)
            return entry->second;
    }
    return {};
}

void CSplitBtnItem::setData(int role, const QVariant& value)
{
    for (const auto& entry : m_entries) {
        if (entry->first == role) {
            entry->second = value;
            return;
        }
    }
    m_entries.push_back(std::make_shared<std::pair<int, QVariant>>(role, value));
}

namespace {

SplitBtnItemPtr makeItem(int iSplitType)
{
    auto item = std::make_shared<CSplitBtnItem>();
    item->setData(CSplitBtnItem::SplitTypeRole, iSplitType);
    return item;
}

} // namespace

CSplitBtnContainerModel::CSplitBtnContainerModel(QObject* parent)
    : QObject(parent)
{
}

CSplitBtnContainerModel::~CSplitBtnContainerModel() = default;

void CSplitBtnContainerModel::initButtons()
{
    // This cuts the request connection and the destruction watch together. As the view list is
    // then emptied, the loading below rebuilds nothing on screen; views have to be bound again
    // afterwards.
    for (CSplitBtnContainerView* view : m_views)
        disconnect(view, nullptr, this, nullptr);
    m_views.clear();
    m_items.clear();
    loadButtons();
}

bool CSplitBtnContainerModel::loadButtons()
{
    LOG(INFO) << "querySplitBtnStatusInToolBar:";
    std::string status;
    if (!readSplitBtnStatus(status))
        return true;
    // Saved text ends with a separator: "1_4_9_" must give 1, 4 and 9. Without SkipEmptyParts the
    // end would yield an empty fourth part, which toInt would turn into type 0.
    const QStringList parts = QString::fromStdString(status).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    LOG(INFO) << "querySplitBtnStatusInToolBar:" << status;
    m_items.clear();
    // The loop below fills the list directly instead of through addButton, so the limit has to be
    // applied here: six stored types load as the first four.
    const int count = std::min(static_cast<int>(parts.size()), MaxButtons);
    for (int i = 0; i < count; ++i)
        m_items.push_back(makeItem(parts[i].toInt())); // 0 for a part that is no number
    refreshViews();
    return true;
}

bool CSplitBtnContainerModel::saveButtons()
{
    std::string status;
    // The separator follows the last type too, so types 1 and 4 become "1_4_", and an empty list
    // writes an empty text.
    for (const auto& item : m_items)
        status += item->data(CSplitBtnItem::SplitTypeRole).toString().toStdString() + "_";
    saveSplitBtnStatus(status);
    return true;
}

bool CSplitBtnContainerModel::addButton(const SplitBtnItemPtr& item)
{
    if (!item || static_cast<int>(m_items.size()) >= MaxButtons)
        return false;
    const int type = item->splitType();
    // Items are compared by division type, not by pointer, so a newly made item for a division
    // already in the bar is refused.
    const bool resident = std::any_of(
        m_items.begin(), m_items.end(), [type](const SplitBtnItemPtr& it) { return it->splitType() == type; });
    if (resident)
        return false;
    m_items.push_back(item);
    return true;
}

void CSplitBtnContainerModel::refreshViews()
{
    // A view may unbind while it rebuilds; walk a copy.
    const QList<CSplitBtnContainerView*> views = m_views;
    for (CSplitBtnContainerView* view : views)
        view->rebuildButtons(m_items);
}

void CSplitBtnContainerModel::bindView(CSplitBtnContainerView* view)
{
    // Binding a view twice would connect its signal twice, and one request would then run
    // onUpdateItem two times.
    if (!view || m_views.contains(view))
        return;
    m_views.append(view);
    connect(view, &CSplitBtnContainerView::signalItemChanged, this, &CSplitBtnContainerModel::onUpdateItem);
    // A view that goes away unbinds itself, so that no rebuild reaches it.
    connect(view, &QObject::destroyed, this, [this, view] { m_views.removeAll(view); });
    refreshViews();
}

void CSplitBtnContainerModel::unbindView(CSplitBtnContainerView* view)
{
    // removeAll returns the number removed; 0 means the view was not bound and there is nothing to
    // disconnect.
    if (!view || !m_views.removeAll(view))
        return;
    disconnect(view, nullptr, this, nullptr);
}

QList<int> CSplitBtnContainerModel::splitTypes() const
{
    QList<int> types;
    for (const auto& item : m_items)
        types.append(item->splitType());
    return types;
}

// With types 1, 4 and 9 resident, mode 1 with type 4 leaves 1 and 9 and stores "1_9_". A refused
// addition or a removal that finds nothing skips the save but still rebuilds the views.
void CSplitBtnContainerModel::onUpdateItem(int iMode, int iSplitType)
{
    bool changed = false;
    if (iMode == 0) {
        changed = addButton(makeItem(iSplitType));
    } else if (iMode == 1) {
        const auto it = std::find_if(m_items.begin(), m_items.end(),
            [iSplitType](const SplitBtnItemPtr& item) { return item->splitType() == iSplitType; });
        if (it != m_items.end()) {
            m_items.erase(it);
            changed = true;
        }
    } else {
        return;
    }
    // Written at once, so that the set outlives the program.
    if (changed)
        saveButtons();
    refreshViews();
}

} // namespace clientframework
