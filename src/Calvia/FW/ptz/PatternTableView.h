#pragma once

// The list of the PTZ panel's "Pattern" tab: a click on an operation icon of
// a row becomes a request to the panel (call or stop calling the pattern,
// record or stop recording it, clear it). While a pattern is recorded its
// call and clear icons do nothing.

#include "platform/Glimmet/TableView.h"

namespace OrvoPlayWindow {

class CPatternTableView final : public Glimmet::CTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatternTableView)

public:
    explicit CPatternTableView(QWidget* parent = nullptr);
    ~CPatternTableView() override = default;

signals:
    void signalPlayControl(QModelIndex miIndex, bool bPlay);
    void signalRecordControl(QModelIndex miIndex, bool bRecord);
    void signalDeleteControl(QModelIndex miIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onItemClicked(const QModelIndex& miIndex, Glimmet::CItemDataRole enumType);
};

} // namespace OrvoPlayWindow
