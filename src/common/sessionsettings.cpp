/*
 * Translates between the coded settings lists and SessionSettings, and carries the settings on
 * into the payload state. A received list is applied first, and applyToPayloadState then derives
 * the keys from the resulting connect time and encryption mode.
 */
#include "common/sessionsettings.h"

#include "common/protocolerror.h"

SessionItems applySessionSettings(const ParamList &list, SessionSettings &settings, bool compressionUserDefined)
{
    SessionItems present;
    // Changes gather in a copy that is assigned at the very end, so an exception from a later item
    // leaves the caller's settings whole.
    SessionSettings updated = settings;

    const ParamItem *compression = list.find(kCompressionItem);
    if (compression && !compression->isNull())
        present |= SessionItem::Compression;
    // A missing or null item counts as consent: with user-defined compression the result is then
    // on, whatever the setting was before.
    updated.compressionOn = compressionUserDefined && (!present.testFlag(SessionItem::Compression) || compression->toBoolean());

    if (const ParamItem *item = list.find(kConnectTimeItem); item && !item->isNull()) {
        const double value = item->toDayCount(qQNaN());
        if (!isValidDayCount(value))
            throw ProtocolError(QStringLiteral("Invalid connect time in the session settings"));
        updated.connectTime = value;
        present |= SessionItem::ConnectTime;
    }
    if (const ParamItem *item = list.find(kEncryptionItem); item && !item->isNull()) {
        // The fallback of -1 lies below the valid modes, so an item that gives no integer is
        // refused as well.
        const qint64 mode = item->toInteger(-1);
        if (mode < EncryptionNone || mode > EncryptionAes)
            throw ProtocolError(QStringLiteral("Unknown encryption mode %1").arg(item->toString()));
        updated.encryptionMode = int(mode);
        present |= SessionItem::Encryption;
    }
    if (const ParamItem *item = list.find(kCurrentVersionItem); item && !item->isNull()) {
        updated.currentVersion = item->toString();
        present |= SessionItem::CurrentVersion;
    }
    if (const ParamItem *item = list.find(kAlternateConnectionsItem); item && !item->isNull()) {
        updated.alternateConnections = item->toString();
        present |= SessionItem::AlternateConnections;
    }
    settings = updated;
    return present;
}

ParamList sessionSettingsList(const SessionSettings &settings)
{
    ParamList list;
    list.add(kCompressionItem, settings.compressionOn);
    // Set as a day count on the added item because the raw double feeds the session keys, and both
    // sides need the same one.
    list.add(kConnectTimeItem, QVariant()).setDayCount(settings.connectTime);
    list.add(kEncryptionItem, qint64(settings.encryptionMode));
    list.add(kCurrentVersionItem, settings.currentVersion);
    if (!settings.alternateConnections.isEmpty())
        list.add(kAlternateConnectionsItem, settings.alternateConnections);
    return list;
}

ParamList sessionAckList(bool compressionOn)
{
    ParamList list;
    list.add(kCompressionItem, compressionOn);
    return list;
}

QList<std::pair<QString, QString>> parseAlternateConnections(const QString &text)
{
    QList<std::pair<QString, QString>> pairs;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and also those with nothing before it. Only the first "="
        // splits, so "main = host=db1" gives "main" and "host=db1".
        if (equals <= 0)
            continue;
        pairs.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return pairs;
}

void applyToPayloadState(const SessionSettings &settings, QStringView appName, QStringView version,
                         QStringView userName, PayloadState &state)
{
    state.mode = settings.encryptionMode;
    state.compression = settings.compressionOn;
    // Cleared first so that no key of an earlier mode survives; modes other than DES and AES leave
    // both keys that way.
    state.keys = {};
    if (settings.encryptionMode == EncryptionDes)
        state.keys.des = SessionKeys::desKey(settings.connectTime, appName, version, userName);
    else if (settings.encryptionMode == EncryptionAes)
        state.keys.aes = SessionKeys::aesKey(settings.connectTime, appName, version, userName);
}
