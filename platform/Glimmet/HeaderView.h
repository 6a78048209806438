#pragma once

// The toolkit's horizontal header: an optional check box in a section, shown
// while the model's header data of role kHeaderCheckableRole is true, its
// state taken from the header data of Qt::CheckStateRole. A click on a
// section that shows the box flips the state (Checked after anything else,
// Unchecked after Checked), writes it back into the header data and tells
// SignalHeadClicked. A section whose header data of HeaderPixmapRole holds
// a picture draws it on its right; a click on it is told as
// SignalPixmapClicked.

#include <QtWidgets/QHeaderView>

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

signals:
    void SignalHeadClicked(Qt::CheckState state);
    void SignalPixmapClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect pixmapRectIn(const QRect& sectionRect) const;

    // The section whose picture took the last press; -1 for none.
    int m_nPressedPixmapSection = -1;
};

} // namespace Glimmet
