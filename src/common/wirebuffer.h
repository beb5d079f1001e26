#pragma once

#include "common/protocolerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtEndian>

#include <cstring>
#include <limits>

// Appends little-endian scalars and length-prefixed blocks; every encoder of the wire
// format writes through it so that all integers on the wire share one byte order.
class WireWriter
{
public:
    explicit WireWriter(QByteArray &out)
        : m_out(out)
    {
    }

    void u8(quint8 value) { m_out.append(char(value)); }

    void u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, 4);
    }

    void i32(qint32 value) { u32(quint32(value)); }

    void u64(quint64 value)
    {
        char bytes[8];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, 8);
    }

    void i64(qint64 value) { u64(quint64(value)); }

    void f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        u64(bits);
    }

    // A u32 length followed by the bytes.
    void block(QByteArrayView data)
    {
        if (data.size() > qsizetype(std::numeric_limits<quint32>::max()))
            throw ProtocolError(QStringLiteral("A block of %1 bytes is too large to send").arg(data.size()));
        u32(quint32(data.size()));
        m_out.append(data.data(), data.size());
    }

    // Text travels as a UTF-8 block.
    void text(QStringView text) { block(text.toUtf8()); }

    QByteArray &buffer() { return m_out; }

private:
    QByteArray &m_out;
};

// Reads what WireWriter wrote, checking every length against the bytes that are really
// there; a short or inconsistent buffer raises ProtocolError and never reads past the end.
class WireReader
{
public:
    explicit WireReader(QByteArrayView data)
        : m_pos(data.data())
        , m_end(data.data() + data.size())
    {
    }

    qsizetype remaining() const { return m_end - m_pos; }
    bool atEnd() const { return m_pos == m_end; }

    quint8 u8()
    {
        need(1);
        return quint8(*m_pos++);
    }

    quint32 u32()
    {
        need(4);
        const quint32 value = qFromLittleEndian<quint32>(m_pos);
        m_pos += 4;
        return value;
    }

    qint32 i32() { return qint32(u32()); }

    quint64 u64()
    {
        need(8);
        const quint64 value = qFromLittleEndian<quint64>(m_pos);
        m_pos += 8;
        return value;
    }

    qint64 i64() { return qint64(u64()); }

    double f64()
    {
        const quint64 bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A length-prefixed block as a view into the reader's buffer.
    QByteArrayView blockView()
    {
        const quint32 length = u32();
        need(qsizetype(length));
        const QByteArrayView view(m_pos, qsizetype(length));
        m_pos += length;
        return view;
    }

    QByteArray block() { return blockView().toByteArray(); }

    // The next count raw bytes, without a length prefix.
    QByteArrayView take(qsizetype count)
    {
        need(count);
        const QByteArrayView view(m_pos, count);
        m_pos += count;
        return view;
    }

    QString text()
    {
        const QByteArrayView view = blockView();
        return QString::fromUtf8(view.data(), view.size());
    }

    // The raw bytes that follow, without a length; used for the last field of a body.
    QByteArrayView rest()
    {
        const QByteArrayView view(m_pos, m_end - m_pos);
        m_pos = m_end;
        return view;
    }

    void need(qsizetype count) const
    {
        if (count < 0 || m_end - m_pos < count)
            truncated();
    }

    // Rejects bytes left over after a complete structure: they mean the two sides disagree.
    void expectEnd(const char *what) const
    {
        if (m_pos != m_end)
            fail(QStringLiteral("%1 bytes of garbage after %2").arg(m_end - m_pos).arg(QLatin1StringView(what)));
    }

    [[noreturn]] static void fail(const QString &message);
    [[noreturn]] static void truncated();

private:
    const char *m_pos;
    const char *m_end;
};
