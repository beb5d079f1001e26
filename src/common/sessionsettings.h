#pragma once

#include "common/paramlist.h"
#include "common/payload.h"

#include <QFlags>
#include <QList>
#include <QString>

#include <utility>

// The settings the server sends in coded list 4001 after a login, as the client keeps them.
struct SessionSettings
{
    bool compressionOn = false;
    double connectTime = 0.0; // day count; the raw double is an input of the session keys
    int encryptionMode = EncryptionNone;
    QString currentVersion;
    QString alternateConnections; // text of name=value lines, as last received
};

// Which items a 4001 list carried.
enum class SessionItem {
    Compression = 0x01,
    ConnectTime = 0x02,
    Encryption = 0x04,
    CurrentVersion = 0x08,
    AlternateConnections = 0x10,
};
Q_DECLARE_FLAGS(SessionItems, SessionItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(SessionItems)

// Item names of the 4001 lists.
inline constexpr QLatin1StringView kCompressionItem("COMPRESSION");
inline constexpr QLatin1StringView kConnectTimeItem("CONNECTTIME");
inline constexpr QLatin1StringView kEncryptionItem("ENCRYPTION");
inline constexpr QLatin1StringView kCurrentVersionItem("CurrentVersion");
inline constexpr QLatin1StringView kAlternateConnectionsItem("AlternateConnections");

// Applies a 4001 list to settings: every item is optional and a missing (or null) one leaves
// its setting as it was, except that compression is on only when the client's compression is
// user-defined and the item, when present, says so. Returns the items that were present.
// An ENCRYPTION value outside 0..3 raises ProtocolError and changes nothing.
SessionItems applySessionSettings(const ParamList &list, SessionSettings &settings, bool compressionUserDefined = true);

// The server's 4001 list for these settings; AlternateConnections only when not empty.
ParamList sessionSettingsList(const SessionSettings &settings);

// The client's one-way answer: 4001 with the single item COMPRESSION.
ParamList sessionAckList(bool compressionOn);

// The name=value lines of AlternateConnections, in order; lines without "=" are skipped.
QList<std::pair<QString, QString>> parseAlternateConnections(const QString &text);

// Takes the settings into a connection's payload state on the client: mode, compression and
// the keys of DES or AES for the login user.
void applyToPayloadState(const SessionSettings &settings, QStringView appName, QStringView version,
                         QStringView userName, PayloadState &state);
