#pragma once

// A short notice at the bottom right of the screen that goes away by
// itself: results of operations and refusals that need no answer.

#include <functional>

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

class QScreen;
class QTimer;

namespace Glimmet {

class CLabel;

class CInformationDlg final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInformationDlg)

public:
    // Shows `text` at the bottom right of the screen of `parent` (the
    // primary screen without one) for kDisplayMs; a new notice replaces the
    // one on show. The flags are the caller's presentation wishes: 1 keep
    // the notice until it is clicked, 2 error look, 3 success look, 4 stay
    // above other windows, 5 beep; every caller here passes them false.
    static void ShowInformationAtScreenRightBottom(const QString& text, QWidget* parent = nullptr, bool keep = false,
        bool error = false, bool success = false, bool onTop = false, bool beep = false);
    // A notice of a file: the reason (may be empty) above the path; a click
    // on it calls `onClick` with the path, then closes it. The notice is
    // returned, so that what the callback needs can be made its child.
    static CInformationDlg* ShowInformationAtScreenRightBottom(const QString& path, QWidget* parent,
        std::function<void(const QString&)> onClick, const QString& reason);
    // The notice on show, or null.
    static CInformationDlg* Current();
    // `text` as a notice shows it: a line may break after a path's
    // separators, so a long path wraps inside the notice instead of running
    // past its edge.
    static QString WrappableText(const QString& text);

    QString GetText() const;
    // As a click does.
    void clickForTesting() { Click(); }

    static constexpr int kDisplayMs = 3000;
    // A visible top-level window carrying this property (true) holds the
    // bottom-right corner, as the first-use guides do: notices stand above
    // it instead of under it.
    static constexpr const char* kCornerOccupantProperty = "glimmetCornerOccupant";
    // The top-left point of a notice of `size` at the bottom right of
    // `screen`, above every visible corner occupant in its column.
    static QPoint CornerPosition(QScreen* screen, const QSize& size);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit CInformationDlg(QWidget* parent);
    ~CInformationDlg() override;
    void Click();

    CLabel* m_pTextLabel = nullptr;
    QTimer* m_pTimer = nullptr;
    QString m_text;
    std::function<void(const QString&)> m_onClick;
    QString m_clickPath;
};

// A notice of a new picture at the bottom right of the screen: the picture
// small, its path below; a click calls the callback with the path (when one
// is given) and closes it.
class CSnapshotInfoWnd final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSnapshotInfoWnd)

public:
    static CSnapshotInfoWnd* ShowInformationAtScreenRightBottom(const QString& path, QWidget* parent = nullptr,
        std::function<void(const QString&)> onClick = nullptr);
    static CSnapshotInfoWnd* Current();

    QString GetPath() const { return m_path; }
    bool HasPicture() const;
    void clickForTesting() { Click(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit CSnapshotInfoWnd(QWidget* parent);
    ~CSnapshotInfoWnd() override;
    void Click();

    CLabel* m_pPicture = nullptr;
    CLabel* m_pPathLabel = nullptr;
    QTimer* m_pTimer = nullptr;
    QString m_path;
    bool m_hasPicture = false;
    std::function<void(const QString&)> m_onClick;
};

} // namespace Glimmet
