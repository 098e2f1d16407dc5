/*
 * Checks how RunOutcome::of turns the facts of an ended conversion run into a fault, the song's or
 * not, and a reason in words. Each row of a table takes the same baseline of facts and changes a
 * few fields. A loop then passes the rows through the function and compares both results.
 */
#include "convert/RunOutcome.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(RunOutcome, WhoseFaultEachEndingIs) {
    using Fault = RunOutcome::Fault;
    const auto facts = [](auto change) {
        RunOutcome::Facts f;
        f.exitCode = 1;
        // The cast comes first because 50 * 1000 * 1000 * 1000 overflows a 32-bit int. With 50 GB
        // free, a row meets the measured full disk only if it asks for it, as the one with 4096
        // bytes does.
        f.freeBytes = int64_t(50) * 1000 * 1000 * 1000;
        f.cacheFolder = "/cache";
        f.source = "/music/a.flac";
        change(f);
        return f;
    };
    struct Case {
        const char* what;
        // Facts can contradict each other, and the rows fix which wins: timedOut with crashed is
        // the song's fault, though crashed alone is not.
        RunOutcome::Facts facts;
        // Status 255 does not decide this by itself: without words it is not the song's fault,
        // with "Invalid data found" it is.
        Fault fault;
        // Only a part of the reason, so the wording around it can change.
        const char* reasonHas;
    } cases[] = {
        {"a decoding error", facts([](auto& f) { f.said = "Invalid data found when processing input"; }), Fault::song,
         "Invalid data found"},
        {"an error without words", facts([](auto&) {}), Fault::song, "exited with status 1"},
        {"a hang, whatever else", facts([](auto& f) { f.timedOut = true, f.crashed = true, f.ranSeconds = 300; }),
         Fault::song, "(300 s)"},
        {"a full disk, said", facts([](auto& f) { f.said = "Error writing trailer: No space left on device"; }),
         Fault::notTheSongs, "is full"},
        {"a full disk, measured", facts([](auto& f) { f.freeBytes = 4096; }), Fault::notTheSongs, "0 MB free"},
        {"a full disk on keeping the copy", facts([](auto& f) { f.storeError = ENOSPC; }), Fault::notTheSongs, "is full"},
        {"a signal", facts([](auto& f) { f.crashed = true; }), Fault::notTheSongs, "/music/a.flac"},
        {"ended from outside: status 255, no words", facts([](auto& f) { f.exitCode = 255; }), Fault::notTheSongs,
         "stopped by a signal"},
        {"ended from outside, said at a verbose level",
         facts([](auto& f) { f.exitCode = 255, f.said = "Exiting normally, received signal 15."; }), Fault::notTheSongs,
         "stopped by a signal"},
        {"status 255 with an error of the file's", facts([](auto& f) { f.exitCode = 255, f.said = "Invalid data found"; }),
         Fault::song, "Invalid data found"},
        {"got nowhere without working", facts([](auto& f) { f.stalled = true, f.ranSeconds = 600; }), Fault::notTheSongs,
         "got no further for 600 s"},
        {"no memory", facts([](auto& f) { f.said = "Cannot allocate memory"; }), Fault::notTheSongs, "not its own"},
        {"a copy that could not be kept", facts([](auto& f) { f.exitCode = 0, f.exitedWell = true, f.storeError = EIO; }),
         Fault::notTheSongs, "not its own"},
        {"an empty copy", facts([](auto& f) { f.exitCode = 0, f.exitedWell = true; }), Fault::notTheSongs, "empty"},
    };
    for (const Case& c : cases) {
        const RunOutcome outcome = RunOutcome::of(c.facts);
        EXPECT_EQ(outcome.fault, c.fault) << c.what;
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reasonHas))) << c.what << ": " << outcome.reason.toStdString();
    }
}

} // namespace
