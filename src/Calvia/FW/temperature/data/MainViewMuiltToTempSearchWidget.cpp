#include "src/Calvia/FW/temperature/data/MainViewMuiltToTempSearchWidget.h"

namespace clientframework {

MainViewMuiltToTempSearchWidget::MainViewMuiltToTempSearchWidget(QObject* parent) : QObject(parent)
{
    // The history page may receive the search through a queued connection.
    qRegisterMetaType<SearchConditions>("SearchConditions");
    qRegisterMetaType<SearchConditions>("clientframework::SearchConditions");
}

} // namespace clientframework
