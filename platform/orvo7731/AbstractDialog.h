#pragma once

// A module that opens as a dialog over the main window instead of a tab.

#include "platform/orvo7731/IAbstractWidget.h"

class QWidget;

namespace clientframework {

class CAbstractDialog : public orvo7731::IAbstractWidget {
public:
    ~CAbstractDialog() override {}

    // Shows the dialog with `parent` (the main window) as its parent.
    virtual void showDialog(QWidget* parent) = 0;
};

} // namespace clientframework
