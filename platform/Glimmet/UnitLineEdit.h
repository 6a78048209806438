#pragma once

// The toolkit's line edit with a unit text ("m", "℃") drawn inside its right
// edge; the typed text keeps clear of it.

#include <QtCore/QString>

#include "platform/Glimmet/LineEdit.h"

class QLabel;

namespace Glimmet {

class CUnitLineEdit final : public CLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CUnitLineEdit)

public:
    explicit CUnitLineEdit(QWidget* parent = nullptr);
    ~CUnitLineEdit() override = default;

    void setUnitText(const QString& unit);
    QString unitText() const;

signals:
    // The edit ended (return or the focus left), with the text.
    void SignalEditingFinished(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_pUnit = nullptr;
};

} // namespace Glimmet
