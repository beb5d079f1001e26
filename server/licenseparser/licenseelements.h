#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The element lines of a driver licence barcode as the scanner types them: a header, then one
// line per element, each a three-letter element id and its value ("DAQW123-456", "DCSWALKER").
// The first element follows the subfile type ("DLDAQ..."), on the header line itself. Lines may end in CR, LF or the
// record separator.
//
// The reply object for a readable licence (licence number, names, address, dates; an absent
// element is null), or nothing when the text holds no licence number or no name.
std::optional<QByteArray> LicenseReplyFromScan(const QString &scan);

// The whole exchange of one request body ({"BarcodeString": text}): the HTTP status and body.
struct TLicenseParserResult
{
    int Status = 200;
    QByteArray Body;
};
TLicenseParserResult ParseLicenseRequest(const QByteArray &body);
