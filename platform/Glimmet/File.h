#pragma once

// Reading whole text files, chiefly style sheets from resource folders.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Glimmet {

class CFile final {
public:
    CFile() = delete;

    // The UTF-8 text of each named file of `folder`, in list order, joined
    // by a new line. A name that cannot be read is left out; an empty text
    // when none can. `folder` may be a resource folder (":/...") and may end
    // with a separator or not.
    static QString ReadAll(const QStringList& names, const QString& folder);
    // The same; the name some callers use for the style sheets of the
    // shared skin folders.
    static QString ReadAllHb(const QStringList& names, const QString& folder) { return ReadAll(names, folder); }
    // The UTF-8 text of one file; empty when it cannot be read.
    static QString ReadAll(const QString& path);
};

} // namespace Glimmet
