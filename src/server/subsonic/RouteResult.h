#pragma once

#include "server/http/Reply.h"
#include "server/media/StreamTrack.h"

#include <variant>

// What a route answers: a whole reply, one that needs file work first, or a song's bytes.
using RouteResult = std::variant<Reply, DeferredReply, StreamTrack>;
