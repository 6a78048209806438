#pragma once

// The logic of one page of the local configuration: it reaches its widgets
// through the configuration page's form, fills them from the client's
// system configuration, tells whether the user changed them, checks them,
// writes them back and restores their defaults. The object is never shown;
// it is a QWidget only for its translation context and its slots.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace Ui {
class CSysOptWidget;
} // namespace Ui

namespace clientframework {

class CSystemConfig;
class CSystemOptionWidget;

class CBaseSysOpt : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBaseSysOpt)

public:
    struct SaveResult {
        // 1 saved, -1 failed (m_strErrorInfo says why), anything else: nothing to report.
        int code = 0;
        bool needReboot = false;
        bool needReconnect = false;
    };

    CBaseSysOpt(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner);
    ~CBaseSysOpt() override = default;

    virtual bool Load() = 0;
    virtual bool IsModified() = 0;
    virtual bool Save(SaveResult& result) = 0;
    virtual bool Validate() = 0;
    virtual bool RestoreDefault() = 0;

    bool m_bLoaded = false;
    QString m_strErrorInfo;

protected:
    // The system configuration, read anew at every step; null when missing.
    static CSystemConfig* config();
    // Commits the configuration. A refusal of the service becomes code -1
    // with its reason in m_strErrorInfo (and the options stay unsent, so
    // the next save sends them again); success leaves `result` alone.
    bool commit(CSystemConfig* config, SaveResult* result);
    // The configuration page as the parent of the page's message boxes.
    QWidget* ownerWidget() const;

    Ui::CSysOptWidget* m_pUi = nullptr;
    CSystemOptionWidget* m_pOwner = nullptr;
};

} // namespace clientframework
