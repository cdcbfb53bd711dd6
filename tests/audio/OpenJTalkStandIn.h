#pragma once

// A stand-in for open_jtalk for the speech tests: a script that appends each input line to
// input.txt and its arguments to arguments.txt, and writes a short tone as its WAV; with a
// dictionary and a voice beside it. A line holding "終わらない" never ends: the script starts a
// child that sleeps (its id in child.pid, the script's own in script.pid) and waits for it.
// While the folder "running" exists, each run adds itself there and appends how many runs it
// found to concurrency.txt.
#include "OpenJTalkEngine.h"
#include "SoundEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

inline SoundEngineOptions capturing() {
    SoundEngineOptions options;
    options.output = SoundEngineOptions::Output::NullClock;
    options.soundFontPath.clear();
    options.captureToMemory = true;
    options.captureSeconds = 30;
    return options;
}

inline QByteArray shortWave() {
    QByteArray samples(4800 * 2, '\0');
    for (int i = 0; i < 4800; ++i)
        reinterpret_cast<qint16*>(samples.data())[i] = qint16(8000 * std::sin(i * 0.1));
    QByteArray format(16, '\0');
    qToLittleEndian<quint16>(1, format.data());
    qToLittleEndian<quint16>(1, format.data() + 2);
    qToLittleEndian<quint32>(48000, format.data() + 4);
    qToLittleEndian<quint32>(96000, format.data() + 8);
    qToLittleEndian<quint16>(2, format.data() + 12);
    qToLittleEndian<quint16>(16, format.data() + 14);
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    return "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) + format + "data" +
           le32(samples.size()) + samples;
}

struct StandIn {
    StandIn() {
        QVERIFY(dir.isValid());
        write("dic/sys.dic", {});
        write("voices/test.htsvoice", {});
        write("tone.wav", shortWave());
        write("open_jtalk",
              QStringLiteral("#!/bin/sh\ncd '%1'\necho \"$*\" >> arguments.txt\n"
                             "out=\nwhile [ $# -gt 0 ]; do\n"
                             "  [ \"$1\" = -ow ] && out=\"$2\"\n  shift\ndone\n"
                             "[ -d running ] && : > running/$$ && ls running | wc -l >> "
                             "concurrency.txt\n"
                             "line=$(cat)\nprintf '%s\\n' \"$line\" >> input.txt\n"
                             "case \"$line\" in *終わらない*)\n"
                             "  echo $$ > script.pid\n  sleep 100000 &\n"
                             "  echo $! > child.new && mv child.new child.pid\n"
                             "  wait;;\nesac\n"
                             "cp tone.wav \"$out\"\nrm -f running/$$\n")
                  .arg(dir.path())
                  .toUtf8());
        QFile::setPermissions(dir.filePath("open_jtalk"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        options.program = dir.filePath("open_jtalk");
        options.dictionary = dir.filePath("dic");
        options.voiceFolders = {dir.filePath("voices")};
    }
    void write(const QString& name, const QByteArray& bytes) {
        QDir(dir.path()).mkpath(QFileInfo(name).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList input() const { return lines("input.txt"); }
    // The id a file of the script holds, 0 until it is written.
    qint64 pidIn(const QString& name) const {
        const QStringList found = lines(name);
        return found.isEmpty() ? 0 : found.first().toLongLong();
    }
    QStringList arguments() const { return lines("arguments.txt"); }
    QStringList lines(const QString& name) const {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    OpenJTalkOptions options;
};
