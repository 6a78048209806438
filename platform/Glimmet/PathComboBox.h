#pragma once

// A path field: an editable box for the path and a button that opens the
// file chooser (with the title, file mode and filter set here) and puts the
// chosen path into the box.

#include <functional>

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

    // Replaces the file chooser of every path field (the file mode, title,
    // start path and filter in; the chosen path out, empty when cancelled);
    // an empty function brings the system's chooser back.
    using FileChooser
        = std::function<QString(int mode, const QString& title, const QString& start, const QString& filter)>;
    static void SetFileChooserForTesting(FileChooser chooser);
    // Opens the chooser as the browse button does.
    void Browse() { browse(); }
    int fileMode() const { return m_mode; }
    QString filter() const { return m_filter; }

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
