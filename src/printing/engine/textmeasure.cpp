/*
 * Measures and wraps text with Qt's font classes against a 1 by 1 pixel image that only lends its
 * resolution, then divides by kDotsPerMm to return to millimetres. Both public methods get their
 * font from fontFor(), which builds one per distinct spec and keeps it.
 */
#include "printing/engine/textmeasure.h"

#include "printing/engine/pageoutput.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace {

constexpr int kResolution = 600; // dots per inch, as the PDF is written
constexpr double kDotsPerMm = kResolution / 25.4;

} // namespace

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_Mono)
{
    // 600 / 25.4 is about 23.622 dots per mm, so the image gets 23622 dots per metre.
    const int dotsPerMeter = qRound(kDotsPerMm * 1000);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

const QFont &TextMeasure::fontFor(const FontSpec &spec)
{
    for (const auto &f : std::as_const(m_fonts)) {
        if (f.first == spec)
            return f.second;
    }
    // The reference returned points into m_fonts, so it is good only until the next append.
    m_fonts.append({spec, QFont(fontOf(spec), &m_device)});
    return m_fonts.last().second;
}

QStringList TextMeasure::lines(const QString &text, const FontSpec &spec, double width, double *lineHeight)
{
    const QFont &font = fontFor(spec);
    const QFontMetricsF metrics(font, &m_device);
    *lineHeight = metrics.lineSpacing() / kDotsPerMm;
    QStringList result;
    // No lines for an empty text, but lineHeight is already set.
    if (text.isEmpty())
        return result;
    QString laid = text;
    laid.replace(QLatin1String("\r\n"), QStringLiteral("\n"));
    // QTextLayout breaks lines at this separator, not at a newline character.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font, &m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width * kDotsPerMm);
        // The line's length includes the separator and the spaces at the break; a blank line stays
        // as an empty entry.
        QString part = laid.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        result << part;
    }
    layout.endLayout();
    return result;
}

double TextMeasure::width(const QString &text, const FontSpec &spec)
{
    const QFont &font = fontFor(spec);
    return QFontMetricsF(font, &m_device).horizontalAdvance(text) / kDotsPerMm;
}
