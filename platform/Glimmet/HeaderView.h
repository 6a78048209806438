#pragma once

// The toolkit's horizontal header: an optional check box in a section, shown
// while the model's header data of role kHeaderCheckableRole is true, its
// state taken from the header data of Qt::CheckStateRole. A click on a
// section that shows the box flips the state (Checked after anything else,
// Unchecked after Checked), writes it back into the header data and tells
// SignalHeadClicked.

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

signals:
    void SignalHeadClicked(Qt::CheckState state);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace Glimmet
