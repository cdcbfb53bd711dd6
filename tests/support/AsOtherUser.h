#pragma once

#include <QString>

// While it lives, a test run as root checks file access as the unprivileged user "nobody"
// (65534) does, so that access rights stop it as they stop a user. Only the effective ids
// change; the saved ones stay root and are taken back at the end. Not run as root, it changes
// nothing: access rights stop the test's own user already.
class AsOtherUser {
public:
    AsOtherUser();
    ~AsOtherUser();
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

    // False when root could not take the other user's ids (QSKIP then).
    bool isActive() const { return active_; }

    // A folder `path` that the other user can enter, for files the test makes unreadable inside
    // it (a temporary folder is open to its owner only). Call before the ids change.
    static bool openForOthers(const QString& path);
    // True when the other user finds `path` at all (every folder on the way lets it through).
    static bool finds(const QString& path);

private:
    bool wasRoot_ = false;
    bool active_ = true;
};
