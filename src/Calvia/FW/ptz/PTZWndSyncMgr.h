#pragma once

// The PTZ panels of the process by the camera each shows, so that a change
// made from one panel (auto pan, light, wiper, a preset, the heater) is
// repainted on every panel of that camera. Created on first use under a
// lock; the map is used on the GUI thread only.

#include <string>

#include <QtCore/QMap>

class CPTZControlWnd;

class CPTZWndSyncMgr final {
public:
    static CPTZWndSyncMgr* Instance();

    // Registers the panel under its camera's identifier, replacing an older
    // entry; false when the panel has no valid camera.
    bool addWnd(CPTZControlWnd* pWnd);
    // False for a null panel.
    bool removeWnd(CPTZControlWnd* pWnd);
    // onSyncState (kind, value) on every registered panel of pFrom's camera,
    // pFrom among them when it is registered.
    void notifyState(CPTZControlWnd* pFrom, int iKind, int iValue);

    bool isRegisteredForTesting(CPTZControlWnd* pWnd) const { return m_mapWnds.contains(pWnd); }
    int countForTesting() const { return m_mapWnds.size(); }

private:
    CPTZWndSyncMgr() = default;

    QMap<CPTZControlWnd*, std::string> m_mapWnds;
};
