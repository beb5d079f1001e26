#pragma once

#include "common/frame.h"
#include "common/payload.h"
#include "common/resultset.h"
#include "common/sessionsettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

// A small in-process application server over plain TCP for the client's connection tests: it
// speaks the frame protocol and payload wrapping, records what the client sends and answers as
// the test configures it.
class FakeAppServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeAppServer(QObject *parent = nullptr);
    ~FakeAppServer() override;

    // Port 0 picks a free one; listening again on the old port brings the server back.
    bool listen(quint16 port = 0);
    void stopListening();
    // Cuts every client off at once.
    void dropClients();
    quint16 port() const { return m_port; }
    int clientCount() const { return int(m_clients.size()); }

    // Behaviour.
    bool acceptLogin = true;
    // What a refused verdict says and carries (the Refusal item, MaxUsers).
    QString refusalMessage = QStringLiteral("Invalid user name or password");
    ParamList refusalDetails;
    std::optional<SessionSettings> settingsAfterLogin;
    QString errorText;         // answers statements, queries, calls and requests with this error
    bool answerExecs = true;   // false leaves statements unanswered
    int answerDelayMs = 0;     // answers of requests come this late
    QList<ColumnDesc> queryColumns;
    QList<QVariantList> queryRows;
    int rowsPerChunk = 2;
    ParamList procResult;
    std::function<ParamList(int number, const ParamList &params)> onRequest;
    // Sent just before the verdict of an accepted login (an outdated client's update offer).
    QList<CodedParams> beforeVerdict;
    // Non-zero: an accepted verdict is kept back until a request of this number arrives and
    // goes out just before that request's answer (without session settings after it).
    int verdictAfterRequest = 0;
    // Answers of requests are kept until releaseAnswers().
    bool holdAnswers = false;
    void releaseAnswers();

    // What arrived.
    QList<LoginRequest> logins;
    QList<SqlStatement> execs;
    QList<CodedParams> codedLists;
    QList<CodedMessage> codedMessages;
    int pings = 0;

    // One-way messages to every client.
    void sendCodedMessage(int number, const QString &text);
    void sendCodedParamList(int number, const ParamList &params);
    void sendBroadcast(const QString &text);

Q_SIGNALS:
    void loginReceived();
    void frameReceived(FrameKind kind);

private:
    struct Client
    {
        QTcpSocket *socket = nullptr;
        FrameReader reader;
        PayloadState payload;
        SessionSettings settings;
        LoginRequest login;
        std::optional<std::pair<quint32, QByteArray>> heldVerdict; // request id, body
    };
    struct HeldAnswer
    {
        QTcpSocket *socket;
        quint32 requestId;
        QByteArray body;
    };

    void onNewConnection();
    void onReadyRead(Client *client);
    void handle(Client *client, const Frame &frame);
    void send(Client *client, FrameKind kind, quint32 requestId, const QByteArray &body);
    void sendLater(Client *client, FrameKind kind, quint32 requestId, const QByteArray &body);
    void sendToAll(FrameKind kind, const QByteArray &body);
    void removeClient(QTcpSocket *socket);

    QTcpServer m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
    QList<HeldAnswer> m_heldAnswers;
};
