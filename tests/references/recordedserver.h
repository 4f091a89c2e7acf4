// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An HTTP server on 127.0.0.1 that answers each path with a recorded answer, so that the DOI
// lookup and the ORCID works are tested without the internet.

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

struct RecordedAnswer
{
    int status = 200;
    QByteArray contentType = "application/vnd.citationstyles.csl+json";
    QByteArray body;
    bool announceLength = true;
    bool silent = false; // never answers: for the timeout
};

class RecordedServer : public QTcpServer
{
public:
    RecordedServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
        listen(QHostAddress::LocalHost);
    }

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(serverPort()) + '/'; }

    QHash<QByteArray, RecordedAnswer> answers; // by request path, decoded
    QByteArray lastPath;                       // as sent
    QByteArray lastAccept;
    QList<QByteArray> paths; // every request's, in the order they came

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> request = lines.first().trimmed().split(' ');
            lastPath = request.value(1);
            paths.append(lastPath);
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("accept:"))
                    lastAccept = line.mid(7).trimmed();
            }
            // Answers are kept by the decoded path, as a resolver reads a DOI sent as one
            // percent-encoded segment; lastPath keeps what was sent.
            const RecordedAnswer answer =
                answers.value(QByteArray::fromPercentEncoding(lastPath),
                              RecordedAnswer{404, "text/html", "Not found", true, false});
            if (answer.silent)
                return;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Antwort\r\n";
            head += "Content-Type: " + answer.contentType + "\r\nConnection: close\r\n";
            if (answer.announceLength)
                head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
            socket->write(head + "\r\n");
            socket->write(answer.body);
            socket->disconnectFromHost();
        });
    }
};
