/*
 * Checks the catalog that groups a snapshot's songs into albums, artists and genres, gives them
 * ids and answers searches. Songs are made in memory by song(), turned into a snapshot and then a
 * catalog by build(), and read back through Built. Several checks pick albums and artists by
 * position, so they rely on the sort order that is asserted earlier in the same test. Expected ids
 * are written out literally, because clients hold on to them between runs.
 */
#include "library/snapshot/FoldedText.h"
#include "library/snapshot/LibraryCatalog.h"
#include "library/snapshot/SnapshotBuilder.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The arguments after the album have defaults that stand for missing tags: 0 for the numbers and
// nullopt for the texts. A test names only the tags it is about.
SourceSong song(uint64_t id, const char* title, std::optional<std::string> artist, std::optional<std::string> album,
                std::optional<std::string> albumArtist = std::nullopt, int track = 0, int disc = 0, int year = 0,
                std::optional<std::string> genre = std::nullopt) {
    SourceSong s;
    s.persistentID = id;
    s.title = title;
    // The path is built from the id, so songs with different ids never share a location. No such
    // file is created.
    s.location = "/music/" + std::to_string(id) + ".mp3";
    s.artistName = std::move(artist);
    s.albumTitle = std::move(album);
    s.albumArtistName = std::move(albumArtist);
    s.trackNumber = track;
    s.discNumber = disc;
    s.year = year;
    s.genre = std::move(genre);
    // One minute for each song makes album lengths easy to work out: three songs must add up to
    // 180 seconds.
    s.totalTimeMs = 60000;
    return s;
}

// A snapshot of the songs with its catalog, as the browsing clients are answered from.
struct Built {
    // Snapshot and catalog are held together because the catalog hands out plain pointers to
    // tracks. Holding the snapshot keeps those tracks alive for as long as the Built exists.
    SnapshotRef snapshot;
    std::shared_ptr<const LibraryCatalog> kept;
    const LibraryCatalog& catalog() const { return *kept; }
    TrackRef findTrack(std::string_view id) const { return snapshot->findTrack(id); }
    // Returning the object itself lets the tests write snapshot->catalog() and
    // snapshot->findTrack() on a Built value, as they would on a SnapshotRef.
    const Built* operator->() const { return this; }
};

Built build(std::vector<SourceSong> songs) {
    SourceLibrary library;
    library.songs = std::move(songs);
    // The callback answers true for whatever path it is given, so songs whose files do not exist
    // still get into the snapshot.
    SnapshotRef snapshot = SnapshotBuilder::build(library, [](const std::string&) { return true; });
    // The catalog has to be made before the return statement moves the snapshot away, since it is
    // built from that snapshot's tracks.
    auto catalog = LibraryCatalog::build(snapshot->trackByID);
    return Built{std::move(snapshot), std::move(catalog)};
}

// Copies the titles in the order the catalog gives them, so that comparing the result checks the
// order of an album's songs as well as which songs it has.
std::vector<std::string> titles(const LibraryCatalog& catalog, const CatalogAlbum& album) {
    std::vector<std::string> result;
    for (const VividuTrack* track : catalog.songsOf(album)) {
        result.push_back(track->title.str());
    }
    return result;
}

// Albums by album artist, else artist, and title; their songs by disc and track; artists by
// name without the article, under their letters; genres counted by songs and albums.
TEST(LibraryCatalog, AlbumsArtistsAndGenresFromTheSongsTags) {
    // Songs 1 to 3 make one album, and 4 and 5 another through their shared album artist, though
    // their artists differ. Songs 6, 7, 8 and 9 make one each. That is 6 albums from 9 songs.
    const Built snapshot = build({
        song(1, "Come Together", "The Beatles", "Abbey Road", std::nullopt, 1, 1, 1969, "Rock"),
        song(2, "Here Comes the Sun", "The Beatles", "Abbey Road", std::nullopt, 7, 1, 1969, "Rock"),
        song(3, "Something", "The Beatles", "Abbey Road", std::nullopt, 2, 1, 1969, "Rock"),
        song(4, "So What", "Miles Davis", "Jazz Hits", "Various Artists", 1, 2, 1990, "Jazz"),
        song(5, "Summertime", "Ella Fitzgerald", "Jazz Hits", "Various Artists", 3, 1, 1990, "Jazz"),
        song(6, "Kind of Blue", "Miles Davis", "Kind of Blue", std::nullopt, 1, 0, 1959, "Jazz"),
        song(7, "À la claire", "Élodie", "Chansons"),
        song(8, "Untitled", std::nullopt, std::nullopt),
        song(9, "Jam", "Abba", "Abbey Road"), // another artist's album of the same name
    });
    const LibraryCatalog& catalog = snapshot->catalog();
    ASSERT_EQ(catalog.albums().size(), 6u);
    std::vector<std::pair<std::string, std::string>> albums;
    for (const CatalogAlbum& album : catalog.albums()) {
        albums.emplace_back(album.name.str(), catalog.artistOf(album).name.str());
    }
    // The names in brackets sort before letters, as on other Subsonic servers.
    EXPECT_EQ(albums, (std::vector<std::pair<std::string, std::string>>{
                          {"[Unknown Album]", "[Unknown Artist]"},
                          {"Abbey Road", "Abba"},
                          {"Abbey Road", "The Beatles"},
                          {"Chansons", "Élodie"},
                          {"Jazz Hits", "Various Artists"},
                          {"Kind of Blue", "Miles Davis"},
                      }));
    // Position 2 is the Beatles' album in the order just asserted; position 1 is Abba's album of
    // the same name.
    const CatalogAlbum& abbey = catalog.albums()[2];
    // Track numbers 1, 2 and 7 decide the order here. By id it would be 1, 2, 3, which puts "Here
    // Comes the Sun" before "Something".
    EXPECT_EQ(titles(catalog, abbey), (std::vector<std::string>{"Come Together", "Something", "Here Comes the Sun"}));
    EXPECT_EQ(abbey.year, 1969);
    // Three songs of 60000 ms each give 180 seconds.
    EXPECT_EQ(abbey.durationSeconds, 180);
    EXPECT_EQ(catalog.genreOf(abbey), std::optional<std::string>("Rock"));
    EXPECT_EQ(titles(catalog, catalog.albums()[4]), (std::vector<std::string>{"Summertime", "So What"})); // disc 1, then 2

    std::vector<std::pair<std::string, std::string>> artists;
    for (const CatalogArtist& artist : catalog.artists()) {
        artists.emplace_back(artist.indexName, artist.name.str());
    }
    EXPECT_EQ(artists, (std::vector<std::pair<std::string, std::string>>{
                           {"#", "[Unknown Artist]"},
                           {"A", "Abba"},
                           {"B", "The Beatles"},
                           {"E", "Élodie"},
                           {"M", "Miles Davis"},
                           {"V", "Various Artists"},
                       }));
    // Position 4 is Miles Davis in the list above. Looking him up by his own id checks that the
    // ids the catalog gives out are the ones it accepts.
    const CatalogArtist* miles = catalog.findArtist(catalog.artists()[4].id().view());
    ASSERT_NE(miles, nullptr);
    // He sings or plays on two albums by the songs' tags, but "Jazz Hits" belongs to its album
    // artist, so just one album is his.
    ASSERT_EQ(miles->albums.size(), 1u);
    // An artist's albums are kept as positions in catalog.albums(), not as albums, so each one has
    // to be looked up there.
    EXPECT_EQ(catalog.albums()[miles->albums[0]].name, "Kind of Blue");
    // A song's album, and its artist by its own name where that artist has albums.
    const TrackRef soWhat = snapshot->findTrack(TrackRules::identifier(4));
    EXPECT_EQ(catalog.albumOf(*soWhat)->name, "Jazz Hits");
    EXPECT_EQ(catalog.artistNamed("Miles Davis"), miles);
    // Her only song is on the album of "Various Artists". With no album of her own she has no
    // entry, and the lookup gives null instead of an artist without albums.
    EXPECT_EQ(catalog.artistNamed("Ella Fitzgerald"), nullptr);

    std::vector<std::tuple<std::string, int64_t, int64_t>> genres;
    for (const CatalogGenre& genre : catalog.genres()) {
        genres.emplace_back(genre.name.str(), genre.songCount, genre.albumCount);
    }
    // Jazz has songs 4, 5 and 6 on two albums, Rock has songs 1 to 3 on one. Songs 7, 8 and 9 have
    // no genre and add no entry of their own.
    EXPECT_EQ(genres, (std::vector<std::tuple<std::string, int64_t, int64_t>>{{"Jazz", 3, 2}, {"Rock", 3, 1}}));

    // Every song once, album by album.
    ASSERT_EQ(catalog.songs().size(), 9u);
    // The songs follow the order of the albums: the unknown album comes first with "Untitled",
    // then Abba's "Abbey Road" with "Jam".
    EXPECT_EQ(catalog.songs()[0]->title, "Untitled");
    EXPECT_EQ(catalog.songs()[1]->title, "Jam");
    // A set drops repeated pointers, so a size of 9 shows that no song is listed twice.
    EXPECT_EQ(std::set<const VividuTrack*>(catalog.songs().begin(), catalog.songs().end()).size(), 9u);
}

// Ids come from the names alone: the same after a reload and a restart, whatever else changed,
// and other names give other ids. A changed id would make every client sync its library again.
TEST(LibraryCatalog, IdsDependOnTheNamesAloneAndNeverChange) {
    const Built first = build({song(1, "A", "Artist", "Album"), song(2, "B", "Artist", "Album")});
    // Everything but the two names differs from the first library: persistent id, title, number of
    // songs, track, disc and year. If one of these went into an id, the comparisons below would
    // fail.
    const Built second = build({song(3, "C", "Artist", "Album", std::nullopt, 4, 1, 2001)});
    const CatalogAlbum& album = first->catalog().albums().front();
    EXPECT_EQ(album.id(), second->catalog().albums().front().id());
    EXPECT_EQ(first->catalog().artists().front().id(), second->catalog().artists().front().id());
    // As this version writes them, for every later one to keep.
    EXPECT_EQ(album.id(), "al-20964df739c144e3") << "an album's id changed: clients would see a new album";
    EXPECT_EQ(first->catalog().artists().front().id(), "ar-9a6a6c167e677672");
    // Compares addresses, so the lookup has to return the catalog's own album and not an equal
    // copy.
    EXPECT_EQ(first->catalog().findAlbum(album.id().view()), &album);
    // Each entry breaks the form of an album id in one way: the prefix alone, one digit too few,
    // one character too many, the artist prefix, no prefix, and characters that are not
    // hexadecimal. All must give null and not a near match.
    for (const char* id : {"al-", "al-20964df739c144e", "al-20964df739c144e3x", "ar-20964df739c144e3", "20964df739c144e3",
                           "al-zzzzzzzzzzzzzzzz"}) {
        EXPECT_EQ(first->catalog().findAlbum(id), nullptr) << id;
    }
    EXPECT_NE(build({song(1, "A", "Artist", "Album 2")})->catalog().albums().front().id(), album.id());
    // Names that hold the separator cannot run together into another album's names.
    const Built split = build({song(1, "A", "X\x1fY", "Z", std::string("X\x1fY")), song(2, "B", "X", "Y\x1fZ", std::string("X"))});
    ASSERT_EQ(split->catalog().albums().size(), 2u);
    EXPECT_NE(split->catalog().albums()[0].id(), split->catalog().albums()[1].id());
    EXPECT_NE(split->catalog().findAlbum(split->catalog().albums()[0].id().view()),
              split->catalog().findAlbum(split->catalog().albums()[1].id().view()));
}

TEST(LibraryCatalog, SearchFoldsCaseAndAccentsAndAnEmptyQueryIsEverything) {
    const Built snapshot = build({
        song(1, "Ça plane pour moi", "Plastic Bertrand", "AN1"),
        song(2, "Crème brûlée", "Élodie", "Desserts"),
        song(3, "Plain", "Nobody", "Nothing"),
    });
    const LibraryCatalog& catalog = snapshot->catalog();
    const auto matching = [&](std::string_view query) {
        std::set<std::string> found;
        // The query is split and folded once and then used for all songs.
        const auto words = FoldedText::searchWords(query);
        // The cursor is handed by reference from one call to the next while the index rises from
        // 0. It belongs to a single pass, so every query starts with a new one at 0.
        size_t cursor = 0;
        for (size_t i = 0; i < catalog.songs().size(); ++i) {
            if (catalog.songMatches(i, words, cursor)) {
                found.insert(catalog.songs()[i]->title.str());
            }
        }
        return found;
    };
    const std::set<std::string> all = {"Ça plane pour moi", "Crème brûlée", "Plain"};
    EXPECT_EQ(matching(""), all);
    // A query of just two quotation marks counts as empty, and so do blanks in the next check.
    EXPECT_EQ(matching("\"\""), all);
    EXPECT_EQ(matching("  "), all);
    EXPECT_EQ(matching("ca PLANE"), (std::set<std::string>{"Ça plane pour moi"}));
    EXPECT_EQ(matching("creme elodie"), (std::set<std::string>{"Crème brûlée"})); // title and artist
    EXPECT_EQ(matching("plain*"), (std::set<std::string>{"Plain"}));
    EXPECT_EQ(matching("ca+plane"), (std::set<std::string>{"Ça plane pour moi"})); // a form's blank
    // A word matches inside longer ones: "pla" is found in "plane" and in "Plain".
    EXPECT_EQ(matching("pla"), (std::set<std::string>{"Ça plane pour moi", "Plain"}));
    EXPECT_EQ(matching("desserts brulee"), (std::set<std::string>{"Crème brûlée"})); // album and title
    EXPECT_TRUE(matching("plane nobody").empty()); // every word, in the same song
    EXPECT_EQ(FoldedText::fold("ÉLODIE Ångström"), "elodie angstrom");
    // The match may run across a blank: "ey ro" lies in "abbey road". The text is folded by the
    // call, while the searched part is given in lower case already.
    EXPECT_TRUE(FoldedText::containsFolded("Abbey ROAD", "ey ro"));
    EXPECT_FALSE(FoldedText::containsFolded("Abbey", "abbeys"));
    // The two agree up to "abb" and then differ in "a" against "e", so the result is negative
    // although one side is in capitals.
    EXPECT_LT(FoldedText::compareFolded("abba", "ABBEY"), 0);
}

} // namespace
