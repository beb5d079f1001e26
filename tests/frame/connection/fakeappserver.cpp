/*
 * Accepts clients on localhost and plays the server's side of the frame protocol. Bytes arriving
 * on a socket run through onReadyRead(), which cuts them into frames and unwraps each body, then
 * handle(), which records the frame and answers from the public fields as they stand at that
 * moment. Answers go back through send(), which wraps them in the client's own payload state,
 * either at once, after answerDelayMs, or when releaseAnswers() is called. Everything runs on the
 * event loop of the owning thread, so clients and held answers need no locking, but a field must
 * be set before the frame it should affect arrives.
 */
#include "fakeappserver.h"

#include "common/messages.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

FakeAppServer::FakeAppServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeAppServer::onNewConnection);
}

FakeAppServer::~FakeAppServer()
{
    dropClients();
}

bool FakeAppServer::listen(quint16 port)
{
    // Port 0 lets the system choose, so the real number is read back from the server. m_port keeps
    // its value after stopListening(), which lets a caller listen on the same port again.
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FakeAppServer::stopListening()
{
    // Ends only the accepting of new connections; clients already connected stay until
    // dropClients().
    m_server.close();
}

void FakeAppServer::dropClients()
{
    std::vector<std::unique_ptr<Client>> clients;
    // The list is emptied before any socket is touched, so clientCount() is already 0 and a
    // delayed answer finds no client to go to.
    clients.swap(m_clients);
    for (auto &client : clients) {
        // abort() can emit disconnected, which would run removeClient() for a socket that is being
        // disposed of here, so our handlers are cut first.
        client->socket->disconnect(this);
        client->socket->abort();
        client->socket->deleteLater();
    }
}

void FakeAppServer::onNewConnection()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is drained
    // until it returns null.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto client = std::make_unique<Client>();
        client->socket = socket;
        // The raw pointer stays valid when the vector grows, because only the unique_ptr moves and
        // not the Client it owns.
        Client *raw = client.get();
        m_clients.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onReadyRead(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { removeClient(socket); });
    }
}

void FakeAppServer::removeClient(QTcpSocket *socket)
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if ((*it)->socket == socket) {
            socket->deleteLater();
            m_clients.erase(it);
            // Leaves at once, since erase() has invalidated the iterator.
            return;
        }
    }
}

void FakeAppServer::onReadyRead(Client *client)
{
    QPointer<QTcpSocket> socket = client->socket;
    // A read may hold several frames or just a part of one; the reader keeps the bytes and the
    // loop ends when it has no frame to give.
    client->reader.append(socket->readAll());
    while (socket) {
        std::optional<Frame> frame = client->reader.next();
        if (!frame)
            return;
        // Each body is unwrapped just before its frame is handled, because a SessionAck changes
        // the payload state for the frames behind it in the same read.
        frame->body = client->payload.serverUnwrap(frame->body);
        handle(client, *frame);
    }
}

void FakeAppServer::send(Client *client, FrameKind kind, quint32 requestId, const QByteArray &body)
{
    Frame frame;
    frame.kind = kind;
    frame.requestId = requestId;
    frame.body = client->payload.serverWrap(body);
    client->socket->write(frame.encode());
}

void FakeAppServer::sendLater(Client *client, FrameKind kind, quint32 requestId, const QByteArray &body)
{
    if (answerDelayMs <= 0) {
        send(client, kind, requestId, body);
        return;
    }
    // The client may leave during the delay, so the socket is tracked and looked up again when the
    // timer fires. Without a match the answer is dropped.
    QPointer<QTcpSocket> socket = client->socket;
    QTimer::singleShot(answerDelayMs, this, [this, socket, kind, requestId, body] {
        for (auto &c : m_clients) {
            if (socket && c->socket == socket)
                send(c.get(), kind, requestId, body);
        }
    });
}

void FakeAppServer::releaseAnswers()
{
    // Taking the list out first means an answer goes out at most once. Answers whose socket is no
    // longer among the clients are discarded.
    const QList<HeldAnswer> held = std::exchange(m_heldAnswers, {});
    for (const HeldAnswer &answer : held) {
        for (auto &client : m_clients) {
            if (client->socket == answer.socket)
                send(client.get(), FrameKind::Answer, answer.requestId, answer.body);
        }
    }
}

void FakeAppServer::sendToAll(FrameKind kind, const QByteArray &body)
{
    for (auto &client : m_clients)
        send(client.get(), kind, 0, body);
}

void FakeAppServer::sendCodedMessage(int number, const QString &text)
{
    sendToAll(FrameKind::CodedMessage, CodedMessage{number, text}.encode());
}

void FakeAppServer::sendCodedParamList(int number, const ParamList &params)
{
    sendToAll(FrameKind::CodedParamList, CodedParams{number, params}.encode());
}

void FakeAppServer::sendBroadcast(const QString &text)
{
    sendToAll(FrameKind::Broadcast, encodeTextBody(text));
}

void FakeAppServer::handle(Client *client, const Frame &frame)
{
    // Emitted before the frame is recorded: a slot that looks at execs or logins does not find
    // this frame there yet.
    Q_EMIT frameReceived(frame.kind);
    const QByteArray error = encodeTextBody(errorText);
    switch (frame.kind) {
    case FrameKind::Login: {
        client->login = LoginRequest::decode(frame.body);
        logins << client->login;
        LoginVerdict verdict;
        verdict.accepted = acceptLogin;
        verdict.message = acceptLogin ? QString() : refusalMessage;
        if (!acceptLogin)
            verdict.details = refusalDetails;
        if (acceptLogin) {
            for (const CodedParams &offer : std::as_const(beforeVerdict))
                send(client, FrameKind::CodedParamList, 0, offer.encode());
        }
        if (acceptLogin && verdictAfterRequest != 0) {
            // The verdict keeps the id of its login frame, so it still answers that login when a
            // later request sets it free. This path leaves before the session settings are sent.
            client->heldVerdict = std::make_pair(frame.requestId, verdict.encode());
            Q_EMIT loginReceived();
            return;
        }
        send(client, FrameKind::LoginVerdict, frame.requestId, verdict.encode());
        if (acceptLogin && settingsAfterLogin) {
            client->settings = *settingsAfterLogin;
            // The settings travel under the old payload state; only afterwards is the state
            // changed to the agreed mode. In the other order the client would receive them wrapped
            // in a way it has not yet been told about.
            send(client, FrameKind::CodedParamList, 0,
                 CodedParams{Msg::SessionSettings, sessionSettingsList(client->settings)}.encode());
            applyToPayloadState(client->settings, client->login.appName, client->login.appVersion,
                                client->login.userName, client->payload);
        }
        Q_EMIT loginReceived();
        return;
    }
    case FrameKind::SqlExec: {
        execs << SqlStatement::decode(frame.body);
        // An error text wins over answerExecs, so a statement is refused even when answers are
        // switched off.
        if (!errorText.isEmpty())
            sendLater(client, FrameKind::Error, frame.requestId, error);
        else if (answerExecs)
            sendLater(client, FrameKind::ExecResult, frame.requestId, ExecResult{1}.encode());
        return;
    }
    case FrameKind::SqlQuery: {
        if (!errorText.isEmpty()) {
            sendLater(client, FrameKind::Error, frame.requestId, error);
            return;
        }
        send(client, FrameKind::ResultSetHeader, frame.requestId, ResultSetHeader{queryColumns}.encode());
        ResultChunkWriter writer(queryColumns);
        for (const QVariantList &row : std::as_const(queryRows)) {
            writer.addRow(row);
            // Five rows with rowsPerChunk 2 leave as chunks of 2 and 2 here, and the last row
            // follows after the loop.
            if (writer.rowCount() >= rowsPerChunk)
                send(client, FrameKind::ResultSetChunk, frame.requestId, writer.take());
        }
        if (writer.rowCount() > 0)
            send(client, FrameKind::ResultSetChunk, frame.requestId, writer.take());
        // Only the end frame is delayed; header and chunks have already gone out.
        sendLater(client, FrameKind::ResultSetEnd, frame.requestId, ResultSetEnd{queryRows.size()}.encode());
        return;
    }
    case FrameKind::ProcCall:
        if (!errorText.isEmpty())
            sendLater(client, FrameKind::Error, frame.requestId, error);
        else
            sendLater(client, FrameKind::ProcResult, frame.requestId, encodeParamsBody(procResult));
        return;
    case FrameKind::TxBegin:
    case FrameKind::TxCommit:
    case FrameKind::TxRollback:
        sendLater(client, FrameKind::ExecResult, frame.requestId, ExecResult{0}.encode());
        return;
    case FrameKind::Request: {
        const CodedParams request = CodedParams::decode(frame.body);
        if (!errorText.isEmpty()) {
            sendLater(client, FrameKind::Error, frame.requestId, error);
            return;
        }
        if (client->heldVerdict && request.number == verdictAfterRequest) {
            // Sent ahead of the answer, so the client meets the login verdict while its request is
            // still open.
            send(client, FrameKind::LoginVerdict, client->heldVerdict->first, client->heldVerdict->second);
            client->heldVerdict.reset();
        }
        const ParamList answer = onRequest ? onRequest(request.number, request.params) : ParamList();
        if (holdAnswers) {
            m_heldAnswers.append({client->socket, frame.requestId, CodedParams{request.number, answer}.encode()});
            return;
        }
        sendLater(client, FrameKind::Answer, frame.requestId, CodedParams{request.number, answer}.encode());
        return;
    }
    case FrameKind::CodedParamList: {
        const CodedParams list = CodedParams::decode(frame.body);
        codedLists << list;
        if (list.number == Msg::SessionAck) {
            // Compression needs both sides: the setting this server sent and the client's
            // COMPRESSION item.
            client->payload.compression = client->settings.compressionOn && list.params.asBoolean("COMPRESSION");
            client->payload.acknowledged = true;
        }
        return;
    }
    case FrameKind::CodedMessage:
        codedMessages << CodedMessage::decode(frame.body);
        return;
    case FrameKind::Ping:
        ++pings;
        send(client, FrameKind::CodedMessage, frame.requestId, CodedMessage{-999, QString()}.encode());
        return;
    default:
        return;
    }
}
