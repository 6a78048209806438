/*
 * Holds the pattern list as items whose operation cell carries the pattern's number, its called
 * and recorded flags, and the icons and tips that go with them. resetPatterns builds the rows from
 * the camera's ability; setPlayingRow and setRecordingRow then change them as the panel reports
 * what the camera does. The two states meet in the call icon, whose picture depends on both, so
 * setPlayingRow reads the recording flag back from each row.
 */
#include "src/Calvia/FW/ptz/PatternTableModel.h"

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/StandardItem.h"
#include "platform/Pellox/PTZAbility.h"
#include "src/Calvia/FW/ptz/PtzListLook.h"

namespace OrvoPlayWindow {

namespace {

constexpr int kIndexColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kOperationColumn = 2;
constexpr int kColumns = 3;

// A missing item or one without the role's data gives an invalid QVariant, which does not convert
// to bool and so counts as not recording.
bool isRecording(const QStandardItem* operation)
{
    const QVariant value = operation ? operation->data(CPatternTableModel::kRecordingRole) : QVariant();
    return value.canConvert<bool>() && value.toBool();
}

} // namespace

CPatternTableModel::CPatternTableModel(QObject* parent)
    : Glimmet::CStandardItemModel(parent)
    , m_pixCall(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Preview.svg"))
    , m_pixCallDisabled(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Preview_dis.svg"))
    , m_pixStopCall(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Stop_nor.svg"))
    , m_pixStopCallDisabled(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Stop_dis.svg"))
    , m_pixRecord(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Record_nor.svg"))
    , m_pixStopRecord(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/RecordStop_nor.svg"))
    , m_pixClear(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Clear.svg"))
    , m_pixClearDisabled(ptzMenuPixmap(":/Orvo7731/Menu/Images/Public/Menu/Clear_dis.svg"))
{
    setColumnCount(kColumns);
    setHeaderData(kIndexColumn, Qt::Horizontal, tr("Index"), Qt::DisplayRole);
    setHeaderData(kNameColumn, Qt::Horizontal, tr("Name"), Qt::DisplayRole);
    setHeaderData(kOperationColumn, Qt::Horizontal, tr("Operation"), Qt::DisplayRole);
    setHeaderData(kIndexColumn, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    setHeaderData(kNameColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    setHeaderData(kOperationColumn, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

void CPatternTableModel::appendPatternRow(int number)
{
    auto* index = new Glimmet::CStandardItem(QString::asprintf("%02d", number));
    index->setTextAlignment(Qt::AlignCenter);
    auto* name = new Glimmet::CStandardItem(tr("Pattern") + QString::number(number));
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* operation = new Glimmet::CStandardItem;
    operation->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    operation->setData(m_pixCall, Glimmet::OperationIcon3Role);
    operation->setData(tr("CallPattern"), Glimmet::OperationTip3Role);
    operation->setData(m_pixRecord, Glimmet::OperationIcon2Role);
    operation->setData(tr("StartRecordingPattern"), Glimmet::OperationTip2Role);
    operation->setData(m_pixClear, Glimmet::OperationIcon1Role);
    operation->setData(tr("ClearPattern"), Glimmet::OperationTip1Role);
    operation->setData(false, kPlayingRole);
    operation->setData(false, kRecordingRole);
    // The number is stored because it need not be the row plus one: with patternNo.min 3, row 0
    // holds pattern 3.
    operation->setData(number, kPatternNoRole);
    appendRow({ index, name, operation });
}

void CPatternTableModel::resetPatterns(const Pellox::Pattern& ability)
{
    // Both members are row numbers of the rows about to be cleared, so they must not outlive them.
    m_iPlayingRow = -1;
    m_iRecordingRow = -1;
    clearRows();
    if (!ability.bSupport) {
        appendPatternRow(1);
        return;
    }
    // Both ends belong to the range: 1 to 4 gives four rows, and a minimum above the maximum gives
    // none.
    for (int number = ability.patternNo.min; number <= ability.patternNo.max; ++number)
        appendPatternRow(number);
}

void CPatternTableModel::setPlayingRow(const QModelIndex& at, bool play)
{
    // Stopping or an invalid index gives -1, which matches no row, so the loop returns each row to
    // the call look. Starting another row works the same way: the former one is redrawn as not
    // playing in the same pass.
    m_iPlayingRow = play && at.isValid() ? at.row() : -1;
    for (int row = 0; row < rowCount(); ++row) {
        QStandardItem* operation = item(row, kOperationColumn);
        if (!operation)
            continue;
        const bool recording = isRecording(operation);
        const bool playing = row == m_iPlayingRow;
        if (playing) {
            // Recording only swaps the picture for its disabled form; the tip and the playing flag
            // follow the playing state alone.
            operation->setData(recording ? m_pixStopCallDisabled : m_pixStopCall, Glimmet::OperationIcon3Role);
            operation->setData(tr("StopCallingPattern"), Glimmet::OperationTip3Role);
        } else {
            operation->setData(recording ? m_pixCallDisabled : m_pixCall, Glimmet::OperationIcon3Role);
            operation->setData(tr("CallPattern"), Glimmet::OperationTip3Role);
        }
        operation->setData(playing, kPlayingRole);
        const QColor colour = playing ? ptzPlayingColor() : ptzOnlineColor();
        for (int column : { kIndexColumn, kNameColumn }) {
            if (QStandardItem* cell = item(row, column))
                cell->setForeground(colour);
        }
    }
}

void CPatternTableModel::setRecordingRow(const QModelIndex& at, bool record)
{
    // An invalid index clears the member but touches no item, as there is no row to redraw. With a
    // valid one just that row is redrawn, so a row marked earlier keeps its recording look until
    // this is called for it with record false.
    m_iRecordingRow = record && at.isValid() ? at.row() : -1;
    if (!at.isValid())
        return;
    QStandardItem* operation = item(at.row(), kOperationColumn);
    if (!operation)
        return;
    operation->setData(record ? m_pixStopRecord : m_pixRecord, Glimmet::OperationIcon2Role);
    operation->setData(record ? tr("StopRecordingPattern") : tr("StartRecordingPattern"), Glimmet::OperationTip2Role);
    operation->setData(record ? m_pixCallDisabled : m_pixCall, Glimmet::OperationIcon3Role);
    operation->setData(record ? m_pixClearDisabled : m_pixClear, Glimmet::OperationIcon1Role);
    // CPatternTableView reads this flag to drop call and clear clicks and to choose between
    // starting and stopping a recording, so it has to change together with the icons.
    operation->setData(record, kRecordingRole);
}

} // namespace OrvoPlayWindow
