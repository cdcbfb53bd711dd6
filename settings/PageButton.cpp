/*
 * Draws a checkable button in two passes, because a push button's own caption does not wrap: the
 * style paints the button without text, then the caption is painted over it.
 */
#include "PageButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr QChar IdeographicSpace(0x3000);

} // namespace

PageButton::PageButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setCheckable(true);
    setAutoExclusive(true);
    setAutoDefault(false);
}

QString PageButton::drawnLines(const QString& caption) {
    QString lines;
    bool lineHasText = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        lines += c;
        if (c != IdeographicSpace) {
            lineHasText = true;
            continue;
        }
        // The break goes after the last space of a run, so two spaces between A and B give A, both
        // spaces, a break, then B. Leading and trailing runs add no break, which avoids empty
        // lines.
        const bool runEnds = i + 1 < caption.size() && caption[i + 1] != IdeographicSpace;
        if (runEnds && lineHasText) {
            lines += QLatin1Char('\n');
            lineHasText = false;
        }
    }
    return lines;
}

void PageButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only this copy of the text is cleared; text() still returns the full caption.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect textArea = rect().adjusted(3, 2, -3, -2);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, drawnLines(text()));
}
