#pragma once

#include "server/http/Reply.h"
#include "server/media/StreamTrack.h"

#include <variant>

// What a route answers: a whole reply, one that needs file work first, or a song's bytes.
using RouteResult = std::variant<Reply, DeferredReply, StreamTrack>;

// The reply an answer comes to, its file work done right here: for callers that make answers
// where nothing else waits (tools, benchmarks); the server runs the work on its file-work threads.
// A song's bytes are no reply: empty.
inline Reply settle(RouteResult result) {
    if (auto* deferred = std::get_if<DeferredReply>(&result)) {
        deferred->work();
        return deferred->reply();
    }
    if (auto* reply = std::get_if<Reply>(&result)) {
        return std::move(*reply);
    }
    return Reply{};
}
