#pragma once

// The toolkit's item: a QStandardItem made not editable.

#include <QtGui/QStandardItem>

namespace Glimmet {

class CStandardItem final : public QStandardItem {
public:
    CStandardItem();
    explicit CStandardItem(const QString& text);
    CStandardItem(const QIcon& icon, const QString& text);
    ~CStandardItem() override = default;

    QStandardItem* clone() const override { return new CStandardItem(*this); }

private:
    CStandardItem(const CStandardItem& other) = default;
};

} // namespace Glimmet
