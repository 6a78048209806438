#pragma once

// A module tile of the home page: the module's picture, bold name and
// wrapped description on a rounded ground; under the pointer the ground and
// the name take the skin's hover colours (the description keeps its
// colour). A press of the left button reports the module to open.

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/MultiPairData.h"

namespace Ui {
class CPanelConciseItem;
}

namespace clientframework {

class CPanelConciseItem final : public QWidget, public Glimmet::CMultiPairData {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelConciseItem)

public:
    explicit CPanelConciseItem(QWidget* parent = nullptr);
    ~CPanelConciseItem() override;

    void setItemPixmap(const QPixmap& pixmap);
    void setItemName(const QString& name);
    void setItemDescription(const QString& description);
    void setItemIds(const QString& strFrameID, const QString& strPluginID);

    QString frameId() const { return m_strFrameID; }
    QString pluginId() const { return m_strPluginID; }

signals:
    void signalItemClicked(QString strFraID, QString strPluID);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Ui::CPanelConciseItem* m_ui = nullptr;
    QString m_strFrameID;
    QString m_strPluginID;
    QString m_strNormalStyle;
    QString m_strHoverStyle;
    QString m_strNameNormalStyle;
    QString m_strNameHoverStyle;
    QString m_strDescNormalStyle;
    QString m_strDescHoverStyle;
    QString m_strContainerNormalStyle;
    QString m_strContainerHoverStyle;
};

} // namespace clientframework
