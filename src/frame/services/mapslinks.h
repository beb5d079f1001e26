#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class TdmMain;

// Street maps, driving directions and other addresses handed to the desktop.

// The map site used when the pool names none (a setting: [Maps] DefaultSite of the program INI).
QString DefaultMapSite();
// The built-in address templates of the default site, "%s" for each argument in order.
QString DefaultMapTemplate(const QString &site);
QString DefaultDirectionsTemplate(const QString &site);

// Form encoding: letters, digits and ! $ ' ( ) * - . @ _ stay, a blank becomes "+", every other
// UTF-8 byte "%" and two lower-case hex digits.
QString FormEncode(const QString &text);
// Each "%s" of the template in order takes the next argument, form-encoded; extra "%s" take
// nothing.
QString FillUrlTemplate(const QString &urlTemplate, const QStringList &arguments);

// True only for http, https and mailto addresses; anything else (files, programs, other
// schemes) is never handed to the desktop.
bool IsOpenableUrl(const QUrl &url);
// Opens the address with the desktop when IsOpenableUrl allows it; false otherwise.
bool OpenUrlSafely(const QUrl &url);

// The pool's map (directions) site when it names one, else the default; the address template
// the string table keeps for that site (type 24 maps, 25 directions), else the default site's
// built-in template; filled with the arguments.
QString MapUrl(TdmMain *dataModule, const QStringList &addressCityStateZip);
QString DrivingDirectionsUrl(TdmMain *dataModule, const QStringList &fromAndTo);
// ShowMap and ShowDrivingDirections: the URL above opened in the browser.
bool ShowMap(TdmMain *dataModule, const QString &address, const QString &city, const QString &state, const QString &zip);
bool ShowDrivingDirections(TdmMain *dataModule, const QString &fromAddress, const QString &fromCity,
                           const QString &fromState, const QString &toAddress, const QString &toCity,
                           const QString &toState);
