#include "SpeechText.h"

#include "Cp932.h"
#include "RegularFile.h"

#include <QFile>

#include <algorithm>

namespace SpeechText {
namespace {

bool isHalfWidthKana(QChar c) {
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

QString fullWidthKana(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && isHalfWidthKana(text[end]))
            ++end;
        if (end == i) {
            out += text[i++];
            continue;
        }
        out += text.sliced(i, end - i).normalized(QString::NormalizationForm_KC);
        i = end;
    }
    return out;
}

bool endsPlaceName(QChar c) {
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Katakana || c == u'ー' ||
           c == u'ヶ' || c == u'ケ';
}

// 「駅前行き」 is えきまえゆき; 「学校へ行きます」 keeps its reading.
QString placeNameYuki(const QString& text) {
    QString out = text;
    const QString iki = QStringLiteral("行き");
    for (qsizetype at = out.indexOf(iki, 1); at > 0; at = out.indexOf(iki, at + 1)) {
        if (endsPlaceName(out[at - 1]))
            out.replace(at, iki.size(), QStringLiteral("ゆき"));
    }
    return out;
}

QString replaceAll(QString text, Readings readings) {
    std::stable_sort(readings.begin(), readings.end(), [](const auto& a, const auto& b) {
        return a.first.size() > b.first.size();
    });
    for (const auto& [surface, kana] : readings) {
        if (!surface.isEmpty())
            text.replace(surface, kana);
    }
    return text;
}

bool hasSomethingToRead(const QString& part) {
    return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A part still too long is cut at its last 、 that fits, else at the last character that fits.
void appendCut(QStringList& out, QString part) {
    while (part.toUtf8().size() > MaxPartBytes) {
        qsizetype fit = 0;
        while (fit < part.size() && part.left(fit + 1).toUtf8().size() <= MaxPartBytes)
            ++fit;
        if (fit > 0 && part[fit - 1].isHighSurrogate())
            --fit;
        const qsizetype comma = part.left(fit).lastIndexOf(u'、');
        const qsizetype cut = comma > 0 ? comma + 1 : fit;
        out << part.left(cut);
        part = part.sliced(cut);
    }
    out << part;
}

} // namespace

Readings builtInReadings() {
    return {
        // Each read wrongly by the dictionary as it is shipped (おふり, とままります, おりじょう…).
        {QStringLiteral("お降り"), QStringLiteral("おおり")},
        {QStringLiteral("停ま"), QStringLiteral("とま")}, // 停まります, 停まってから
        {QStringLiteral("降り場"), QStringLiteral("おりば")},
        {QStringLiteral("前扉"), QStringLiteral("まえとびら")},
        {QStringLiteral("中扉"), QStringLiteral("なかとびら")},
        {QStringLiteral("後扉"), QStringLiteral("うしろとびら")},
        {QStringLiteral("行き先"), QStringLiteral("ゆきさき")},
        {QStringLiteral("行先"), QStringLiteral("ゆきさき")},
    };
}

Readings readingsFile(const QString& path) {
    QFile file;
    Readings readings;
    if (!RegularFile::open(path, file).isOpen())
        return readings;
    const QString text = Cp932::toUnicode(file.read(1024 * 1024));
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        const qsizetype comma = line.indexOf(u',');
        if (line.startsWith(u'#') || comma <= 0)
            continue;
        readings.emplace_back(line.left(comma).trimmed(), line.sliced(comma + 1).trimmed());
    }
    return readings;
}

QString applyReadings(const QString& text, const Readings& userReadings) {
    Readings all = userReadings; // the user's come first among equally long words
    const Readings builtIn = builtInReadings();
    all.insert(all.end(), builtIn.begin(), builtIn.end());
    return replaceAll(placeNameYuki(fullWidthKana(text)), all);
}

QStringList parts(const QString& text) {
    QString oneLine = text;
    for (QChar& c : oneLine) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < oneLine.size(); ++i) {
        const QChar c = oneLine[i];
        if (c == u'。' || c == u'！' || c == u'？' || i + 1 == oneLine.size()) {
            QString part = oneLine.sliced(start, i + 1 - start).trimmed();
            // A line may not start with a pause.
            while (part.startsWith(u'、') || part.startsWith(u'，'))
                part = part.sliced(1).trimmed();
            if (hasSomethingToRead(part))
                appendCut(out, part);
            start = i + 1;
        }
    }
    return out;
}

} // namespace SpeechText
