#pragma once

#include <QObject>

namespace comm_method {
class CUnInitFunManager;
} // namespace comm_method

namespace clientframework {

// The one-time set-up of the GUI registries after the log-in: component
// table, control-panel manager, temperature-search relay, layout manager,
// view store and view-element manager. Each clean-up goes into the GUI
// clean-up list, which UnInit runs newest first.
class CInitGuiObject final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInitGuiObject)

public:
    explicit CInitGuiObject(QObject* parent = nullptr);
    ~CInitGuiObject() override;

    bool Init();
    bool UnInit();

    // The process-wide GUI clean-up list.
    static comm_method::CUnInitFunManager& guiCleanUpList();

private:
    bool m_bInit = false;
};

} // namespace clientframework
