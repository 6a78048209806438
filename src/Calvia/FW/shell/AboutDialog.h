#pragma once

// The about dialog: product name, version with the build date, the rights
// line (hidden in an unbranded build) and the logo; a custom configuration
// can replace the logo and the version line.

#include "platform/Glimmet/BaseDialog.h"
#include "src/Calvia/FW/shell/OrvoString.h"

namespace Ui {
class AboutDialogClass;
}

namespace clientframework {

class CAboutDialog final : public Glimmet::CBaseDialog, public COrvoString {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAboutDialog)

public:
    CAboutDialog(QWidget* parent, const QString& version);
    ~CAboutDialog() override;

    // The build date of a compiler date literal ("Jan  3 2025") as
    // "yyyymmdd" (20250103); an unknown month gives month 0. A text too
    // short for the literal's form gives 0 for the missing parts.
    static QString buildDateText(const char* dateLiteral);

    void refreshBrand();

    Ui::AboutDialogClass* formForTesting() const { return m_ui; }

private:
    Ui::AboutDialogClass* m_ui = nullptr;
};

} // namespace clientframework
