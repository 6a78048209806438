#pragma once

#include <memory>

#include "platform/Glimmet/BaseDialogWithBottom.h"

namespace Ui {
class UiLogBackup;
} // namespace Ui

namespace Glimmet {
class CPathComboBox;
} // namespace Glimmet

namespace clientframework {

// The modal dialog in which the operator names the file of a log backup.
// It hands the path over only when one is given and it is at most 260
// characters long; the caller checks the type and writes the file.
class CLogBackup final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLogBackup)

public:
    static constexpr int kMaxPathLength = 260;

    explicit CLogBackup(QWidget* parent = nullptr);
    ~CLogBackup() override;

    Glimmet::CPathComboBox* pathBox() const;

signals:
    void signalAccepted(QString path);

private slots:
    void onAccepted();

private:
    std::unique_ptr<Ui::UiLogBackup> m_ui;
};

} // namespace clientframework
