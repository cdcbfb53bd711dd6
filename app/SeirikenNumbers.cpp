#include "SeirikenNumbers.h"

#include "FailureText.h"
#include "Form1.h"
#include "MessageService.h"

#include <QLabel>

#include <exception>

namespace {

constexpr double FirstLabelPointSize = 10.0;

QString digitFontFamily() {
    return QStringLiteral("M_NumC2");
}
QString wordFontFamily() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

void setFirstLabelFont(QLabel* label, const QString& family) {
    QFont font = label->font();
    font.setFamily(family);
    font.setPointSizeF(FirstLabelPointSize);
    label->setFont(font);
}

// Labels from `firstLabel` on show consecutive numbers starting at `firstNumber`.
void writeNumbers(Form1& board, int firstLabel, int firstNumber, bool addZero) {
    for (int label = firstLabel, number = firstNumber; label <= Form1::CellCount; ++label, ++number)
        board.lblSeiriNum[label]->setText(SeirikenNumberText(number, addZero));
}

// The word label 1 shows for a numbering scheme; empty for the schemes without one.
QString SeirikenFirstLabelWord(int16_t scheme) {
    switch (scheme) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return {};
    }
}

void writeLabels(Form1& board, int16_t scheme, bool addZero) {
    QLabel* first = board.lblSeiriNum[1];
    if (scheme >= 2) {
        setFirstLabelFont(first, wordFontFamily());
        first->setText(SeirikenFirstLabelWord(scheme));
    } else {
        setFirstLabelFont(first, digitFontFamily());
    }
    if (scheme == 0)
        writeNumbers(board, 1, 1, addZero);
    else if (scheme == 1)
        writeNumbers(board, 1, 0, addZero);
    else if (scheme >= 2 && scheme <= 11)
        writeNumbers(board, 2, scheme % 2 == 0 ? 1 : 2, addZero);
}

} // namespace

Message SeirikenNumSetError(int code, const QString& description) {
    const QString text = QStringLiteral("エラーです！\r\n\r\nコード：%1\r\n\r\n内容：%2\r\n\r\n"
                                        "モジュール：IniIO-SeirikenNumSet( )")
                             .arg(code)
                             .arg(description);
    return {QStringLiteral("エラー！"), text, MsgIcon::Critical, MsgButtons::Ok};
}

QString SeirikenNumberText(int number, bool addZero) {
    QString text = QString::number(number);
    if (addZero && number >= 0 && number <= 9)
        text.prepend(u'0');
    for (QChar& ch : text) {
        if (ch.isDigit())
            ch = QChar(ch.unicode() - u'0' + u'０');
    }
    return text;
}

void SeirikenNumSet(Form1& board, MessageService& messages, int16_t scheme, bool addZero) {
    try {
        writeLabels(board, scheme, addZero);
    } catch (const std::bad_alloc& error) {
        messages.show(&board, SeirikenNumSetError(7, FailureText::describe(error)));
    } catch (const std::exception& error) {
        messages.show(&board, SeirikenNumSetError(51, FailureText::describe(error)));
    }
}
