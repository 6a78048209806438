#pragma once

// A tile of the control-panel frame: its icon and bold name painted by the
// tile itself, the hover picture behind them while the pointer is over the
// tile or while it is pressed. The tile carries the frame it opens as pair
// data; a release of any mouse button over it is a click.

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "platform/Glimmet/MultiPairData.h"

namespace clientframework {

class CPanelItemLabel final : public QLabel, public Glimmet::CMultiPairData {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelItemLabel)

public:
    // The picture behind a hovered or pressed tile.
    static constexpr const char* kHoverPicture = ":/Orvo7731/ControlPanel/Images/ControlPanel/BackgroundHover.png";

    explicit CPanelItemLabel(QWidget* parent);
    ~CPanelItemLabel() override = default;

    void setItemPixmap(const QPixmap& pixmap);
    void setItemName(const QString& name);
    // Shown as the tile's tool tip only.
    void setItemDescription(const QString& description);
    void setItemIds(const QString& frameId, const QString& pluginId);
    void setItemPressed(bool pressed);

    QString itemName() const { return m_strName; }
    bool isItemPressed() const { return m_bPressed; }

    // What a paint of the tile draws where; `hovered` stands for the
    // pointer being over the tile.
    struct PaintPlan {
        bool hoverPicture = false;
        QColor textColor;
        QRect iconRect;  // null without an icon
        QRect nameRect;  // null without a name
        int iconFlags = 0;
        int nameFlags = 0;
    };
    PaintPlan paintPlan(bool hovered) const;

signals:
    void SignalItemClicked(CPanelItemLabel* pItem);
    void SignalItemEnter(CPanelItemLabel* pItem);
    void SignalItemSel(QString m_strFrameID, QString m_strPluginID);

protected:
    void enterEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    QString m_strName;
    QString m_strDescription;
    QString m_strFrameID;
    QString m_strPluginID;
    bool m_bPressed = false;
};

} // namespace clientframework
