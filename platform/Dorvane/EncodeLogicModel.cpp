#include "platform/Dorvane/EncodeLogicModel.h"

namespace Dorvane {

struct CEncodeLogicModel::ElementRow {
    std::shared_ptr<orvo7731::IElement> element;
    QVariant decoration;
    QVariant toolTip;
};

struct CEncodeLogicModel::GroupRow {
    std::shared_ptr<orvo7731::IGroup> group;
    std::vector<std::unique_ptr<ElementRow>> elements;
    QVariant decoration;
    QVariant toolTip;
};

CEncodeLogicModel::CEncodeLogicModel(std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent,
                                     const LogicNodeParam& node)
    : QAbstractItemModel(parent), m_groupManager(std::move(groupManager)), m_node(node)
{
}

CEncodeLogicModel::~CEncodeLogicModel() = default;

QModelIndex CEncodeLogicModel::index(int, int, const QModelIndex&) const { return QModelIndex(); }
QModelIndex CEncodeLogicModel::parent(const QModelIndex&) const { return QModelIndex(); }
int CEncodeLogicModel::rowCount(const QModelIndex&) const { return 0; }
int CEncodeLogicModel::columnCount(const QModelIndex&) const { return 1; }
QVariant CEncodeLogicModel::data(const QModelIndex&, int) const { return QVariant(); }
bool CEncodeLogicModel::setData(const QModelIndex&, const QVariant&, int) { return false; }
Qt::ItemFlags CEncodeLogicModel::flags(const QModelIndex& index) const { return QAbstractItemModel::flags(index); }
orvo7731::IElement* CEncodeLogicModel::FindElementByElementID(const std::string&) const { return nullptr; }
QModelIndex CEncodeLogicModel::GetElementIndexByElementID(const std::string&) const { return QModelIndex(); }
orvo7731::IElement* CEncodeLogicModel::FindElementByElementIndex(const QModelIndex&) const { return nullptr; }
orvo7731::IGroup* CEncodeLogicModel::FindAreaByAreaID(const std::string&) const { return nullptr; }
QModelIndex CEncodeLogicModel::GetAreaIndexByAreaID(const std::string&) const { return QModelIndex(); }
std::vector<orvo7731::IElement*> CEncodeLogicModel::GetAllElementsByAreaID(const std::string&) const { return {}; }
std::vector<LogicAreaModel> CEncodeLogicModel::GetAllAreaModels() const { return {}; }
bool CEncodeLogicModel::FindAreaModelByAreaID(const std::string&, LogicAreaModel&) const { return false; }
void CEncodeLogicModel::Refresh() {}
void CEncodeLogicModel::onGroupNotify(const orvo7731::IGroupManagerObserver::Param&) {}

} // namespace Dorvane
