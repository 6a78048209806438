#pragma once

// Chooses which measured items of the cameras' rules are drawn as real-time
// curves, at most six: a camera selector, a table of its rules with one
// check box per available item, and the list of chosen curves with a delete
// button each. Colours are taken from and given back to the chart model's
// pool at each toggle; a run that ends rejected puts the pool back as it was
// when the dialog opened. The creator reads the results after acceptance.

#include <map>
#include <memory>
#include <vector>

#include <QtCore/QStringListModel>
#include <QtWidgets/QStyledItemDelegate>

#include "platform/Glimmet/BaseDialogWithBottom.h"
#include "src/Calvia/FW/temperature/data/RealtimeTemp.h"
#include "src/Calvia/FW/temperature/data/publicchartwork/SourceDataModel.h"

class QCheckBox;

namespace Ui {
class RulerTempCurveCfgDlg;
}

namespace clientframework {

// The chosen curves, one display text a row.
class RulerTempCurveModel final : public QStringListModel {
    Q_OBJECT

public:
    using QStringListModel::QStringListModel;
    // The check role removes the row and asks for the curve's deletion.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void signalDelectTempCurve(QString qstrTempCurveInfo);
};

// Draws a chosen curve's text and its delete button, and turns a click on
// the button into the model's deletion.
class RulerTempCurveDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // The delete button's square in an item's rectangle.
    static QRect deleteRect(const QRect& item);
};

class RulerTempCurveCfgDlg final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RulerTempCurveCfgDlg)

public:
    static constexpr int kMaxCurves = 6;

    RulerTempCurveCfgDlg(publicchartwork::SourceDataModel* chartModel, QWidget* parent);
    ~RulerTempCurveCfgDlg() override;

    // The results, read after acceptance.
    const publicchartwork::TempFeatureRuleMap& getTempFeatureRuleMap() const { return m_ruleMap; }
    int getSelectedCount() const { return m_iChosen; }
    const std::map<CameraPair, std::vector<TempCurveItem>>& getTempCurveItems() const { return m_curveItems; }

    // Read-backs for tests.
    const std::vector<QCheckBox*>& checkBoxes() const { return m_checkBoxes; }
    QCheckBox* checkBoxAt(int row, int column) const;
    QStringList chosenTexts() const;
    QString selectedLabelText() const;
    RulerTempCurveModel* listModel() const { return m_pListModel; }

public slots:
    void OnCameraChanged();
    void onDelectTempCurve(QString qstrTempCurveInfo);
    void done(int result) override;

private:
    void refreshSelectedList();
    void fillCameraSelector();
    void loadRuleTable();
    void addCheckCell(int row, int column, bool checked, bool withBox);
    void toggleCurve(int row, int itemType, bool checked);
    void setCheckBoxesEnabled(bool enabled);
    void updateSelectedLabel();
    void onCheckBoxChanged(int state);

    std::unique_ptr<Ui::RulerTempCurveCfgDlg> m_ui;
    int m_iChosen = 0;
    publicchartwork::TempFeatureRuleMap m_ruleMap;
    std::map<QString, QString> m_displayToKey;
    std::vector<QCheckBox*> m_checkBoxes;
    CameraPair m_currentCamera;
    RulerTempCurveModel* m_pListModel = nullptr;
    publicchartwork::SourceDataModel* m_pChartModel = nullptr;
    std::map<CameraPair, std::vector<TempCurveItem>> m_curveItems;
    // The pool as it was when the dialog opened.
    std::unique_ptr<publicchartwork::SeriesColorPool> m_poolAtOpen;
};

} // namespace clientframework
