#pragma once

#include <QString>
#include <QStringView>

// Offline VIN checks for 17-character identifiers: the alphabet, the check digit at position 9
// and the model year at position 10. Nothing here needs a database; the maker comes from the
// manufacturer table by the first three characters (vinWmi).

// Whether c may appear in a VIN: digits and the capital letters other than I, O and Q.
bool isVinCharacter(QChar c);

// The check digit the 17 characters call for ('0'..'9' or 'X'): each character transliterated
// to a number, weighted 8,7,6,5,4,3,2,10,0,9,8,7,6,5,4,3,2, summed, modulo 11, 10 written as X.
// A null QChar when vin is not 17 VIN characters.
QChar vinCheckDigit(QStringView vin);

// The model year from position 10, in the 1980-2009 cycle when position 7 is a digit and in the
// 2010-2039 cycle when it is a letter; 0 when vin is too short or position 10 is no year code.
int vinModelYear(QStringView vin);

// The manufacturer identifier (the first three characters) and its two-character prefix with
// the wildcard the manufacturer table uses for makes known only by their region and maker.
QString vinWmi(QStringView vin);
QString vinWmiWildcard(QStringView vin);

// The outcome of checking one VIN, as the decode request answers it.
struct VinCheck
{
    enum Code {
        Decoded = 0,
        BadCheckDigit = 1, // the values are still offered
        WrongLength = 2,
        BadCharacter = 3,
    };

    int code = Decoded;
    QString vin; // trimmed, upper case
    QString message;
    int modelYear = 0; // 0: unknown

    bool offersValues() const { return code == Decoded || code == BadCheckDigit; }
};

// Checks a VIN as typed or scanned: blanks around it are dropped and letters upper-cased.
VinCheck checkVin(const QString &text);
