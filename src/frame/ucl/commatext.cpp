/*
 * Writes a string list as one text and reads it back. Quoting on the way out keeps an item whole
 * where the parser would otherwise split it.
 */
#include "frame/ucl/commatext.h"

namespace {

bool needsQuotes(const QString &item)
{
    // Without quotes, a list of one empty item would become an empty text, which parses to no
    // items at all.
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        if (c.unicode() <= u' ' || c == u'"' || c == u',')
            return true;
    }
    return false;
}

bool isBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; }

} // namespace

QString MakeCommaText(const QStringList &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QString &item : items) {
        if (needsQuotes(item)) {
            QString quoted = item;
            quoted.replace(u'"', QStringLiteral("\"\""));
            parts << (u'"' + quoted + u'"');
        } else {
            parts << item;
        }
    }
    return parts.join(u',');
}

QStringList ParseCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            // A doubled quote stands for one quote and a single one ends the item, so "a""b" gives
            // a"b. Without a closing quote the item runs to the end of the text.
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > u' ' && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        // One comma at most is taken per item, so a,,b yields an empty item between a and b.
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                items << QString(); // a trailing comma stands for one more, empty item
            ++i;
            skipBlanks();
        }
    }
    return items;
}
