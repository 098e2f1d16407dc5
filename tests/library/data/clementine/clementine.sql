PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE songs (
  /* Metadata from taglib */
  title TEXT,
  album TEXT,
  artist TEXT,
  albumartist TEXT,
  composer TEXT,
  track INTEGER,
  disc INTEGER,
  bpm REAL,
  year INTEGER,
  genre TEXT,
  comment TEXT,
  compilation INTEGER,

  length INTEGER,
  bitrate INTEGER,
  samplerate INTEGER,

  /* Information about the file on disk */
  directory INTEGER NOT NULL,
  filename TEXT NOT NULL,
  mtime INTEGER NOT NULL,
  ctime INTEGER NOT NULL,
  filesize INTEGER NOT NULL
, sampler INTEGER NOT NULL DEFAULT 0, art_automatic TEXT, art_manual TEXT, filetype INTEGER NOT NULL DEFAULT 0, playcount INTEGER NOT NULL DEFAULT 0, lastplayed INTEGER, rating INTEGER, forced_compilation_on INTEGER NOT NULL DEFAULT 0, forced_compilation_off INTEGER NOT NULL DEFAULT 0, effective_compilation NOT NULL DEFAULT 0, skipcount INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0, beginning INTEGER NOT NULL DEFAULT 0, cue_path TEXT, unavailable INTEGER DEFAULT 0, effective_albumartist TEXT, etag TEXT, performer TEXT, grouping TEXT, lyrics TEXT, originalyear INTEGER, effective_originalyear INTEGER);
CREATE TABLE schema_version (
  version INTEGER NOT NULL
);
INSERT INTO schema_version VALUES(51);
CREATE TABLE playlists (
  name TEXT NOT NULL
, last_played INTEGER NOT NULL DEFAULT -1, ui_order INTEGER NOT NULL DEFAULT 0, dynamic_playlist_type TEXT, dynamic_playlist_data BLOB, dynamic_playlist_backend TEXT DEFAULT "songs", special_type TEXT, ui_path TEXT, is_favorite INTEGER NOT NULL DEFAULT 0);
INSERT INTO playlists VALUES('Playlist 1',3,0,NULL,NULL,NULL,NULL,NULL,0);
CREATE TABLE playlist_items (
  playlist INTEGER NOT NULL,
  type TEXT NOT NULL, /* Library, Stream, File, or Radio */

  /* Library */
  library_id INTEGER,

  /* Stream, File or Radio */
  url TEXT,

  /* Stream or Radio */
  title TEXT,
  artist TEXT,
  album TEXT,
  length INTEGER,

  /* Radio */
  radio_service TEXT
, beginning INTEGER, cue_path TEXT, albumartist TEXT, composer TEXT, track INTEGER, disc INTEGER, bpm REAL, year INTEGER, genre TEXT, comment TEXT, compilation INTEGER, bitrate INTEGER, samplerate INTEGER, directory INTEGER, filename TEXT, mtime INTEGER, ctime INTEGER, filesize INTEGER, sampler INTEGER NOT NULL DEFAULT 0, art_automatic TEXT, art_manual TEXT, filetype INTEGER NOT NULL DEFAULT 0, playcount INTEGER NOT NULL DEFAULT 0, lastplayed INTEGER, rating INTEGER, forced_compilation_on INTEGER NOT NULL DEFAULT 0, forced_compilation_off INTEGER NOT NULL DEFAULT 0, effective_compilation NOT NULL DEFAULT 0, skipcount INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0, unavailable INTEGER DEFAULT 0, effective_albumartist TEXT, etag TEXT, performer TEXT, grouping TEXT, lyrics TEXT, originalyear INTEGER, effective_originalyear INTEGER);
INSERT INTO playlist_items VALUES(1,'File',NULL,NULL,'Song 2','Artist 0','Album X',2000000000,NULL,0,NULL,'','',2,-1,-1.0,1992,'Rock','',0,65,44100,NULL,CAST('file://@MUSIC@/A/s2.mp3' AS BLOB),1797488328,1797488298,16629,0,NULL,NULL,5,0,-1,-1,0,0,0,0,0,0,'Artist 0','','','','',-1,-1);
INSERT INTO playlist_items VALUES(1,'File',NULL,NULL,'Song 1','Artist 1','Album X',2000000000,NULL,0,NULL,'','',1,-1,-1.0,1991,'Rock','',0,65,44100,NULL,CAST('file://@MUSIC@/A/s1.mp3' AS BLOB),1797488328,1797488298,16629,0,NULL,NULL,5,0,-1,-1,0,0,0,0,0,0,'Artist 1','','','','',-1,-1);
INSERT INTO playlist_items VALUES(1,'File',NULL,NULL,'Zé ünïcode','Björk','A',2000000000,NULL,0,NULL,'','',-1,-1,-1.0,-1,'Jazz','',0,103,44100,NULL,CAST('file://@MUSIC@/A/z%20%C3%A9.flac' AS BLOB),1797488328,1797488298,34080,0,NULL,NULL,2,0,-1,-1,0,0,0,0,0,0,'Björk','','','','',-1,-1);
INSERT INTO playlist_items VALUES(1,'File',NULL,NULL,'Song 2','Artist 0','Album X',2000000000,NULL,0,NULL,'','',2,-1,-1.0,1992,'Rock','',0,65,44100,NULL,CAST('file://@MUSIC@/A/s2.mp3' AS BLOB),1797488328,1797488298,16629,0,NULL,NULL,5,0,-1,-1,0,0,0,0,0,0,'Artist 0','','','','',-1,-1);
COMMIT;
