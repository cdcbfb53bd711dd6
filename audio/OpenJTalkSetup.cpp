#include "OpenJTalkSetup.h"

#include "RegularFile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace OpenJTalkSetup {

QStringList voices(const OpenJTalkOptions& options) {
    QStringList found;
    for (const QString& folder : options.voiceFolders) {
        // The name is looked at by hand, as a name filter would (in any case): a filter would
        // load the regular-expression library at every start for this alone.
        QDirIterator it(folder, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        // Open JTalk opens the voice itself: a pipe or a device would hang the synthesis.
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().endsWith(QStringLiteral(".htsvoice"), Qt::CaseInsensitive) &&
                RegularFile::isRegular(path))
                found << path;
        }
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return std::pair(QFileInfo(a).fileName(), a) < std::pair(QFileInfo(b).fileName(), b);
    });
    return found;
}

QString voiceOrFirst(const OpenJTalkOptions& options, const QString& chosen) {
    if (RegularFile::isRegular(chosen))
        return chosen;
    const QStringList all = voices(options);
    return all.isEmpty() ? QString() : all.first();
}

bool available(const OpenJTalkOptions& options, const QString& voiceFile) {
    // The second test also accepts a path relative to the working directory, which the PATH search
    // does not find.
    const bool program = !QStandardPaths::findExecutable(options.program).isEmpty() ||
                         QFileInfo(options.program).isExecutable();
    return program && QFileInfo(options.dictionary + QStringLiteral("/sys.dic")).isFile() &&
           !voiceFile.isEmpty();
}

} // namespace OpenJTalkSetup
