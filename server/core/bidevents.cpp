#include "core/bidevents.h"

#include <QJsonValue>
#include <QLocale>
#include <QVariant>

ParamList bidEventParams(const QJsonObject &values, qint64 eventSeq)
{
    ParamList params;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QJsonValue value = it.value();
        if (value.isDouble()) {
            // Whole numbers (ids, whole-dollar amounts) go as integers, exact at any size; a
            // fraction goes as its text, so that a reader wanting a whole number refuses it
            // rather than cutting it.
            const QVariant number = value.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                params.add(it.key(), number.toLongLong());
            else
                params.add(it.key(), QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        }
        else if (value.isBool())
            params.add(it.key(), qint64(value.toBool() ? 1 : 0));
        else if (value.isString())
            params.add(it.key(), value.toString());
    }
    params.add(QStringLiteral("EventSeq"), eventSeq);
    return params;
}
