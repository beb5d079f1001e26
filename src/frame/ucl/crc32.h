#pragma once

#include <QByteArrayView>

// The standard CRC-32 (ISO-HDLC, IEEE 802.3) of the update file lists; pass an earlier result
// as crc to continue over further data.
quint32 Crc32(QByteArrayView data, quint32 crc = 0);
