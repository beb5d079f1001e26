/*
 * Asks fontconfig for fonts resembling a family and style, and returns the names of the outline
 * TrueType families in fontconfig's order, closest match first.
 */
#include "printing/engine/fontsubstitutes.h"

#include <fontconfig/fontconfig.h>

QStringList trueTypeSubstitutes(const QString &family, bool bold, bool italic)
{
    QStringList result;
    // Pattern and font set are owned here and must both be destroyed.
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return result;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must precede the sort: they add the configured aliases and fill in the
    // properties left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult outcome = FcResultNoMatch;
    // FcFalse turns trimming off, so fonts that add no new characters stay in the list.
    FcFontSet *set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &outcome);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8 *format = nullptr;
            FcChar8 *fontFamily = nullptr;
            FcBool outline = FcFalse;
            if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch
                || qstrcmp(reinterpret_cast<const char *>(format), "TrueType") != 0
                || FcPatternGetBool(set->fonts[i], FC_OUTLINE, 0, &outline) != FcResultMatch || !outline
                || FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fontFamily) != FcResultMatch)
                continue;
            // The name belongs to the set, so it is copied before the set is destroyed. A family's
            // several faces yield one entry.
            const QString f = QString::fromUtf8(reinterpret_cast<const char *>(fontFamily));
            if (!result.contains(f))
                result.append(f);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return result;
}
