#pragma once

#include <QString>
#include <QStringView>

// The secret a page on the local network must show: 128 random bits as 32 hex digits, made
// anew on every renewal, which revokes the one before. Compared in constant time, so that the
// time of a refusal tells nothing about how much of a guess was right.
class PairingToken {
public:
    PairingToken() { renew(); }

    const QString& text() const { return text_; }
    void renew();
    bool matches(QStringView candidate) const;

private:
    QString text_;
};
