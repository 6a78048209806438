#pragma once

// An editable combo box for a file path with a browse button inside its
// right edge that opens the file dialog (filter, title and file mode as set).

#include <QtWidgets/QComboBox>

class QToolButton;

namespace Glimmet {

class C3PathComboBox final : public QComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(C3PathComboBox)

public:
    explicit C3PathComboBox(QWidget* parent = nullptr);
    ~C3PathComboBox() override = default;

    // A file dialog filter ("CSV(*.csv)").
    void SetFilter(const QString& filter) { m_filter = filter; }
    QString GetFilter() const { return m_filter; }
    void SetDialogTitle(const QString& title) { m_title = title; }
    QString GetDialogTitle() const { return m_title; }
    // The same title under the name the option pages call it by.
    void SetTitle(const QString& title) { SetDialogTitle(title); }
    // QFileDialog::FileMode: 0 any file (a file to write), 1 an existing
    // file, 2 a folder.
    void SetFileMode(int mode) { m_iFileMode = mode; }
    int GetFileMode() const { return m_iFileMode; }
    QToolButton* BrowseButton() const { return m_pBrowse; }

    // Puts a chosen path first and makes it current.
    void SetPath(const QString& path);

signals:
    void SignalPathChosen(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onBrowse();

    QToolButton* m_pBrowse = nullptr;
    QString m_filter;
    QString m_title;
    int m_iFileMode = 0;
};

} // namespace Glimmet
