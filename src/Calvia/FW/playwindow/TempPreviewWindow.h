#pragma once

#include <map>
#include <string>

#include <QFrame>

class QTableWidget;

namespace OrvoPlayWindow {

// One row of the temperature-mode table: a rule and its highest, lowest and
// average temperature in the user's unit.
struct TempPreviewRow {
    std::string strRuleName;
    float fMax = 0;
    float fMin = 0;
    float fAvg = 0;
};

// The temperature-mode table of a tile: one row per rule, in the order the
// rules first arrive; covers the tile while it shows a camera without video.
// Values carry the user's unit as the system options give it when the
// window is made.
class CTempPreviewWindow final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempPreviewWindow)

public:
    explicit CTempPreviewWindow(QWidget* parent = nullptr);
    ~CTempPreviewWindow() override;

    void ClearRows();
    // Adds the rule's row or rewrites it.
    void UpdateRuleRow(const TempPreviewRow& row);
    int RowCount() const;
    // The text of a cell; empty outside the table.
    QString CellText(int row, int column) const;
    // The parent's whole area.
    void FitToParent();

private:
    QTableWidget* m_pTable = nullptr;
    std::map<std::string, int> m_rowIndex;
    QString m_unit; // taken once, when the window is made
};

} // namespace OrvoPlayWindow
