#pragma once

#include <QtCore/QString>

namespace clientframework {

// The product's display name for window titles and messages, mixed into the
// windows that show it. Read afresh from the installation's software
// information at every call.
class COrvoString {
public:
    QString softNameString() const;
    // The same text, for title bars and the about dialog.
    QString titleSoftNameString() const;
};

} // namespace clientframework
