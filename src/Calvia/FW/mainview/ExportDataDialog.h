#pragma once

// The small panel in which the operator picks the CSV file to export
// temperature data into. It only collects the path: Save hands it to the
// owner, Close asks the owner to close the panel.

#include <memory>

#include <QtWidgets/QFrame>

class QAbstractButton;

namespace Ui {
class UiExportDataDialog;
}

namespace Glimmet {
class C3PathComboBox;
}

namespace clientframework {

class CExportDataDialog final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CExportDataDialog)

public:
    explicit CExportDataDialog(QWidget* parent = nullptr);
    ~CExportDataDialog() override;

    // Empties the path box, every entry of it.
    void clearFilePath();
    Glimmet::C3PathComboBox* pathBox() const;
    QAbstractButton* saveButton() const;
    QAbstractButton* closeButton() const;

signals:
    // The path as typed or chosen; an empty one too (the owner refuses it).
    void signalSaveData(QString& qstrFilePath);
    void signalClosed();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onFileSaveBtnClicked();
    void onCloseBtnClicked();

private:
    void retranslate();

    std::unique_ptr<Ui::UiExportDataDialog> m_ui;
};

} // namespace clientframework
