#pragma once

// A path field: an editable box for the path and a button that opens the
// file chooser (with the title, file mode and filter set here) and puts the
// chosen path into the box.

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

class QComboBox;
class QToolButton;

namespace Glimmet {

class CPathComboBox final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPathComboBox)

public:
    explicit CPathComboBox(QWidget* parent = nullptr);
    ~CPathComboBox() override = default;

    void SetTitle(const QString& title);
    // A QFileDialog::FileMode value: AnyFile (0) names a file that may not
    // exist yet (a save dialog), the others choose an existing one.
    void SetFileMode(int mode);
    void SetFilter(const QString& filter);

    QString currentText() const;
    void setCurrentText(const QString& text);
    QComboBox* comboBox() const { return m_pBox; }
    QToolButton* browseButton() const { return m_pBrowse; }

signals:
    void SignalPathChanged(const QString& path);

private:
    void browse();

    QComboBox* m_pBox = nullptr;
    QToolButton* m_pBrowse = nullptr;
    QString m_title;
    QString m_filter;
    int m_mode = QFileDialog::AnyFile;
};

} // namespace Glimmet
