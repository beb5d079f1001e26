#pragma once

class AuthConnections;

#include <QList>
#include <QString>

// The application id under which users, roles and security rows of this client are kept.
inline constexpr int kZeltoAppId = 4;

// Who logged in: the user row, the role of the user's access to the application and the pool
// named by the login domain.
struct LoginIdentity
{
    qint64 userId = 0;
    QString userName;
    QString domain; // upper case, the pool's code
    qint64 roleId = 0;
    QString role;
    qint64 poolId = 0;
    bool isAdmin = false;
    // Logged in with a one-time password: the session may only change it.
    bool mustChangePassword = false;
};

struct LoginCheck
{
    bool accepted = false;
    QString reason; // for the log only: the client is told nothing but "refused"
    LoginIdentity identity;
    // The user is locked after too many wrong passwords: no password is checked, and the user
    // is told so. lockedNow: this attempt's failure locked it (the log says so, once);
    // lockSecondsLeft: until the lock ends by itself (-1: until an administrator resets the
    // password); failures: those that locked it.
    bool locked = false;
    bool lockedNow = false;
    qint64 lockSecondsLeft = -1;
    int failures = 0;
};

// When wrong passwords lock a user: failures within windowSeconds (0 failures: never), for
// lockSeconds (0: until an administrator resets the password).
struct LockRules
{
    int failures = 10;
    int windowSeconds = 900;
    int lockSeconds = 1800;
};

// Checks "DOMAIN\user" and the password against App_Users (names without regard to case,
// enabled, with access to the application and a pool whose code is the domain). The user is
// looked up on one of the server's own connections, given back before the slow password check.
// Every refusal costs the time of one password check, so the answer time does not tell which
// part was wrong. Whether the user administers is the is_admin flag of the role. Raises
// EDatabaseError when the database cannot be asked.
// A login filter (App_Filters) that matches the application, the domain and the user refuses
// the login unless one of its IP rows equals peerAddress, the address this server sees.
// A wrong password of a user is counted (in app_login_failures, which every server of the
// database shares) and locks the user by the rules; a right one clears the count. A locked
// user's password is not checked at all.
LoginCheck checkLogin(AuthConnections &auth, const QString &loginName, const QString &password,
                      const QString &peerAddress, const LockRules &lock = {});

// Clears the user's count of wrong passwords and a lock (an administrator reset the password).
void unlockUser(AuthConnections &auth, qint64 userId);

// A logged-in session as the access check sees it: whom it is for, and from where.
struct SessionAccess
{
    qint64 userId = 0;
    QString userName;
    QString domain;
    QString address; // the one the login filters were asked about
};

// Why a session's user may no longer work from where it is.
enum class AccessRefusal {
    None,
    Disabled, // the user row is disabled (or gone)
    NoAccess, // the user no longer has access to the application in the session's pool
    Filtered, // a login filter now refuses the user from the session's address
};

// The refusal for each session, in the order given, by what the database holds now: what
// checkLogin() would say of the same user, domain and address, without the password.
// Raises EDatabaseError when the database cannot be asked.
QList<AccessRefusal> checkAccess(AuthConnections &auth, const QList<SessionAccess> &sessions);
