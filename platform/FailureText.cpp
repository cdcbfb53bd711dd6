/*
 * Tests the exception's dynamic type against one standard class after another and falls through to
 * a general text when none fits.
 */
#include "FailureText.h"

#include <new>
#include <stdexcept>

namespace FailureText {

QString describe(const std::exception& failure) {
    // The casts match derived classes too, so std::bad_array_new_length also ends here.
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return QStringLiteral("メモリが不足しています。");
    if (dynamic_cast<const std::out_of_range*>(&failure))
        return QStringLiteral("インデックスが有効範囲にありません。");
    if (dynamic_cast<const std::overflow_error*>(&failure))
        return QStringLiteral("オーバーフローしました。");
    if (dynamic_cast<const std::invalid_argument*>(&failure))
        return QStringLiteral("型が一致しません。");
    return QStringLiteral("予期しないエラーが発生しました。");
}

} // namespace FailureText
