#pragma once

// The abstract base of the PTZ panel: it owns the panel's command layer for
// the panel's whole life and turns the worker's five answers into five
// virtual slots that the panel implements. The answers arrive on the GUI
// thread; the command layer disabled the panel before each request and the
// panel's slot is where it enables itself again.

#include <vector>

#include <QtCore/QSharedPointer>

#include "platform/Glimmet/DataObjectMapper.h"
#include "platform/Glimmet/Frame.h"
#include "src/Calvia/FW/ptz/PTZControl.h"

namespace OrvoPlayWindow {

class CBasicPTZWnd : public Glimmet::CFrame, public Glimmet::CDataObjectMapper {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBasicPTZWnd)

public:
    explicit CBasicPTZWnd(QWidget* parent = nullptr);
    // The command layer goes first (stopping its worker), then the bases.
    ~CBasicPTZWnd() override;

public slots:
    virtual void onSetCruiseFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode) = 0;
    virtual void onGetCruiseFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        std::vector<CruisePathStruct> vecCruisePath)
        = 0;
    virtual void onGetCruiseByNoFinish(
        orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, CruisePathStruct struCruisePath)
        = 0;
    virtual void onGetPresetFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        std::vector<PresetStruct> vecPreset)
        = 0;
    virtual void onDelCruiseByNoFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode) = 0;

protected:
    void ConnectControlSignals();

    QSharedPointer<CPTZControl> m_pPTZControl;
};

} // namespace OrvoPlayWindow
