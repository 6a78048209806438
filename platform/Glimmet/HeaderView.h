#pragma once

// The toolkit's horizontal header: an optional check box in a section, shown
// while the model's header data of role kHeaderCheckableRole is true, its
// state taken from the header data of Qt::CheckStateRole. A click on a
// section that shows the box flips the state (Checked after anything else,
// Unchecked after Checked), writes it back into the header data and tells
// SignalHeadClicked. A section whose header data of HeaderPixmapRole holds
// a picture draws it on its right; a click on it is told as
// SignalPixmapClicked.
//
// With SetPopMenuEnabled a right click offers a menu of the titled sections
// to show or hide them; a section with a check box or HeaderFixedRole is not
// listed, one with HeaderAlwaysShownRole is listed but cannot be hidden, and
// the last visible section stays. SetSaveStatePath keeps the widths, order
// and hidden sections in a file of its own: it is read back when the header
// has its sections and written after every change the user makes. A file
// that is not a state of this header's sections is left unused.

#include <QtCore/QPointer>
#include <QtWidgets/QHeaderView>

class QMenu;

namespace Glimmet {

class CHeaderView final : public QHeaderView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CHeaderView)

public:
    // Qt::UserRole + 130: whether the section shows its check box.
    static constexpr int kHeaderCheckableRole = Qt::UserRole + 130;

    explicit CHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
    ~CHeaderView() override = default;

    void SetSortIndicatorShow(bool show);
    // Whether the section draws and answers its check box now.
    bool IsSectionCheckable(int logicalIndex) const;
    Qt::CheckState SectionCheckState(int logicalIndex) const;
    // The viewport rectangle of the section's picture; empty without one.
    QRect SectionPixmapRect(int logicalIndex) const;

    void SetPopMenuEnabled(bool enabled) { m_bPopMenuEnabled = enabled; }
    bool IsPopMenuEnabled() const { return m_bPopMenuEnabled; }
    // Whether the column menu may hide the section now.
    bool CanHideSection(int logicalIndex) const;

    // The state file is `folder`/`headerName`.state (the name may hold
    // sub-folders). The saved state is applied at once if the header has
    // its sections, else as soon as it gets them.
    void SetSaveStatePath(const QString& folder, const QString& headerName);
    QString StateFilePath() const { return m_strStateFile; }
    // The same in two steps, as the list pages call it: the folder, then
    // the name (which applies both).
    void SetIsSupportRightClickMenu(bool enabled) { SetPopMenuEnabled(enabled); }
    void SetApplyPath(const QString& folder) { m_strApplyPath = folder; }
    void SetHeaderViewName(const QString& headerName) { SetSaveStatePath(m_strApplyPath, headerName); }
    // Writes the state file; false without a path, sections or on a write error.
    bool SaveStateToFile() const;
    // Applies the state file; false (and nothing changed) when it is missing
    // or not a state of these sections.
    bool RestoreStateFromFile();

signals:
    void SignalHeadClicked(Qt::CheckState state);
    void SignalPixmapClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRect pixmapRectIn(const QRect& sectionRect) const;
    bool isSectionPinned(int logicalIndex) const;
    void showAllPinnedSections();
    void onSectionCountChanged(int oldCount, int newCount);

    bool m_bPopMenuEnabled = false;
    QPointer<QMenu> m_pColumnMenu;
    QString m_strStateFile;
    QString m_strApplyPath; // the folder SetHeaderViewName puts the state file in
    bool m_bRestorePending = false;
    // The state when the last press began; a release compares with it.
    QByteArray m_stateAtPress;

    // The section whose picture took the last press; -1 for none.
    int m_nPressedPixmapSection = -1;
};

} // namespace Glimmet
