/*
 * Holds the patrol list as items whose operation cell carries the row's state: two flags and the
 * icons with their tips. resetPatrols builds unconfigured rows, applyPatrolPaths marks those whose
 * patrol has points, and setPlayingRow redraws the rows around the one being called. The
 * configured flag written by setPatrolConfigured decides what updatePlayState may change, so the
 * paths have to be applied before a row is set as playing.
 */
#include "src/Calvia/FW/ptz/PatrolTableModel.h"

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/StandardItem.h"
#include "src/Calvia/FW/ptz/PTZInfoConfig.h"
#include "src/Calvia/FW/ptz/PtzListLook.h"

namespace OrvoPlayWindow {

namespace {

constexpr int kIndexColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kOperationColumn = 2;
constexpr int kColumns = 3;

} // namespace

CPatrolTableModel::CPatrolTableModel(QObject* parent)
    : Glimmet::CStandardItemModel(parent)
    , m_pixCall(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Preview.svg"))
    , m_pixStopCall(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Pause_nor.svg"))
    , m_pixEdit(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/config.svg"))
    , m_pixDelete(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Clear.svg"))
{
    setColumnCount(kColumns);
    setHeaderData(kIndexColumn, Qt::Horizontal, tr("Index"), Qt::DisplayRole);
    setHeaderData(kNameColumn, Qt::Horizontal, tr("Name"), Qt::DisplayRole);
    setHeaderData(kOperationColumn, Qt::Horizontal, tr("Operation"), Qt::DisplayRole);
    setHeaderData(kIndexColumn, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    setHeaderData(kNameColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    setHeaderData(kOperationColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

void CPatrolTableModel::appendPatrolRow(int number)
{
    // The number is padded to at least two digits: 3 becomes "03", 100 stays "100".
    auto* index = new Glimmet::CStandardItem(QString::asprintf("%02d", number));
    index->setTextAlignment(Qt::AlignCenter);
    auto* name = new Glimmet::CStandardItem(tr("Patrol") + QString::number(number));
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* operation = new Glimmet::CStandardItem;
    operation->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    operation->setData(m_pixCall, Glimmet::OperationIcon3Role);
    operation->setData(tr("CallPatrol"), Glimmet::OperationTip3Role);
    operation->setData(m_pixEdit, Glimmet::OperationIcon2Role);
    operation->setData(tr("EditPatrolNo"), Glimmet::OperationTip2Role);
    operation->setData(m_pixDelete, Glimmet::OperationIcon1Role);
    operation->setData(tr("Delete"), Glimmet::OperationTip1Role);
    operation->setData(false, kPlayingRole);
    operation->setData(false, kConfiguredRole);
    // Greyed until the camera's patrols show that this one has points.
    for (auto* item : { index, name, operation })
        item->SetEnabled(false);
    // The append has to come first: until the items are in the model, operation->index() is
    // invalid and setPatrolConfigured would return at once, leaving the call and delete icons set
    // above. From here on the model owns the three items.
    appendRow({ index, name, operation });
    // A patrol not known to have points offers only its edit icon: calling
    // or deleting an empty patrol would send the dome nothing to do.
    setPatrolConfigured(operation->index(), false);
}

void CPatrolTableModel::resetPatrols(int count)
{
    m_iPlayingRow = -1;
    clearRows();
    for (int number = 1; number <= count; ++number)
        appendPatrolRow(number);
}

void CPatrolTableModel::applyPatrolPaths(const std::vector<CruisePathStruct>& paths, int count)
{
    // Row 0 stands for patrol 1, so a path with iCruiseNo 3 and points configures row 2. A path
    // without points does not end the search, and a row that no path matches goes back to
    // unconfigured. Rows from count on keep their state.
    for (int row = 0; row < count && row < rowCount(); ++row) {
        bool configured = false;
        for (const CruisePathStruct& path : paths) {
            if (path.iCruiseNo == row + 1 && !path.vecPoints.empty()) {
                configured = true;
                break;
            }
        }
        setPatrolConfigured(index(row, kOperationColumn), configured);
    }
}

void CPatrolTableModel::setPatrolConfigured(const QModelIndex& at, bool configured)
{
    if (!at.isValid())
        return;
    const int row = at.row();
    for (int column : { kIndexColumn, kNameColumn }) {
        // item() returns a plain QStandardItem, while SetEnabled belongs to the Glimmet item,
        // hence the cast; a missing cell is passed over.
        if (auto* cell = dynamic_cast<Glimmet::CStandardItem*>(item(row, column)))
            cell->SetEnabled(configured);
    }
    QStandardItem* operation = item(row, kOperationColumn);
    if (!operation)
        return;
    operation->setData(configured, kConfiguredRole);
    // A null pixmap takes the icon away. The check against m_iPlayingRow keeps the stop icon when
    // the paths are applied again while this patrol is being called.
    operation->setData(configured ? (row == m_iPlayingRow ? m_pixStopCall : m_pixCall) : QPixmap(),
        Glimmet::OperationIcon3Role);
    operation->setData(configured ? m_pixDelete : QPixmap(), Glimmet::OperationIcon1Role);
}

void CPatrolTableModel::setPlayingRow(const QModelIndex& at, bool play)
{
    // The former row needs no reset of its own, as the loop visits each row: with row 0 playing, a
    // call for row 2 passes false for row 0 and true for row 2. An invalid index gives -1, which
    // matches no row.
    m_iPlayingRow = play && at.isValid() ? at.row() : -1;
    for (int row = 0; row < rowCount(); ++row)
        updatePlayState(index(row, kOperationColumn), row == m_iPlayingRow);
}

void CPatrolTableModel::updatePlayState(const QModelIndex& at, bool play)
{
    if (!at.isValid())
        return;
    const int row = at.row();
    QStandardItem* operation = item(row, kOperationColumn);
    if (!operation)
        return;
    const bool configured = operation->data(kConfiguredRole).toBool();
    // An unconfigured row shows no call icon, so its icon, tip and playing flag stay as they are
    // and just the text colour below is set.
    if (configured) {
        operation->setData(play ? m_pixStopCall : m_pixCall, Glimmet::OperationIcon3Role);
        operation->setData(play ? tr("StopCallingPatrol") : tr("CallPatrol"), Glimmet::OperationTip3Role);
        operation->setData(play, kPlayingRole);
    }
    const QColor colour = play ? ptzPlayingColor() : (configured ? ptzOnlineColor() : ptzOfflineColor());
    for (int column : { kIndexColumn, kNameColumn }) {
        if (QStandardItem* cell = item(row, column))
            cell->setForeground(colour);
    }
}

} // namespace OrvoPlayWindow
