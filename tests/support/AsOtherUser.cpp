#include "AsOtherUser.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

} // namespace

AsOtherUser::AsOtherUser() : wasRoot_(::geteuid() == 0) {
    if (!wasRoot_)
        return;
    // The group first: once the user id is not root, the group cannot be changed any more.
    active_ = ::setegid(NoGroup) == 0 && ::seteuid(Nobody) == 0;
}

AsOtherUser::~AsOtherUser() {
    if (!wasRoot_)
        return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0)
        qFatal("could not take back the root user's ids");
}

bool AsOtherUser::openForOthers(const QString& path) {
    if (::geteuid() != 0)
        return true;
    return ::chmod(QFile::encodeName(path).constData(), 0711) == 0;
}

bool AsOtherUser::finds(const QString& path) {
    return ::euidaccess(QFile::encodeName(path).constData(), F_OK) == 0;
}
