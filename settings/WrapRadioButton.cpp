/*
 * Measures and paints a radio button whose caption may run over several lines. Layouts ask
 * heightForWidth for the height at a given width, and paintEvent then wraps the caption in the
 * width the button was given. Both take the caption's left edge from textLeft, so measuring and
 * painting have to change together.
 */
#include "WrapRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int PreferredWidth = 480;
constexpr int MinimumWidth = 160;

} // namespace

WrapRadioButton::WrapRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrapRadioButton::textLeft() const {
    return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
}

int WrapRadioButton::heightForWidth(int width) const {
    // With a width of 480 and a text edge of 20 the caption wraps at 460; three lines of 12 then
    // give 36 + 2 = 38. The lower bound of 1 keeps the rectangle valid when the width does not
    // exceed the edge.
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - textLeft()), 100000),
                                                  Qt::TextWordWrap, this->text());
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    return qMax(text.height(), indicator) + 2;
}

QSize WrapRadioButton::sizeHint() const {
    return {PreferredWidth, heightForWidth(PreferredWidth)};
}

QSize WrapRadioButton::minimumSizeHint() const {
    return {MinimumWidth, heightForWidth(MinimumWidth)};
}

void WrapRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator stands level with the first line of the caption.
    const int lineHeight = fontMetrics().height();
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    // A line height of 17 and an indicator of 13 give y = 1 + 2 = 3.
    option.rect =
        QRect(0, 1 + (lineHeight - indicator) / 2,
              style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this), indicator);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, option);
    const QRect textArea(textLeft(), 1, width() - textLeft(), height() - 1);
    // drawText uses the painter's pen and not the style option, so the disabled colour is picked
    // by hand.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = fontMetrics().boundingRect(textArea, Qt::TextWordWrap, text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The base class tests the style's click area, which knows nothing of the wrapping done here.
bool WrapRadioButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
