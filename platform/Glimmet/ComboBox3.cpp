/*
 * Installs the pop-up list view under the same object name that CComboBox uses for its view.
 */
#include "platform/Glimmet/ComboBox3.h"

#include <QtWidgets/QListView>

namespace Glimmet {

C3ComboBox::C3ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    auto* view = new QListView(this);
    view->setObjectName(QStringLiteral("GlimmetComboBoxView"));
    setView(view);
}

} // namespace Glimmet
