#pragma once

#include "printing/engine/layout.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QStringList>

// Breaks texts into lines the way the page output draws them, in millimetres. Fonts are
// measured at the PDF's resolution, so a stretching memo is as tall as its printed text.
class TextMeasure
{
public:
    TextMeasure();
    // The lines of the text word-wrapped to the width (mm); lineHeight gets one line's height.
    QStringList lines(const QString &text, const FontSpec &font, double width, double *lineHeight);
    // The width (mm) of the text on one line.
    double width(const QString &text, const FontSpec &font);

private:
    const QFont &fontFor(const FontSpec &spec);

    QImage m_device;
    QList<QPair<FontSpec, QFont>> m_fonts;
};
