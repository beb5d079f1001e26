#pragma once

#include <QString>
#include <QStringList>

// The machine's font configuration (fontconfig): the families it would set a family in, best
// first, of those whose file for the style has TrueType outlines. A layout names families of
// another desktop ("Arial", "Times New Roman"); the machine maps them to its own faces, and the
// first of them may be one the engine's PDF writer cannot embed (a CFF OpenType face).
QStringList trueTypeSubstitutes(const QString &family, bool bold, bool italic);
