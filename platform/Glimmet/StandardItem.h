#pragma once

// The toolkit's item: a QStandardItem made not editable (setEditable turns
// an item editable again).

#include <QtGui/QStandardItem>

namespace Glimmet {

class CStandardItem final : public QStandardItem {
public:
    CStandardItem();
    explicit CStandardItem(const QString& text);
    CStandardItem(const QIcon& icon, const QString& text);
    ~CStandardItem() override = default;

    QStandardItem* clone() const override { return new CStandardItem(*this); }

    // Enables or disables the item: a disabled item is drawn greyed and
    // cannot be selected or edited.
    void SetEnabled(bool enabled) { setEnabled(enabled); }

private:
    CStandardItem(const CStandardItem& other) = default;
};

} // namespace Glimmet
