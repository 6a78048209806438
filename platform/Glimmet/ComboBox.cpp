/*
 * Gives the combo box its own list view as the pop-up, marked by an object name.
 */
#include "platform/Glimmet/ComboBox.h"

#include <QtWidgets/QListView>

namespace Glimmet {

CComboBox::CComboBox(QWidget* parent)
    : QComboBox(parent)
{
    auto* view = new QListView(this);
    view->setObjectName(QStringLiteral("GlimmetComboBoxView"));
    setView(view);
}

} // namespace Glimmet
