#pragma once

// One disk of the background service as a tile of the picture-storage
// page: its name, total and usable size in GB, a bar of the used share and
// a red border while selected.

#include <memory>
#include <string>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace Ui {
class DiskInfoWidget;
} // namespace Ui

namespace clientframework {

class CDiskInfoWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDiskInfoWidget)

public:
    explicit CDiskInfoWidget(QWidget* parent = nullptr);
    ~CDiskInfoWidget() override;

    void setDiskName(const QString& name);
    void setTotalCapacity(int gigabytes);
    // Also sets the bar to the used share (when 0 <= usable <= total).
    void setUsableSize(int gigabytes);
    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    std::string getDiskName() const { return m_strDiskName.toStdString(); }

    Ui::DiskInfoWidget* uiForTesting() const { return m_pUi.get(); }

signals:
    void signalClicked(std::string strDiskName);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The bar shows at least 6 pixels of a used share.
    void applyMinimumFill();
    bool barApplies() const;

    std::unique_ptr<Ui::DiskInfoWidget> m_pUi;
    int m_iTotalCapacity = 0;
    int m_iUsableSize = 0;
    QString m_strDiskName = QStringLiteral("C:\\");
    bool m_bSelected = false;
    QString m_strBorderColor = QStringLiteral("#2E3136");
    QString m_strNormalStyle;
};

} // namespace clientframework
