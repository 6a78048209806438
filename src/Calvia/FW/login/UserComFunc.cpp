/*
 * Turns a user's type number into its translated word by a switch.
 */
#include "src/Calvia/FW/login/UserComFunc.h"

QString CUserComFunc::userTypeName(int type)
{
    switch (type) {
    case 0: return tr("SuperUser");
    case 1: return tr("Administrator");
    case 2: return tr("Operator");
    default: return QString();
    }
}
