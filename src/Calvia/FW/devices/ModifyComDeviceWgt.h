#pragma once

// The small form that renames a serial (RS-485) device, kind 0, or a camera
// of the resource-management page, kind 1, shown in the page's overlay.

#include <string>

#include <QtWidgets/QWidget>

namespace Ui {
class ModifyComDeviceWgt;
} // namespace Ui

namespace clientframework {

class ModifyComDeviceWgt final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModifyComDeviceWgt)

public:
    // `name` is the current name (UTF-8). Kind 0 shows the add-mode row and
    // takes names of up to 32 characters, kind 1 hides that row and takes 48.
    ModifyComDeviceWgt(const std::string& name, QWidget* parent, int kind);
    ~ModifyComDeviceWgt() override;

signals:
    // The caller hides the overlay.
    void signalHide();
    // A changed name, UTF-8, as typed (blanks kept).
    void signalConfirm(std::string);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onCancelBtnClick();
    void onModifyBtnClick();

private:
    void applyTexts();

    Ui::ModifyComDeviceWgt* m_ui;
    std::string m_name;
    int m_kind = 0;
};

} // namespace clientframework
