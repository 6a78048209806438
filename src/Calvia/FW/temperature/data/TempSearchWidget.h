#pragma once

// The temperature history query page (least form: the page with its own
// style sheet).

#include <QtWidgets/QWidget>

namespace clientframework {

class TempSearchWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TempSearchWidget)

public:
    explicit TempSearchWidget(QWidget* parent);
    ~TempSearchWidget() override = default;

    // The page's style sheet file in the skin folder of `skin`.
    static QString styleSheetPath(const QString& skin);
};

} // namespace clientframework
