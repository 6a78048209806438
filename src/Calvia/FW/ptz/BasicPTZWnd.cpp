/*
 * Creates the command layer of a PTZ panel and routes its answers to the panel's slots. The
 * connections are made in the base constructor, before the derived panel exists, which works
 * because the virtual slot is looked up when a signal arrives. No answer may arrive until the
 * derived constructor has run, as the slots are pure virtual here.
 */
#include "src/Calvia/FW/ptz/BasicPTZWnd.h"

namespace OrvoPlayWindow {

CBasicPTZWnd::CBasicPTZWnd(QWidget* parent)
    : Glimmet::CFrame(parent)
    , Glimmet::CDataObjectMapper()
    , m_pPTZControl(new CPTZControl(parent, this))
{
    ConnectControlSignals();
}

CBasicPTZWnd::~CBasicPTZWnd()
{
    m_pPTZControl.reset();
}

void CBasicPTZWnd::ConnectControlSignals()
{
    if (!m_pPTZControl)
        return;
    CPTZControl* control = m_pPTZControl.data();
    // The receivers are the virtual slots, so each answer reaches the most
    // derived panel's override.
    connect(control, &CPTZControl::signalSetDevicePatrolFinish, this, &CBasicPTZWnd::onSetCruiseFinish);
    connect(control, &CPTZControl::signalGetDevicePatrolFinish, this, &CBasicPTZWnd::onGetCruiseFinish);
    connect(control, &CPTZControl::signalGetDevicePatrolByNoFinish, this, &CBasicPTZWnd::onGetCruiseByNoFinish);
    connect(control, &CPTZControl::signalGetDevicePresetFinish, this, &CBasicPTZWnd::onGetPresetFinish);
    connect(control, &CPTZControl::signalDelDevicePatrolByNoFinish, this, &CBasicPTZWnd::onDelCruiseByNoFinish);
}

} // namespace OrvoPlayWindow
