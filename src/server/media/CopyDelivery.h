#pragma once

#include "base/SystemLog.h"
#include "convert/Transcoder.h"
#include "library/converted/ConvertedCache.h"
#include "server/media/StreamTrack.h"

#include <memory>

class Connection;
class FileWork;
class MediaStreamer;
class QObject;

// A song a client asked for at a lower bit rate or in another format: the copy in the cache, made
// first by the Transcoder when there is none, then sent by the streamer in place of the song's
// file; the file as it is when no copy can be made in time. Made, used and ended on the server
// thread; its runs end, and their partial files go, when it does.
class CopyDelivery {
public:
    CopyDelivery(ConvertedCache copies, Transcoder::Options options, LogSink log, QObject* context,
                 FileWork* fileWork, MediaStreamer* streamer, int stallMilliseconds);
    ~CopyDelivery();

    void serve(Connection* connection, StreamTrack stream);

private:
    ConvertedCache copies_;
    std::unique_ptr<Transcoder> transcoder_;
    FileWork* fileWork_;
    MediaStreamer* streamer_;
    int stallMs_;
};
