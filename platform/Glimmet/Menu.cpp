#include "platform/Glimmet/Menu.h"

namespace Glimmet {

namespace {
void prepare(QMenu* menu)
{
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
}
} // namespace

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
    prepare(this);
}

CMenu::CMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    prepare(this);
}

} // namespace Glimmet
