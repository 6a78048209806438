#pragma once

// Arranges a set of widgets (the live-view tiles) in a parent widget by a
// window division read from layout files: a built-in file ("WidgetLayout.xml")
// and a user-defined one ("CustomWidgetLayout.xml"). One widget can be shown
// maximized over the whole parent in place of the division.
//
// File form: <Config version="N"> with one <Layout type=".." name=".."
// rows=".." columns=".."> per division. A division without <Window> children
// has one window per cell, in row order; otherwise its windows are its
// <Window row=".." column=".." rows=".." columns=".."/> children in order
// (rows and columns are the window's span, 1 when left out).

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/SplitType.h"

namespace Glimmet {

// The version mark of the shipped built-in file: an older or unmarked copy
// in the user's folder is replaced by the shipped one at start.
constexpr int kWidgetLayoutVersion = 2;

// One division: its grid and its windows, each a rectangle of cells
// (x = column, y = row, width = columns, height = rows).
struct SplitLayout {
    SplitTypeData::SplitType type = SplitTypeData::Split_None;
    QString name;
    int rows = 0;
    int columns = 0;
    QVector<QRect> windows;

    bool IsValid() const;
};

// Reads the <Layout> entries of one layout file, in file order. Entries that
// are not sound (no type, a grid outside 1..8, windows outside the grid or
// overlapping each other) are left out. False when the file cannot be read
// or parsed; `version` gets the root's "version" (0 without one).
bool ReadSplitLayouts(const QString& path, QVector<SplitLayout>& layouts, int* version = nullptr);
// The text of a layout file holding `layouts` (windows always listed).
QByteArray WriteSplitLayouts(const QVector<SplitLayout>& layouts, int version);
// The version mark of a layout file; 0 when it has none or cannot be read.
int ReadLayoutFileVersion(const QString& path);

class CWidgetLayoutMgr : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CWidgetLayoutMgr)

public:
    explicit CWidgetLayoutMgr(QObject* parent = nullptr);
    ~CWidgetLayoutMgr() override;

    // Reads the layout files (the first holds the built-in divisions, the
    // others user-defined ones); a division read later replaces one of the
    // same number. The files' former divisions are forgotten. False when no
    // file could be read.
    bool LoadLayoutFiles(const QStringList& files);
    // Reads the files, takes the widgets (in window order) and shows
    // division `type` in `parent`. A widget that was arranged before and is
    // not in the new list is left where it is.
    bool Init(const QStringList& files, QWidget* parent, const QList<QWidget*>& widgets, SplitTypeData::SplitType type);
    // Reads the user-defined divisions again from `path` (the built-in
    // divisions stay). What is shown does not change until the next
    // ReDisplay, also when its division was changed or removed.
    bool ReLoadCustomLayout(const QString& path);
    // Shows division `type`: the first widgets take its windows (windows
    // beyond the last widget stay empty), the others are hidden; a maximized
    // widget is restored. False, with nothing changed, for a division that is
    // not known.
    bool ReDisplay(SplitTypeData::SplitType type);

    // The division shown; Split_None before the first ReDisplay.
    SplitTypeData::SplitType GetSplitType() const { return m_current; }
    // Windows of a division; 0 for one not known.
    int GetWndCountByType(SplitTypeData::SplitType type) const;
    // Cells of a division's grid; 0 for one not known.
    int GetVirtualWndCountByType(SplitTypeData::SplitType type) const;
    // Rows and columns of cells the widget covers in the division as shown;
    // false (and 0, 0) when it takes no window of it.
    bool GetWidgetSpan(QWidget* widget, int& rows, int& columns) const;
    // The user-defined divisions known, in file order.
    void GetCustomLayoutType(QVector<SplitTypeData::SplitType>& types) const;
    // Of the candidates with at most `wndCount` windows, the one with the
    // fewest windows that still holds `cameraCount` (the first of equals);
    // the largest when none holds that many; Split_None when none fits.
    SplitTypeData::SplitType GetSuitableLayoutType(
        int cameraCount, int wndCount, const QVector<SplitTypeData::SplitType>& candidates) const;
    // The name of a division (a user-defined one's given name); empty when
    // not known.
    QString GetLayoutNameByType(SplitTypeData::SplitType type) const;
    // A division's form; false when not known.
    bool GetLayout(SplitTypeData::SplitType type, SplitLayout& layout) const;

    // Shows `widget` alone over the whole parent. Ignored for a widget that
    // takes no window of the division shown.
    void ShowMaximized(QWidget* widget);
    // Back from maximized to the division shown.
    void ShowNormal();
    // True when `widget` is the one shown maximized.
    bool Maximized(QWidget* widget) const;
    // True while some widget is shown maximized.
    bool IsMaximized() const { return !m_maximized.isNull(); }
    QWidget* MaximizedWidget() const { return m_maximized.data(); }

    // Gap in pixels between neighbouring windows.
    static constexpr int kSpacing = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const SplitLayout* Find(SplitTypeData::SplitType type) const;
    void Arrange();

    QMap<int, SplitLayout> m_builtIn;
    QMap<int, SplitLayout> m_custom;
    QVector<SplitTypeData::SplitType> m_customOrder;
    QPointer<QWidget> m_parent;
    QList<QPointer<QWidget>> m_widgets;
    QPointer<QWidget> m_maximized;
    SplitLayout m_shown; // the form of the division shown, as it was shown
    SplitTypeData::SplitType m_current = SplitTypeData::Split_None;
};

} // namespace Glimmet
