#pragma once

// The Subsonic error codes the bridge answers with, for the watch and the apps alike.
enum class SubsonicCode {
    generic = 0,           // an endpoint this bridge does not implement, or a value it does not know
    missingParameter = 10,
    wrongCredentials = 40,
    notFound = 70,         // no such playlist, song, album or artist, or a file that cannot be read
};
