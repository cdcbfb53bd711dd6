/*
 * Fills the board's ticket-number labels for one scheme. SeirikenNumSet hands the scheme to
 * writeLabels, which sets label 1's font and, from scheme 2 on, its text, then lets writeNumbers
 * count through the rest. An exception ends the writing and becomes a message box; nothing here
 * restores labels already written.
 */
#include "SeirikenNumbers.h"

#include "BoardModel.h"
#include "FailureText.h"
#include "MessageService.h"

#include <exception>

namespace {

using FirstLabelFont = BoardModel::FirstLabelFont;

// Labels from `firstLabel` on show consecutive numbers starting at `firstNumber`.
void writeNumbers(BoardModel& board, int firstLabel, int firstNumber, bool addZero) {
    for (int label = firstLabel, number = firstNumber; label <= BoardModel::CellCount;
         ++label, ++number)
        board.setLabelText(label, SeirikenNumberText(number, addZero));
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

// Schemes 0 and 1 number from label 1, starting at 1 or 0. Schemes 2 to 11 start at label 2, even
// ones with 1 and odd ones with 2, so scheme 5 gives label 3 the number 3. Above 11 only label 1
// changes.
void writeLabels(BoardModel& board, int16_t scheme, bool addZero) {
    if (scheme >= 2) {
        board.setFirstLabelFont(FirstLabelFont::Word);
        board.setLabelText(1, SeirikenFirstLabelWord(scheme));
    } else {
        board.setFirstLabelFont(FirstLabelFont::Digits);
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

// The zero is added before the widening loop so that it is widened too: 7 becomes ０７ with
// `addZero`. A minus sign stays as it is.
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

void SeirikenNumSet(BoardModel& board, MessageService& messages, QWidget* owner, int16_t scheme,
                    bool addZero) {
    // std::bad_alloc derives from std::exception, so its handler must come first to report code 7
    // rather than 51.
    try {
        writeLabels(board, scheme, addZero);
    } catch (const std::bad_alloc& error) {
        messages.show(owner, SeirikenNumSetError(7, FailureText::describe(error)));
    } catch (const std::exception& error) {
        messages.show(owner, SeirikenNumSetError(51, FailureText::describe(error)));
    }
}
