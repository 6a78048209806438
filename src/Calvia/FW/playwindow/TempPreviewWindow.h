#pragma once

#include <map>
#include <memory>
#include <string>

#include <QFrame>
#include <QWidget>

namespace Ui {
class UiTempPreviewWindow;
class SingleTempPreviewWindow;
} // namespace Ui

namespace OrvoPlayWindow {

// One row of the temperature-mode table: a rule (8-bit text as received)
// and its highest, lowest and average temperature in the user's unit.
struct TempPreviewRow {
    std::string strRuleName;
    float fMax = 0;
    float fMin = 0;
    float fAvg = 0;
};

// The user's unit as the system options give it: "℃" (also without
// options or for an unknown unit), "℉" or "K".
QString TemperatureUnitSuffix();

// The temperature-mode table of a tile: one row per rule, in the order the
// rules first arrive; covers the tile while it shows a camera without video.
// The unit is taken once, when the window is made. Presses, moves, clicks
// and double clicks on the table are reported so the tile can select
// itself or start a drag from it.
class CTempPreviewWindow final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempPreviewWindow)

public:
    explicit CTempPreviewWindow(QWidget* parent = nullptr);
    ~CTempPreviewWindow() override;

    void ClearRows();
    // Shows or hides the highest, lowest and average columns.
    void SetValueColumnsVisible(bool max, bool min, bool average);
    bool IsColumnShown(int column) const;
    // Adds the rule's row or rewrites it.
    void UpdateRuleRow(const TempPreviewRow& row);
    int RowCount() const;
    // The text of a cell; empty outside the table.
    QString CellText(int row, int column) const;
    // The parent's whole area.
    void FitToParent();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalClicked();
    void signalDoubleClicked();
    void signalStartClicked();
    void signalMouseMove();

private:
    std::unique_ptr<Ui::UiTempPreviewWindow> m_ui;
    std::map<std::string, int> m_rowIndex;
    QString m_unit;
};

// The single read-out of devices that report one temperature: a large value
// beside a thermometer and a name above it.
class CSingleTempPreviewWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSingleTempPreviewWindow)

public:
    explicit CSingleTempPreviewWindow(QWidget* parent = nullptr);
    ~CSingleTempPreviewWindow() override;

    // The value with the unit, "- - - " when empty; the name elided in the
    // middle to the window's width, "- - - - - -" when empty, whole in its
    // tool tip.
    void SetTemperature(const QString& value, const QString& name);
    void ClearTemperature();
    void FitToParent();

    QString GetTemperatureText() const;
    QString GetNameText() const;
    QString GetNameToolTip() const;

private:
    std::unique_ptr<Ui::SingleTempPreviewWindow> m_ui;
    QString m_unit;
};

} // namespace OrvoPlayWindow
