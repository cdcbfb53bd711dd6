/*
 * Takes the program's name from its own file path, or a build constant before that path is
 * available.
 */
#include "AppIdentity.h"

#include "BuildInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace AppIdentity {

QString executableBaseName() {
    if (!QCoreApplication::instance())
        return QString::fromLatin1(BuildInfo::ModelName);
    // Only the last suffix goes: "a.b.exe" gives "a.b".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace AppIdentity
