/*
 * Shapes element and device lists into the tables and lists of the group pages. The constructors
 * map each column and role to a role of the source's column 0; the data() overrides then answer
 * what no source holds, such as icons, tips and typed text, and pass the rest to the base class.
 * Ticks of the resource table are stored in the sources themselves, while the import list keeps
 * typed names in its own hash by element id. Permission is asked whenever an icon is requested, so
 * it is never held in a model.
 */
#include "src/Calvia/FW/resources/GroupListModel.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>

#include "platform/Dorvane/DeviceManagerModel.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/orvo7731/IAbstractDevice.h"
#include "src/Calvia/FW/resources/GroupPictures.h"
#include "src/Calvia/FW/logical/PermissionController.h"

namespace clientframework {

namespace {

constexpr int kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter; // 129
constexpr int kOperationColumn = 4;
constexpr int kCheckKey = Glimmet::CheckKeyRole;
constexpr int kFilterKey = 356;
constexpr int kPassThrough = 361;

// Asked anew on each call, so an icon follows a change of permission the next time it is painted.
bool mayEditGroups()
{
    return CPermissionController::Instance().checkFunPermission1();
}

// The resource table's four pictures, loaded once per process.
struct TablePictures {
    QPixmap edit{QStringLiteral(":/Dorvane/Images/Public/VideoDevice/Edit.svg")};
    QPixmap editDisabled{QStringLiteral(":/Dorvane/Images/Public/VideoDevice/EditDis.svg")};
    QPixmap config{QStringLiteral(":/Dorvane/Images/Public/VideoDevice/Config.svg")};
    QPixmap configDisabled{QStringLiteral(":/Dorvane/Images/Public/VideoDevice/ConfigDis.svg")};
};

const TablePictures& tablePictures()
{
    // Built on the first call and not at program start, because a QPixmap needs a running
    // QGuiApplication.
    static const TablePictures pictures; // thread-safe first initialisation
    return pictures;
}

void setHeader(Glimmet::CCombination_Model& model, int section, const QString& text)
{
    model.setHeaderData(section, Qt::Horizontal, text, Qt::DisplayRole);
    model.setHeaderData(section, Qt::Horizontal, kLeftCentred, Qt::TextAlignmentRole);
}

void setCheckHeader(Glimmet::CCombination_Model& model)
{
    model.setHeaderData(0, Qt::Horizontal, 0, Qt::CheckStateRole);
    model.setHeaderData(0, Qt::Horizontal, true, Glimmet::HeaderCheckableRole);
    model.setHeaderData(0, Qt::Horizontal, kLeftCentred, Qt::TextAlignmentRole);
}

} // namespace

// An invalid answer means that the role is not handled here, which lets a caller go on to its own
// data, as CImportGroupResModel::data() does.
QVariant groupOperationData(int role, const std::function<QString(const char*)>& translate)
{
    // The permission is asked for the icons only: every other role of a
    // row is read far more often.
    switch (role) {
    case 372:
        return true;
    case 377:
        return 64;
    case Glimmet::OperationIcon1Role:
        return QPixmap(mayEditGroups() ? QStringLiteral(":/Dorvane/Images/Public/VideoDevice/EditwithBg.svg")
                                       : QStringLiteral(":/Dorvane/Images/Public/VideoDevice/EditwithBgDis.svg"));
    case Glimmet::OperationIcon2Role:
        return QPixmap(mayEditGroups() ? QStringLiteral(":/Dorvane/Images/Public/VideoDevice/DeletewithBg.svg")
                                       : QStringLiteral(":/Dorvane/Images/Public/VideoDevice/DeletewithBgDis.svg"));
    case Glimmet::OperationTip1Role:
        return translate("Modify");
    case Glimmet::OperationTip2Role:
        return translate("Remove");
    default:
        return QVariant();
    }
}

CGroupListModel::CGroupListModel(QObject* parent) : Glimmet::CCombination_Model(parent)
{
    InitGroupPictures();
    setColumnCount(5);
    setCheckHeader(*this);
    setHeader(*this, 1, tr("TheAlias"));
    setHeader(*this, 2, tr("NetworkParameters"));
    setHeader(*this, 3, tr("SerialNumber"));
    setHeader(*this, 4, tr("Operation"));
    // All five columns are fed from column 0 of the source; only the role differs. Column 2, for
    // example, shows role 733.
    AddMapping(0, Qt::DisplayRole, 0, kFilterKey);
    AddMapping(0, Qt::DecorationRole, 0, kFilterKey);
    AddMapping(1, Qt::DisplayRole, 0, Qt::DisplayRole);
    // The alias column names the channel only; its tip adds the device, so
    // that two channels of one name in a group can be told apart.
    AddMapping(1, Qt::ToolTipRole, 0, Qt::ToolTipRole);
    AddMapping(1, kPassThrough, 0, kPassThrough);
    AddMapping(1, Qt::ForegroundRole, 0, Qt::ForegroundRole);
    AddMapping(2, Qt::DisplayRole, 0, GroupNetworkParamRole);
    // Sorting has its own source role, so the order need not follow the text shown.
    AddMapping(2, Glimmet::SortKeyRole, 0, GroupNetworkSortRole);
    AddMapping(2, kPassThrough, 0, kPassThrough);
    AddMapping(2, Qt::ForegroundRole, 0, Qt::ForegroundRole);
    AddMapping(3, Qt::DisplayRole, 0, GroupSerialNumberRole);
    AddMapping(3, kPassThrough, 0, kPassThrough);
    AddMapping(3, Qt::ForegroundRole, 0, Qt::ForegroundRole);
    // The operation column maps just this role; its icons and tips come from data().
    AddMapping(4, kPassThrough, 0, kPassThrough);
}

QVariant CGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Check state, element type and connection are read from the row's first cell, whichever
    // column is asked.
    const QModelIndex first = index.sibling(index.row(), 0);
    if (role == Qt::CheckStateRole) {
        // The check box is the first column's only.
        if (index.column() != 0)
            return QVariant();
        // Until the source holds a value under the check key, the base model's own answer stands.
        const QVariant kept = Glimmet::CCombination_Model::data(first, kCheckKey);
        return kept.isValid() ? kept : Glimmet::CCombination_Model::data(index, role);
    }
    if (index.column() == kOperationColumn) {
        const TablePictures& pictures = tablePictures();
        switch (role) {
        case Glimmet::OperationIcon1Role:
            // The || binds tighter than the ?:, so either condition alone picks the enabled
            // picture: an element of type 1 shows it even without the permission. A row without a
            // type reads as 0 and depends on the permission.
            return mayEditGroups() || first.data(GroupElementTypeRole).toInt() == 1 ? pictures.edit
                                                                                     : pictures.editDisabled;
        case Glimmet::OperationIcon2Role:
            // A channel of a serial-bus device has no web configuration.
            return first.data(GroupDeviceConnectionRole).toInt() == orvo7731::IAbstractDevice::CONNECTION_SERIAL
                ? pictures.configDisabled
                : pictures.config;
        case Glimmet::OperationTip1Role:
            return tr("Modify");
        case Glimmet::OperationTip2Role:
            return tr("Configure");
        default:
            break;
        }
    }
    return Glimmet::CCombination_Model::data(index, role);
}

Qt::ItemFlags CGroupListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = Glimmet::CCombination_Model::flags(index);
    // Clears the flag on the other columns as well, in case the base model sets it there; data()
    // gives them no check state.
    return index.column() == 0 ? base | Qt::ItemIsUserCheckable : base & ~Qt::ItemIsUserCheckable;
}

bool CGroupListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole) {
        if (!index.isValid())
            return false;
        // A tick written through any column lands in column 0. If the source refuses it, the
        // result is false and no change is announced here.
        const bool done = Glimmet::CCombination_Model::setData(index.sibling(index.row(), 0), value, kCheckKey);
        if (done)
            emit dataChanged(index.sibling(index.row(), 0), index.sibling(index.row(), columnCount() - 1));
        return done;
    }
    return Glimmet::CCombination_Model::setData(index, value, role);
}

QList<QModelIndex> CGroupListModel::checkedRows() const
{
    QList<QModelIndex> rows;
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex first = index(row, 0);
        // A row without a state reads as 0, and a partly checked one as 1; neither equals Checked
        // (2), so both are left out.
        if (data(first, Qt::CheckStateRole).toInt() == Qt::Checked)
            rows.append(first);
    }
    return rows;
}

void CGroupListModel::clearAll()
{
    // The ticks must be cleared while the sources are still attached: they are kept there, and a
    // source added again later would otherwise return with its old ticks. checkedRows() hands back
    // a finished list, so writing during the loop does not disturb it.
    for (const QModelIndex& row : checkedRows())
        Glimmet::CCombination_Model::setData(row, 0, kCheckKey);
    RemoveAllModels();
}

CImportGroupResModel::CImportGroupResModel(QObject* parent) : Glimmet::CCombination_Model(parent)
{
    InitGroupPictures();
    setColumnCount(1);
}

QVariant CImportGroupResModel::data(const QModelIndex& index, int role) const
{
    // No row of this list shows a decoration, whatever its source offers.
    if (role == Qt::DecorationRole)
        return QVariant();
    if (role == Qt::EditRole && index.isValid()) {
        // The typed text is visible to the edit role only. If "Gate" is renamed to "Gate 2", the
        // editor opens with "Gate 2" while the row still displays "Gate" until its source changes.
        const auto kept = m_edits.constFind(Glimmet::CCombination_Model::data(index, 662).toString());
        return kept != m_edits.constEnd() ? QVariant(*kept) : Glimmet::CCombination_Model::data(index, Qt::DisplayRole);
    }
    // Node kind 2 marks the element rows; other rows get no operation icons.
    if (index.isValid() && Glimmet::CCombination_Model::data(index, GroupNodeKindRole).toInt() == 2) {
        const QVariant answer = groupOperationData(role, [](const char* text) {
            // The texts are spelled out as literals because Qt's translation tools collect only
            // literals; passing on the variable would leave both tips out of the translation
            // files.
            return text == QLatin1String("Modify")
                ? QCoreApplication::translate("clientframework::CImportGroupResModel", "Modify")
                : QCoreApplication::translate("clientframework::CImportGroupResModel", "Remove");
        });
        if (answer.isValid())
            return answer;
    }
    return Glimmet::CCombination_Model::data(index, role);
}

bool CImportGroupResModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return Glimmet::CCombination_Model::setData(index, value, role);
    // Keyed by element id and not by row, so the text stays with its element when rows move.
    const QString id = Glimmet::CCombination_Model::data(index, 662).toString();
    if (role == Qt::EditRole && value.isValid())
        m_edits.insert(id, value.toString());
    else
        m_edits.remove(id);
    // Sent for both roles so that a view rereads the name and an open editor its text.
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

Qt::ItemFlags CImportGroupResModel::flags(const QModelIndex& index) const
{
    // Elements are dropped between the rows of the flat list, that is into
    // the root: without this the view refuses every drag move there and the
    // window system never delivers the drop.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Every valid row can be edited in place, not only the element rows.
    return Glimmet::CCombination_Model::flags(index) | Qt::ItemIsEditable;
}

Qt::DropActions CImportGroupResModel::supportedDropActions() const
{
    // Qt's default is copy only, which would turn down a drag that offers nothing but a move, as
    // the one from CDragableTableView does.
    return Qt::CopyAction | Qt::MoveAction;
}

CDeviceListModel::CDeviceListModel(QObject* parent)
    : CCheckedDeviceModel(DeviceCombinationParam{true, true, false, 0}, parent)
{
    setColumnCount(3);
    setCheckHeader(*this);
    setHeader(*this, 1, QCoreApplication::translate("clientframework::CDeviceListModel", "TheAlias"));
    setHeader(*this, 2, QCoreApplication::translate("clientframework::CDeviceListModel", "DeviceType"));
    AddMapping(0, Qt::DisplayRole, 0, kFilterKey);
    AddMapping(0, Qt::DecorationRole, 0, kFilterKey);
    AddMapping(0, Glimmet::OperationIcon1Role, 0, kFilterKey);
    // A device row names its group by its name as listed (667); the device
    // proxy filters on the name as well (712).
    AddMapping(0, 667, 0, Dorvane::kKeyName);
    AddMapping(0, 712, 0, Dorvane::kKeyName);
    AddMapping(1, Qt::DisplayRole, 0, Qt::DisplayRole);
    AddMapping(1, kPassThrough, 0, kPassThrough);
    AddMapping(1, Qt::ForegroundRole, 0, Qt::ForegroundRole);
    // The column headed DeviceType is filled from the device's connection type.
    AddMapping(2, Qt::DisplayRole, 0, Dorvane::kKeyConnectionType);
    AddMapping(2, kPassThrough, 0, kPassThrough);
    AddMapping(2, Qt::ForegroundRole, 0, Qt::ForegroundRole);
}

} // namespace clientframework
