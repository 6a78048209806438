#pragma once

// The toolkit's message dialog: a picture, a message and the bottom buttons.
// ShowMessageInfo tells (one button), CheckMessageInfo asks (confirm or
// cancel). Pictures are drawn by the toolkit, by type.

#include <QtGui/QPixmap>

#include "platform/Glimmet/BaseDialogWithBottom.h"

namespace Glimmet {

class CLabel;

class CWarningDlg final : public CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CWarningDlg)

public:
    // Picture types of getPixmap.
    enum PixmapType : int {
        kPixmapNone = 0,
        kPixmapSuccess = 1,
        kPixmapError = 2,
        kPixmapWarning = 3,
        kPixmapQuestion = 4,
        kPixmapInformation = 5,
    };

    explicit CWarningDlg(QWidget* parent = nullptr);
    ~CWarningDlg() override;

    // Fills the dialog; a null pixmap leaves the picture out.
    void SetMessage(const QString& title, const QString& text, const QPixmap& pixmap = QPixmap());
    QString GetMessage() const;
    CLabel* GetPixmapLabel() const { return m_pPixmapLabel; }

    // Shows the message with one button and waits until it is closed.
    static void ShowMessageInfo(const QString& title, const QString& text, QWidget* parent = nullptr,
        const QPixmap& pixmap = QPixmap());
    // Asks; 1 when confirmed, 0 when cancelled or closed.
    static int CheckMessageInfo(const QString& title, const QString& text, QWidget* parent = nullptr,
        const QPixmap& pixmap = QPixmap());
    // The same with `confirmText` on the confirm button (the action asked
    // for, "Remove" for instance).
    static int CheckMessageInfo(const QString& title, const QString& text, const QString& confirmText,
        QWidget* parent = nullptr, const QPixmap& pixmap = QPixmap());
    // The toolkit's picture of a type (40 by 40); null for an unknown type.
    static QPixmap getPixmap(int type);

    QString MessageTextForTesting() const override { return GetMessage(); }

private:
    CLabel* m_pPixmapLabel = nullptr;
    CLabel* m_pTextLabel = nullptr;
};

} // namespace Glimmet
