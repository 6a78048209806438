/*
 * Supplies a Fusion-based style with a few fixed sizes and hints, and the plug-in that creates it
 * by name. Metrics and hints that the switches do not list go on to QProxyStyle.
 */
#include "src/Calvia/plugins/OrvoStyle.h"

#include <QtWidgets/QStyleFactory>

namespace {

// Tool tips show at once; the skin's own pictures carry the focus.
constexpr int kToolTipDelayMs = 300;
constexpr int kSmallIcon = 16;

} // namespace

// The proxy takes ownership of the Fusion style.
COrvoStyle::COrvoStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int COrvoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SmallIconSize:
    case PM_ButtonIconSize: return kSmallIcon;
    case PM_DefaultFrameWidth: return 1;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int COrvoStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay: return kToolTipDelayMs;
    case SH_FocusFrame_AboveWidget: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QStyle* COrvoStylePlugin::create(const QString& key)
{
    if (key.compare(QLatin1String("COrvoStyle"), Qt::CaseInsensitive) == 0)
        return new COrvoStyle;
    // Null tells Qt that the key is not ours; a style returned above belongs to the caller.
    return nullptr;
}
