/*
 * Answers a stream request that asks for another format or bit rate in up to three steps: a cache
 * lookup on a file-work thread, a conversion when the copy is absent, then the streamer. The steps
 * share one StreamTrack, which gains the copy's path and type, or goes out unchanged as the song's
 * own file. A timer races the lookup, and whichever comes first gives the answer.
 */
#include "server/media/CopyDelivery.h"

#include "host/FileSystems.h"
#include "server/http/Connection.h"
#include "server/http/FileWork.h"
#include "server/http/Replies.h"
#include "server/media/MediaStreamer.h"

#include <QPointer>
#include <QTimer>

// The Transcoder is built from copies_, since the parameter has been moved from by then; this
// needs copies_ declared before transcoder_.
CopyDelivery::CopyDelivery(ConvertedCache copies, Transcoder::Options options, LogSink log, QObject* context,
                           FileWork* fileWork, MediaStreamer* streamer, int stallMilliseconds)
    : copies_(std::move(copies)),
      transcoder_(std::make_unique<Transcoder>(copies_, std::move(log), std::move(options), context)),
      fileWork_(fileWork), streamer_(streamer), stallMs_(stallMilliseconds) {}

CopyDelivery::~CopyDelivery() = default;

void CopyDelivery::serve(Connection* connection, StreamTrack stream) {
    // Whether the copy is there needs the song's file's times: asked where a slow disk holds up
    // only this answer.
    auto asked = std::make_shared<StreamTrack>(std::move(stream));
    auto found = std::make_shared<ConvertedCache::Lookup>();
    // Set by the first of the lookup's completion and the stall timer, so that the connection is
    // never answered twice.
    auto answered = std::make_shared<bool>(false);
    // Made from the song's own file, not from the watch's copy of it.
    auto look = [found, cache = copies_, source = asked->track->ownFile().str(), format = asked->transcode->format,
                 kbps = asked->transcode->kbps] { *found = cache.lookupClientCopy(source, format, kbps); };
    auto done = [this, found, asked, answered, self = QPointer<Connection>(connection)] {
        if (*answered || !self) {
            return;
        }
        *answered = true;
        const StreamFormat format = *asked->transcode;
        // Holds asked, so the track outlives serve() until a conversion ends.
        const auto send = [this, asked, format](Connection* to, const std::optional<std::string>& copy) {
            if (copy) {
                asked->copyFile = *copy;
                asked->copyType = StreamFormat::contentType(format.format);
            }
            streamer_->stream(to, *asked); // without a copy: the file as it is, or "File unreadable"
        };
        // Any state but absent ends here: ready sends the copy, the rest the song's own file.
        if (found->state != ConvertedCache::Lookup::State::absent) {
            send(self, found->state == ConvertedCache::Lookup::State::ready ? std::optional(found->readyPath)
                                                                              : std::nullopt);
            return;
        }
        // Tested after the lookup, so a HEAD for a ready copy still goes through the streamer and
        // gets its length.
        if (asked->headOnly) {
            // A head is no reason to make a copy: what it will be, without its length.
            self->respond(Replies::headWithoutLength(200, StreamFormat::contentType(format.format)));
            return;
        }
        const VividuTrack& track = *asked->track;
        const auto text = [](const OptionalTrackText& value) {
            return value ? std::optional((*value).str()) : std::nullopt;
        };
        // The job takes milliseconds: a song of 215 seconds is passed as 215000.
        Transcoder::Request request{found->key,
                                    ConversionJob{found->key, track.ownFile().str(), track.title.str(),
                                                  text(track.artist), text(track.album), track.durationSeconds * 1000,
                                                  std::nullopt},
                                    format.format, format.kbps};
        transcoder_->request(
            std::move(request),
            [send, self](const Transcoder::Result& result) {
                // The client may have gone during the conversion, which leaves self null.
                if (self) {
                    send(self, result.path);
                }
            },
            [self] { return self && !self->peerGone(); });
    };
    // With connection as its context, the timer dies with it, so the raw pointer is valid whenever
    // this runs. It limits the lookup only: done sets answered before asking for a conversion.
    if (stallMs_ > 0) {
        QTimer::singleShot(stallMs_, connection, [this, connection, asked, answered] {
            if (!*answered) {
                *answered = true;
                // The lookup may still be running, but it works on its own copies of format and
                // kbps, and done returns before reading transcode.
                asked->transcode.reset();
                streamer_->stream(connection, *asked); // its own open is timed the same way
            }
        });
    }
    fileWork_->run(std::move(look), std::move(done), FileSystems::laneOf(asked->track->ownFile().str()));
}
