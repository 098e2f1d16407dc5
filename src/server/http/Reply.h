#pragma once

#include <QByteArray>
#include <QString>
#include "server/http/FileWork.h"

#include <functional>
#include <string>

// A whole response: status, content type and body.
struct Reply {
    int status = 200;
    QString contentType;
    QByteArray body;
    bool headOnly = false; // the answer to a HEAD request: the head, with the body's length
};

// A response that needs blocking file work first: `work` runs on a file-work thread, where a disk
// that hangs holds up only this answer; then `reply`, back on the server thread, makes it.
struct DeferredReply {
    std::function<void()> work;
    std::function<Reply()> reply;
    std::string lane;                         // the file system the work touches (FileWork's lanes)
    FileWork::Kind kind = FileWork::Kind::song; // a cover's yields to songs'
};
