#pragma once

// Carries a temperature-history search from the live view to the history
// page (least form: the relay and its signal).

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "platform/Glimmet/ObjectSingleton.h"

namespace clientframework {

// The search the live view asks for: the cameras' rules and the time span.
struct SearchConditions {
    QStringList cameraGuids;
    QStringList ruleNames;
    qint64 beginTime = 0;
    qint64 endTime = 0;
};

class MainViewMuiltToTempSearchWidget final : public QObject,
                                              public Glimmet::CObjectSingleton<MainViewMuiltToTempSearchWidget> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainViewMuiltToTempSearchWidget)

public:
    explicit MainViewMuiltToTempSearchWidget(QObject* parent = nullptr);
    ~MainViewMuiltToTempSearchWidget() override = default;

signals:
    void signalSearchTempHistory(clientframework::SearchConditions searchConditions);
};

} // namespace clientframework

Q_DECLARE_METATYPE(clientframework::SearchConditions)
