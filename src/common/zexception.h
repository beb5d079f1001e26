#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The base of the system's own exceptions: a message meant for the user, kept as QString.
class ZException : public std::exception
{
public:
    explicit ZException(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A statement, query or post that the database refused; the message is the database's own.
class EDatabaseError : public ZException
{
public:
    using ZException::ZException;
};

// A broken assumption of a routine's caller (a wrong argument), raised where the routine's
// contract says so rather than silently doing something else.
class EAssertionFailed : public ZException
{
public:
    using ZException::ZException;
};

// Ends a step whose reason the user has been told already (a check before a post showed its
// message): it passes the handlers of ZException, and whoever stops it says nothing more.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// A value that cannot be read as its field's type: typed text that is no amount, no number.
// The message names the field: "Amount: \"12a\" is not an amount."
class EConvertError : public ZException
{
public:
    EConvertError(const QString &field, QString typed, QString reason)
        : ZException(field + QStringLiteral(": \"") + typed + QStringLiteral("\" ") + reason)
        , Typed(std::move(typed))
        , Reason(std::move(reason))
    {
    }

    QString Typed;
    QString Reason;
};
