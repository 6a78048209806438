#pragma once

// The table of the PTZ panel's patrol editor: one row per point of the
// patrol (the preset to visit, the speed of the move, the stay time), each
// cell carrying the choices its editor offers. It turns the camera's presets
// and the patrol ability into those choices and converts between its rows
// and a patrol path.

#include <vector>

#include <QtCore/QList>
#include <QtCore/QModelIndex>
#include <QtCore/QStringList>

#include "platform/Glimmet/MultiPairData.h"
#include "platform/Glimmet/StandardItemModel.h"

struct PresetStruct;
struct CruisePathStruct;

namespace Pellox {
struct Patrol;
}

namespace OrvoPlayWindow {

class CPatrolTableEditModel final : public Glimmet::CStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatrolTableEditModel)

public:
    explicit CPatrolTableEditModel(QObject* parent = nullptr);
    ~CPatrolTableEditModel() override = default;

    // The preset choices, one per preset in the given order; rows already
    // there keep their presets.
    void setPresets(const std::vector<PresetStruct>& presets);
    void setStayTimeRange(const Pellox::Patrol& ability);
    void setSpeedRange(const Pellox::Patrol& ability);

    // A row with the first preset choice, speed 30 and stay 15; nothing
    // without preset choices.
    void addPoint();
    // The path's points as rows. A point whose preset is not among the
    // choices (a special preset, preset 0) keeps its preset, shown as
    // "Preset n", so that saving writes it back.
    void loadCruisePath(const CruisePathStruct& path);
    void getCruisePath(CruisePathStruct& path) const;
    bool findPresetChoice(Glimmet::CMultiPairData& result, int presetNo) const;

    int patrolNo() const { return m_iPatrolNo; }
    const QList<Glimmet::CMultiPairData>& presetChoices() const { return m_listPresetChoices; }
    const QStringList& stayTimes() const { return m_listStayTimes; }
    const QStringList& speeds() const { return m_listSpeeds; }

private:
    void appendPoint(const Glimmet::CMultiPairData& choice, const QList<Glimmet::CMultiPairData>& choices,
        const QString& speed, const QString& stayTime);

    int m_iPatrolNo = 0;
    QList<Glimmet::CMultiPairData> m_listPresetChoices;
    QStringList m_listStayTimes;
    QStringList m_listSpeeds;
};

// The panel's point buttons.
void removePatrolPoint(CPatrolTableEditModel* model, int row);
// The index's row moves one up (down) with its items; the index of its new
// place is returned (the same index at the top or bottom), an invalid one
// for an invalid index.
QModelIndex movePatrolPointUp(CPatrolTableEditModel* model, const QModelIndex& index);
QModelIndex movePatrolPointDown(CPatrolTableEditModel* model, const QModelIndex& index);

} // namespace OrvoPlayWindow
