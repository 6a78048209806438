#pragma once

#include <string>

namespace clientframework {

// The one row of SplitBtnStatusInToolBar: the resident buttons of the main
// view's split-screen toolbar, each split type number followed by "_".
class CSplitBtnStatusTable final {
public:
    // The stored text into `status`; false, `status` untouched, when the
    // table is empty.
    static bool readSplitBtnStatus(std::string& status);
    // Replaces the row, delete and insert in one transaction; always true.
    static bool saveSplitBtnStatus(const std::string& status);
};

// The spellings the main view calls.
inline bool readSplitBtnStatus(std::string& status)
{
    return CSplitBtnStatusTable::readSplitBtnStatus(status);
}
inline bool saveSplitBtnStatus(const std::string& status)
{
    return CSplitBtnStatusTable::saveSplitBtnStatus(status);
}

} // namespace clientframework
