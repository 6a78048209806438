#pragma once

// Carries a temperature-history search from the live view to the history
// page (the relay and its signal).

#include <QtCore/QObject>

#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/temperature/data/SearchConditions.h"

namespace clientframework {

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
