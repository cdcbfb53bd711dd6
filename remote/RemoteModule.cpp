/*
 * Finds the web service's shared library, looks up its one factory function and makes services
 * with it. The first makeServer() call runs loadFactory(), and later calls reuse the factory it
 * found.
 */
#include "RemoteModule.h"

#include "SharedLibrary.h"

#include <QCoreApplication>
#include <QFile>

namespace {

RemoteServerFactory loadFactory() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QByteArray beside = QFile::encodeName(folder + u'/' + RemoteModule::fileName());
    const QByteArray installed = QFile::encodeName(
        folder + QStringLiteral("/" KNR_REMOTE_MODULE_FOLDER "/") + RemoteModule::fileName());
    // The copy beside the program is listed before the installed one; both QByteArrays must stay
    // alive across this call, since the list holds bare pointers into them.
    void* module = SharedLibrary::openFirst({beside.constData(), installed.constData()});
    RemoteServerFactory factory = nullptr;
    if (module)
        SharedLibrary::lookUp(module, KNR_REMOTE_SERVER_FACTORY, factory);
    return factory;
}

} // namespace

namespace RemoteModule {

QString fileName() {
    return QStringLiteral(KNR_REMOTE_MODULE_NAME);
}

std::unique_ptr<RemoteServer> makeServer(RemoteActions& actions, BoardPictures& pictures,
                                         const RemoteOptions& options, SoundEngine* sound) {
    // Initialised once per process, a failure included: after a null result, later calls return
    // null without trying again.
    static const RemoteServerFactory factory = loadFactory();
    if (!factory)
        return nullptr;
    return std::unique_ptr<RemoteServer>(factory(actions, pictures, options, sound));
}

QString missingText() {
    return QStringLiteral("リモート表示の部品（%1）を開けないため、リモート表示は使えません。")
        .arg(fileName());
}

} // namespace RemoteModule
