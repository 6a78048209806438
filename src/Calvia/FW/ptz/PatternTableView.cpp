#include "src/Calvia/FW/ptz/PatternTableView.h"

#include <QtGui/QResizeEvent>

#include "src/Calvia/FW/ptz/PatternTableModel.h"

namespace OrvoPlayWindow {

namespace {

constexpr int kIndexWidth = 40;
constexpr int kNameWidth = 84;
// The two fixed columns (40 + 84) and room for the vertical scroll bar:
// the third column takes the rest of the view's width.
constexpr int kFixedWidths = 144;

} // namespace

CPatternTableView::CPatternTableView(QWidget* parent) : Glimmet::CTableView(parent)
{
    setHeaderHidden(true);
    connect(this, &Glimmet::CTableView::SignalClicked, this, &CPatternTableView::onItemClicked);
}

void CPatternTableView::resizeEvent(QResizeEvent* event)
{
    // The viewport's resizes come here too: the widths follow the view's
    // own width either way.
    if (model() && model()->columnCount() >= 3) {
        setColumnWidth(0, kIndexWidth);
        setColumnWidth(2, width() - kFixedWidths);
        setColumnWidth(1, kNameWidth);
    }
    Glimmet::CTableView::resizeEvent(event);
}

void CPatternTableView::onItemClicked(const QModelIndex& miIndex, Glimmet::CItemDataRole enumType)
{
    if (!miIndex.isValid())
        return;
    const QVariant recordValue = miIndex.data(CPatternTableModel::kRecordingRole);
    const bool recording = recordValue.canConvert<bool>() && recordValue.toBool();
    switch (enumType) {
    case Glimmet::OperationIcon1Role:
        // A pattern being recorded cannot be cleared.
        if (!recording)
            emit signalDeleteControl(miIndex);
        break;
    case Glimmet::OperationIcon2Role:
        emit signalRecordControl(miIndex, !recording);
        break;
    case Glimmet::OperationIcon3Role:
        if (!recording)
            emit signalPlayControl(miIndex, !miIndex.data(CPatternTableModel::kPlayingRole).toBool());
        break;
    default:
        break;
    }
}

} // namespace OrvoPlayWindow
