#include "src/Calvia/FW/resources/GroupResModel.h"

#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QLatin1String>

#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupPictures.h"

namespace clientframework {

namespace {

std::shared_ptr<orvo7731::IGroupManager> sharedOf(const std::unique_ptr<quarrin::CGroupManagerDeletage>& delegate)
{
    return delegate ? delegate->GetSharedManager() : nullptr;
}

} // namespace

CGroupResModel::CGroupResModel(Dorvane::LogicNodeParam node, QObject* parent)
    : CGroupResModel(std::make_unique<quarrin::CGroupManagerDeletage>(), node, parent)
{
}

CGroupResModel::CGroupResModel(
    std::unique_ptr<quarrin::CGroupManagerDeletage> delegate, const Dorvane::LogicNodeParam& node, QObject* parent)
    : Dorvane::CEncodeLogicModel(sharedOf(delegate), parent, node)
    , m_pDelegate(std::move(delegate))
{
    InitGroupPictures();
}

CGroupResModel::~CGroupResModel() = default;

bool CGroupResModel::isLoaded() const
{
    return m_pDelegate && m_pDelegate->IsLoaded();
}

bool CGroupResModel::load()
{
    if (!m_pDelegate)
        return false;
    if (m_pDelegate->IsLoaded())
        return true;
    std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
    if (!m_pDelegate->getAllGroups(groups))
        return false;
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
    return true;
}

QVariant CGroupResModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return Dorvane::CEncodeLogicModel::data(index, role);
    const int kind = NodeKind(index);
    if (kind == Dorvane::LogicNodeChannels && role == Qt::DisplayRole)
        return QCoreApplication::translate("clientframework::CGroupResModel", "EncodingChannel");
    if (kind == Dorvane::LogicNodeGroup) {
        const QVariant answer = groupOperationData(role, [](const char* text) {
            return text == QLatin1String("Modify")
                ? QCoreApplication::translate("clientframework::CGroupResModel", "Modify")
                : QCoreApplication::translate("clientframework::CGroupResModel", "Remove");
        });
        if (answer.isValid())
            return answer;
        // The group's name as stored (the display text is the old name
        // while the row's editor is open).
        if (role == GroupNameRole)
            return Dorvane::CEncodeLogicModel::data(index, Qt::DisplayRole);
    }
    return Dorvane::CEncodeLogicModel::data(index, role);
}

Qt::ItemFlags CGroupResModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = Dorvane::CEncodeLogicModel::flags(index);
    // Groups are dropped between the top-level rows, that is into the root:
    // without this the tree refuses every drag move there and the window
    // system never delivers the drop.
    if (!index.isValid())
        return base | Qt::ItemIsDropEnabled;
    const int kind = NodeKind(index);
    // The encoding-channel node has no name of its own to edit.
    if (kind == Dorvane::LogicNodeChannels)
        return base;
    // Groups are reordered by dragging them within the tree.
    if (kind == Dorvane::LogicNodeGroup)
        return base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return base | Qt::ItemIsEditable;
}

Qt::DropActions CGroupResModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace clientframework
