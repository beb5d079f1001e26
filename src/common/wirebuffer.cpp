/*
 * Turns WireReader's failed checks into ProtocolError exceptions.
 */
#include "common/wirebuffer.h"

void WireReader::fail(const QString &message)
{
    throw ProtocolError(message);
}

// Reached through need(), before the missing bytes are read.
void WireReader::truncated()
{
    throw ProtocolError(QStringLiteral("Truncated message"));
}
