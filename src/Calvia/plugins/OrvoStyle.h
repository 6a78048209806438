#pragma once

// The client's application style: Fusion underneath, with the few metrics
// the frameless windows and their tab bars rely on.

#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStylePlugin>

class COrvoStyle final : public QProxyStyle {
    Q_OBJECT

public:
    COrvoStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

class COrvoStylePlugin final : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "OrvoStyle.json")

public:
    QStyle* create(const QString& key) override;
};
