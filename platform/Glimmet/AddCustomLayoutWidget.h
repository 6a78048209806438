#pragma once

// The editor of user-defined window divisions (numbers 201 to 205), shown in
// the live-view page's sliding panel. In add mode it makes a new division;
// in edit mode it changes or deletes one of those in the file. The operator
// picks the grid's rows and columns and merges rectangles of cells into one
// window. Saving writes the whole user-defined layout file (through a
// QSaveFile, so a failed write leaves the old file whole) and reports the
// change with SignalConfigChanged.

#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/SplitType.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"

namespace Ui {
class CAddCustomLayoutWidget;
} // namespace Ui

namespace Glimmet {

class CCustomLayoutGrid;

class CAddCustomLayoutWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAddCustomLayoutWidget)

public:
    enum ConfigChangedType : int {
        ConfigAdded = 0,
        ConfigEdited = 1,
        ConfigDeleted = 2,
    };
    enum EditMode : int {
        ModeAdd = 0,
        ModeEdit = 1,
    };
    // Most user-defined divisions the file holds.
    static constexpr int kMaxCustomLayouts = 5;
    // Largest grid side.
    static constexpr int kMaxGridSide = 8;

    // `path` is the user-defined layout file ("CustomWidgetLayout.xml").
    explicit CAddCustomLayoutWidget(const QString& path, QWidget* parent = nullptr);
    ~CAddCustomLayoutWidget() override;

    // Rereads the file and starts a new division (add) or shows the first
    // user-defined division for change (edit).
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    QString GetFilePath() const { return m_path; }
    // The divisions of the file as last read or written.
    QVector<SplitLayout> GetCustomLayouts() const { return m_layouts; }

    // In edit mode: shows division `type` of the file for change; false when
    // the file has none of that number.
    bool SelectLayout(SplitTypeData::SplitType type);
    // The division in the editor now (type Split_None while adding).
    SplitLayout GetEditedLayout() const;

    // The operations behind the form's buttons, callable from code.
    // Merges the cells chosen in the grid into one window.
    bool MergeSelection();
    // Makes every window of the chosen cells single cells again.
    bool SplitSelection();
    // Chooses the rectangle of cells from (row, column) to (row2, column2).
    void SelectCells(int row, int column, int row2, int column2);
    // Checks the input, writes the file and emits SignalConfigChanged
    // (added or edited); false, with a tip at the offending field, when the
    // input is refused or the file cannot be written.
    bool Save();
    // Removes the division being edited from the file and emits
    // SignalConfigChanged (deleted); false while adding or when the file
    // cannot be written.
    bool DeleteCurrent();

signals:
    void signalCancelBtnClicked();
    void SignalConfigChanged(
        Glimmet::CAddCustomLayoutWidget::ConfigChangedType enumChangedType, SplitTypeData::SplitType enumSplitType);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnGridSizeChanged();
    void OnLayoutChosen(int index);

private:
    bool ReadFile();
    bool WriteFile(const QVector<SplitLayout>& layouts);
    void ShowLayout(const SplitLayout& layout);
    SplitTypeData::SplitType FreeType() const;

    Ui::CAddCustomLayoutWidget* m_ui = nullptr;
    CCustomLayoutGrid* m_pGrid = nullptr;
    QString m_path;
    int m_mode = ModeAdd;
    QVector<SplitLayout> m_layouts;
    SplitTypeData::SplitType m_editedType = SplitTypeData::Split_None;
};

} // namespace Glimmet

Q_DECLARE_METATYPE(Glimmet::CAddCustomLayoutWidget::ConfigChangedType)
