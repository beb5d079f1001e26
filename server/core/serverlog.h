#pragma once

#include <QString>

// The server's one log: every line goes to the log file once one is open, else to stderr (a
// line the file cannot take, its disk full, goes to stderr too), never to both.
// Safe to call from any thread. Lines never carry passwords or bound SQL values; text that
// came from the network is reduced to one line by the writer so it cannot forge entries.
namespace ServerLog {

// Appends to path from now on (its folder is created); false when it cannot be opened.
bool openFile(const QString &path);
void closeFile();

void info(const QString &line);
void warning(const QString &line);
void error(const QString &line);

// Text from outside (user names, client reports) made safe for one log line: control
// characters become blanks and overlong text is cut.
QString clean(const QString &text, qsizetype maxLength = 200);
// Bytes a client sent, as a log may show them: printable ASCII as it is, every other byte as
// \xNN (a backslash as \\), at most maxBytes of them, then "...".
QString escapedBytes(const QByteArray &bytes, qsizetype maxBytes);

} // namespace ServerLog
