#include "PairingToken.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

void PairingToken::renew() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    text_ = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), sizeof words).toHex());
}

bool PairingToken::matches(QStringView candidate) const {
    // Every character is looked at whatever the others hold; only the length is told early, and
    // the length of every token is the same and no secret.
    if (candidate.size() != text_.size())
        return false;
    char16_t difference = 0;
    for (qsizetype i = 0; i < text_.size(); ++i)
        difference |= char16_t(text_[i].unicode() ^ candidate[i].unicode());
    return difference == 0;
}
