#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

// The word shown for a user's type.
class CUserComFunc final {
    Q_DECLARE_TR_FUNCTIONS(CUserComFunc)

public:
    // 0 "SuperUser", 1 "Administrator", 2 "Operator", translated in the
    // context "CUserComFunc"; empty for any other type.
    static QString userTypeName(int type);
};
