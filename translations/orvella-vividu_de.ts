<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
    <context>
        <name>AboutPanel</name>
        <message>
            <source>&lt;p&gt;&lt;a href="%1"&gt;%1&lt;/a&gt;&lt;br&gt;&lt;a href="%2"&gt;Privacy&lt;/a&gt;&lt;br&gt;Made by Kestrand&lt;/p&gt;</source>
            <translation>&lt;p&gt;&lt;a href="%1"&gt;%1&lt;/a&gt;&lt;br&gt;&lt;a href="%2"&gt;Datenschutz&lt;/a&gt;&lt;br&gt;Von Kestrand&lt;/p&gt;</translation>
        </message>
        <message>
            <source>About Orvella Vividu</source>
            <translation>Über Orvella Vividu</translation>
        </message>
        <message>
            <source>&lt;b&gt;Orvella Vividu&lt;/b&gt;&lt;br&gt;Version %1</source>
            <translation>&lt;b&gt;Orvella Vividu&lt;/b&gt;&lt;br&gt;Version %1</translation>
        </message>
    </context>
    <context>
        <name>ActivityTexts</name>
        <message>
            <source>a Subsonic app</source>
            <translation>eine Subsonic-App</translation>
        </message>
        <message>
            <source>Playing on %1: “%2” by %3</source>
            <translation>Wiedergabe in %1: „%2“ von %3</translation>
        </message>
        <message>
            <source>Playing on %1: “%2”</source>
            <translation>Wiedergabe in %1: „%2“</translation>
        </message>
        <message>
            <source>No watch has connected yet</source>
            <translation>Noch keine Uhr verbunden</translation>
        </message>
        <message>
            <source>Last watch request: just now</source>
            <translation>Letzte Anfrage der Uhr: gerade eben</translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n min ago</source>
            <translation>
                <numerusform>Letzte Anfrage der Uhr: vor %n Min.</numerusform>
                <numerusform>Letzte Anfrage der Uhr: vor %n Min.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n hr ago</source>
            <translation>
                <numerusform>Letzte Anfrage der Uhr: vor %n Std.</numerusform>
                <numerusform>Letzte Anfrage der Uhr: vor %n Std.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n day(s) ago</source>
            <translation>
                <numerusform>Letzte Anfrage der Uhr: vor %n Tag</numerusform>
                <numerusform>Letzte Anfrage der Uhr: vor %n Tagen</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>AppDelegate</name>
        <message>
            <source>Version %1 is available. Choose Check for Updates… to get it.</source>
            <translation>Version %1 ist verfügbar. Wählen Sie „Nach Updates suchen …“, um sie zu laden.</translation>
        </message>
        <message>
            <source>Show Library Folder</source>
            <translation>Mediathek-Ordner anzeigen</translation>
        </message>
        <message>
            <source>No file manager opened the library folder. It is:</source>
            <translation>Kein Dateimanager hat den Ordner der Mediathek geöffnet. Er liegt hier:</translation>
        </message>
        <message>
            <source>Quit Orvella Vividu</source>
            <translation>Orvella Vividu beenden</translation>
        </message>
        <message>
            <source>A song is being sent to your watch. Quit anyway?</source>
            <translation>Gerade wird ein Titel an Ihre Uhr gesendet. Trotzdem beenden?</translation>
        </message>
    </context>
<context>
    <name>TrayIcon</name>
        <message>
            <source>Open</source>
            <translation>Öffnen</translation>
        </message>
        <message>
            <source>Show QR Code</source>
            <translation>QR-Code anzeigen</translation>
        </message>
        <message>
            <source>Refresh Library</source>
            <translation>Mediathek aktualisieren</translation>
        </message>
        <message>
            <source>Choose Library…</source>
            <translation>Mediathek wählen …</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Beenden</translation>
        </message>
        <message>
            <source>Syncing to watch %1%</source>
            <translation>Sync mit der Uhr %1 %</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Bereit</translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n Wiedergabeliste</numerusform>
                <numerusform>%n Wiedergabelisten</numerusform>
            </translation>
        </message>
</context>
<context>
    <name>LibraryChooser</name>
        <message>
            <source>Choose Library</source>
            <translation>Mediathek wählen</translation>
        </message>
        <message>
            <source>Is your library a folder of music files, or a library file exported from Music or iTunes?</source>
            <translation>Ist Ihre Mediathek ein Ordner mit Musikdateien oder eine aus Musik oder iTunes exportierte Mediathek-Datei?</translation>
        </message>
        <message>
            <source>Use a music player's library, a folder of music files, or a library file exported from Music or iTunes?</source>
            <translation>Die Mediathek eines Musikprogramms, einen Ordner mit Musikdateien oder eine aus Musik oder iTunes exportierte Mediathek-Datei verwenden?</translation>
        </message>
        <message>
            <source>Music Folder…</source>
            <translation>Musikordner …</translation>
        </message>
        <message>
            <source>Library File…</source>
            <translation>Mediathek-Datei …</translation>
        </message>
        <message>
            <source>Choose Your Music Folder</source>
            <translation>Musikordner wählen</translation>
        </message>
        <message>
            <source>Choose Your Library File</source>
            <translation>Mediathek-Datei wählen</translation>
        </message>
        <message>
            <source>Library files (*.xml);;All files (*)</source>
            <translation>Mediathek-Dateien (*.xml);;Alle Dateien (*)</translation>
        </message>
</context>
<context>
    <name>UpdateDialog</name>
        <message>
            <source>Software Update</source>
            <translation>Softwareaktualisierung</translation>
        </message>
        <message>
            <source>You're up to date!</source>
            <translation>Alles auf dem neuesten Stand!</translation>
        </message>
        <message>
            <source>Orvella Vividu %1 is currently the newest version available.</source>
            <translation>Orvella Vividu %1 ist derzeit die neueste verfügbare Version.</translation>
        </message>
        <message>
            <source>A new version of Orvella Vividu is available!</source>
            <translation>Eine neue Version von Orvella Vividu ist verfügbar!</translation>
        </message>
        <message>
            <source>Orvella Vividu %1 is now available—you have %2.%3</source>
            <translation>Orvella Vividu %1 ist jetzt verfügbar – Sie haben %2.%3</translation>
        </message>
        <message>
            <source>Download</source>
            <translation>Laden</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>Später</translation>
        </message>
        <message>
            <source>Update Error!</source>
            <translation>Fehler bei der Aktualisierung!</translation>
        </message>
        <message>
            <source>An error occurred while checking for updates: %1</source>
            <translation>Bei der Suche nach Updates ist ein Fehler aufgetreten: %1</translation>
        </message>
</context>
    <context>
        <name>AppState</name>
        <message>
            <source>Port %1 is in use by another program; trying again every few seconds</source>
            <translation>Port %1 wird von einem anderen Programm verwendet; neuer Versuch alle paar Sekunden</translation>
        </message>
        <message>
            <source>Port %1 is in use by another program (process %2); trying again every few seconds</source>
            <translation>Port %1 wird von einem anderen Programm verwendet (Prozess %2); neuer Versuch alle paar Sekunden</translation>
        </message>
        <message>
            <source>Port %1 is in use by another program, “%3” (process %2); trying again every few seconds</source>
            <translation>Port %1 wird von einem anderen Programm verwendet, „%3“ (Prozess %2); neuer Versuch alle paar Sekunden</translation>
        </message>
        <message>
            <source>Server failed to start: %1</source>
            <translation>Der Server konnte nicht starten: %1</translation>
        </message>
    </context>
    <context>
        <name>ApprovalPrompt</name>
        <message>
            <source>Allow “%1” to connect?</source>
            <translation>Darf sich „%1“ verbinden?</translation>
        </message>
        <message>
            <source>It will be able to browse and download your Music library playlists over your local network.</source>
            <translation>Sie kann dann die Wiedergabelisten Ihrer Musiksammlung über Ihr lokales Netzwerk durchsuchen und laden.</translation>
        </message>
        <message>
            <source>Allow</source>
            <translation>Erlauben</translation>
        </message>
        <message>
            <source>Don't Allow</source>
            <translation>Nicht erlauben</translation>
        </message>
    </context>
    <context>
        <name>ByteCountText</name>
        <message>
            <source>Zero KB</source>
            <translation>0 KB</translation>
        </message>
        <message>
            <source>%1 KB</source>
            <translation>%1 KB</translation>
        </message>
        <message>
            <source>%1 MB</source>
            <translation>%1 MB</translation>
        </message>
        <message>
            <source>%1 GB</source>
            <translation>%1 GB</translation>
        </message>
        <message>
            <source>%1 TB</source>
            <translation>%1 TB</translation>
        </message>
        <message numerus="yes">
            <source>%n byte(s)</source>
            <translation>
                <numerusform>%n Byte</numerusform>
                <numerusform>%n Byte</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>CommandLine</name>
        <message>
            <source>Usage: orvella-vividu [options]
Makes your music library available to the Orvella watch app on your local network.

  --headless        run without the tray icon (the default without a display)
  --library PATH    read this music folder, library file, Rhythmbox playlists.xml or
                    Strawberry or Clementine database, and remember it
  --port N          listen on port N instead of %1 (the watch expects %1)
  --connection      print the connection line (URL, user, password) and exit
  --qr              print the connection QR code and exit
  --password-store file|secret-service
                    keep the password in the private file store or the desktop keyring
                    (the same password: a paired watch keeps working), and exit
  --version         print the version and exit
  --help            print this help and exit
</source>
            <translation>Aufruf: orvella-vividu [Optionen]
Stellt Ihre Musiksammlung der Uhren-App Orvella in Ihrem lokalen Netzwerk bereit.

  --headless        ohne Symbol im Systembereich laufen (Vorgabe ohne Bildschirm)
  --library PFAD    diesen Musikordner, diese Mediathek-Datei, Rhythmbox-playlists.xml
                    oder Strawberry- oder Clementine-Datenbank lesen und sich merken
  --port N          auf Port N statt %1 lauschen (die Uhr erwartet %1)
  --connection      die Verbindungszeile (URL, Benutzer, Passwort) ausgeben und beenden
  --qr              den QR-Code der Verbindung ausgeben und beenden
  --password-store file|secret-service
                    das Passwort im privaten Dateispeicher oder im Schlüsselbund der
                    Arbeitsumgebung aufbewahren (dasselbe Passwort: eine gekoppelte Uhr
                    funktioniert weiter) und beenden
  --version         die Version ausgeben und beenden
  --help            diese Hilfe ausgeben und beenden
</translation>
        </message>
        <message>
            <source>%1 needs a value</source>
            <translation>%1 braucht einen Wert</translation>
        </message>
        <message>
            <source>--library: %1 does not exist</source>
            <translation>--library: %1 gibt es nicht</translation>
        </message>
        <message>
            <source>--password-store: %1 is neither file nor secret-service</source>
            <translation>--password-store: %1 ist weder file noch secret-service</translation>
        </message>
        <message>
            <source>--port: %1 is not a port number</source>
            <translation>--port: %1 ist keine Portnummer</translation>
        </message>
        <message>
            <source>unknown option %1 (see --help)</source>
            <translation>unbekannte Option %1 (siehe --help)</translation>
        </message>
    </context>
    <context>
        <name>Converter</name>
        <message>
            <source>Songs in FLAC, Ogg and other formats need FFmpeg to reach the watch: install the ffmpeg package, then Refresh</source>
            <translation>Titel in FLAC, Ogg und anderen Formaten brauchen FFmpeg, um auf die Uhr zu kommen: Installieren Sie das Paket ffmpeg und aktualisieren Sie dann</translation>
        </message>
        <message>
            <source>The disk of the conversion cache is full (%1, %2 MB free, about %3 MB needed): conversions wait until there is room</source>
            <translation>Der Datenträger des Umwandlungsspeichers ist voll (%1, %2 MB frei, etwa %3 MB nötig): Umwandlungen warten, bis wieder Platz ist</translation>
        </message>
        <message>
            <source>ffmpeg was stopped by a signal while converting "%1"; it is tried again later</source>
            <translation>ffmpeg wurde beim Umwandeln von „%1“ durch ein Signal beendet; später wird es erneut versucht</translation>
        </message>
        <message>
            <source>the converted file was empty</source>
            <translation>die umgewandelte Datei war leer</translation>
        </message>
        <message>
            <source>A song could not be converted for a reason not its own (%1); it is tried again later</source>
            <translation>Ein Titel konnte aus einem Grund außerhalb des Titels nicht umgewandelt werden (%1); später wird es erneut versucht</translation>
        </message>
        <message numerus="yes">
            <source>The conversion cache is full (setting convertCacheLimit, %1 bytes); %n song(s) wait</source>
            <translation>
                <numerusform>Der Umwandlungsspeicher ist voll (Einstellung convertCacheLimit, %1 Byte); %n Titel wartet</numerusform>
                <numerusform>Der Umwandlungsspeicher ist voll (Einstellung convertCacheLimit, %1 Byte); %n Titel warten</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>FilePasswordStore</name>
        <message>
            <source>private file store in %1</source>
            <translation>privater Dateispeicher in %1</translation>
        </message>
    </context>
    <context>
        <name>HeadlessFrontEnd</name>
        <message>
            <source>The password can be read now: %1</source>
            <translation>Das Passwort ist jetzt lesbar: %1</translation>
        </message>
        <message>
            <source>Sending “%1” (%2) to %3
</source>
            <translation>„%1“ (%2) wird an %3 gesendet
</translation>
        </message>
        <message>
            <source>Sent “%1”: %2 in %3 s, %4 MB/s
</source>
            <translation>„%1“ gesendet: %2 in %3 s, %4 MB/s
</translation>
        </message>
        <message>
            <source>Sent part of “%1”: %2
</source>
            <translation>Teil von „%1“ gesendet: %2
</translation>
        </message>
        <message>
            <source>Stopped sending “%1” after %2 of %3
</source>
            <translation>Senden von „%1“ nach %2 von %3 abgebrochen
</translation>
        </message>
        <message>
            <source>A watch was paired.
</source>
            <translation>Eine Uhr wurde gekoppelt.
</translation>
        </message>
        <message>
            <source>Paired with “%1”.
</source>
            <translation>Gekoppelt mit „%1“.
</translation>
        </message>
        <message>
            <source>%1 from the setting lanAddress (in use)</source>
            <translation>%1 aus der Einstellung lanAddress (in Verwendung)</translation>
        </message>
        <message>
            <source>%1 on %2%3</source>
            <translation>%1 an %2%3</translation>
        </message>
        <message>
            <source> (in use)</source>
            <translation> (in Verwendung)</translation>
        </message>
        <message>
            <source>Addresses: %1</source>
            <translation>Adressen: %1</translation>
        </message>
        <message>
            <source>none found</source>
            <translation>keine gefunden</translation>
        </message>
        <message>
            <source>Library: %1</source>
            <translation>Mediathek: %1</translation>
        </message>
        <message>
            <source>Warning: %1</source>
            <translation>Warnung: %1</translation>
        </message>
        <message>
            <source>Password kept in the %1</source>
            <translation>Passwort aufbewahrt: %1</translation>
        </message>
        <message>
            <source>Connect a watch by hand: %1
or scan this code from the Orvella pairing page on your iPhone:
</source>
            <translation>Eine Uhr von Hand verbinden: %1
oder diesen Code auf dem iPhone in Orvella auf der Seite zum Koppeln scannen:
</translation>
        </message>
        <message>
            <source>Subsonic apps: server %1/apps, user %2, the same password</source>
            <translation>Subsonic-Apps: Server %1/apps, Benutzer %2, dasselbe Passwort</translation>
        </message>
        <message>
            <source>To connect a watch by hand, run “orvella-vividu --connection” or “orvella-vividu --qr” in a terminal.
</source>
            <translation>Um eine Uhr von Hand zu verbinden, führen Sie „orvella-vividu --connection“ oder „orvella-vividu --qr“ in einem Terminal aus.
</translation>
        </message>
        <message numerus="yes">
            <source>Converted %1 song(s) for the watch</source>
            <translation>
                <numerusform>%1 Titel für die Uhr umgewandelt</numerusform>
                <numerusform>%1 Titel für die Uhr umgewandelt</numerusform>
            </translation>
        </message>
        <message>
            <source>; %1 could not be converted (the log says why)</source>
            <translation>; %1 konnten nicht umgewandelt werden (das Protokoll nennt den Grund)</translation>
        </message>
    </context>
    <context>
        <name>CredentialWait</name>
        <message>
            <source>The desktop keyring did not answer within %1 s</source>
            <translation>Der Schlüsselbund des Desktops hat nicht innerhalb von %1 s geantwortet</translation>
        </message>
    </context>
    <context>
        <name>LibraryLoad</name>
        <message>
            <source>%1 is empty: the disk or share that holds the music is not mounted</source>
            <translation>%1 ist leer: Die Festplatte oder Freigabe mit der Musik ist nicht eingehängt</translation>
        </message>
    </context>
    <context>
        <name>LibraryService</name>
        <message>
            <source>The music folder is not reachable: %1</source>
            <translation>Der Musikordner ist nicht erreichbar: %1</translation>
        </message>
        <message>
            <source>Could not read your music library. Check the path in brackets, or choose another library (setting libraryPath), then Refresh. (%1)</source>
            <translation>Ihre Musiksammlung konnte nicht gelesen werden. Prüfen Sie den Pfad in Klammern oder wählen Sie eine andere Mediathek (Einstellung libraryPath) und aktualisieren Sie dann. (%1)</translation>
        </message>
    </context>
    <context>
        <name>LibrarySource</name>
        <message>
            <source>: %1 is a file, not a folder</source>
            <translation>: %1 ist eine Datei, kein Ordner</translation>
        </message>
        <message>
            <source>: no such file or folder</source>
            <translation>: keine solche Datei und kein solcher Ordner</translation>
        </message>
    </context>
    <context>
        <name>LibraryXmlReader</name>
        <message>
            <source>out of memory</source>
            <translation>nicht genug Arbeitsspeicher</translation>
        </message>
        <message>
            <source>not a readable library file (line 1: Document is empty)</source>
            <translation>keine lesbare Mediathek-Datei (Zeile 1: das Dokument ist leer)</translation>
        </message>
        <message>
            <source>the library file ends early (line %1); it may have been cut short while being copied</source>
            <translation>die Mediathek-Datei endet zu früh (Zeile %1); sie wurde vielleicht beim Kopieren abgeschnitten</translation>
        </message>
        <message>
            <source>the library file ends early; it may have been cut short while it was read</source>
            <translation>die Mediathek-Datei endet zu früh; sie wurde vielleicht beim Lesen abgeschnitten</translation>
        </message>
        <message>
            <source>not a readable library file (line %1: %2)</source>
            <translation>keine lesbare Mediathek-Datei (Zeile %1: %2)</translation>
        </message>
        <message>
            <source>not a Music library file</source>
            <translation>keine Mediathek-Datei von Musik</translation>
        </message>
    </context>
    <context>
        <name>Autostart</name>
        <message>
            <source>Start at login failed: %1</source>
            <translation>Start bei der Anmeldung fehlgeschlagen: %1</translation>
        </message>
    </context>
    <context>
        <name>MusicFolderReader</name>
        <message>
            <source>%1: no such folder</source>
            <translation>%1: diesen Ordner gibt es nicht</translation>
        </message>
        <message>
            <source>%1: not a folder</source>
            <translation>%1: kein Ordner</translation>
        </message>
        <message>
            <source>%1: permission denied</source>
            <translation>%1: Zugriff verweigert</translation>
        </message>
    </context>
    <context>
        <name>PairService</name>
        <message>
            <source>The pairing request expired before it was answered; the watch can ask again.</source>
            <translation>Die Kopplungsanfrage ist abgelaufen, bevor sie beantwortet wurde; die Uhr kann erneut fragen.</translation>
        </message>
    </context>
    <context>
        <name>PasswordStoreError</name>
        <message>
            <source>an item already exists</source>
            <translation>ein Eintrag ist schon vorhanden</translation>
        </message>
        <message>
            <source>password store error %1</source>
            <translation>Fehler %1 des Passwortspeichers</translation>
        </message>
    </context>
    <context>
        <name>PlayerDatabaseReader</name>
        <message>
            <source>%1: the database is busy (the player is saving); trying again later</source>
            <translation>%1: die Datenbank ist belegt (der Player speichert gerade); neuer Versuch später</translation>
        </message>
        <message>
            <source>%1: the database ends early; it may have been cut short while it was read</source>
            <translation>%1: die Datenbank endet zu früh; sie wurde vielleicht beim Lesen abgeschnitten</translation>
        </message>
        <message>
            <source>%1: no such file</source>
            <translation>%1: diese Datei gibt es nicht</translation>
        </message>
        <message>
            <source>%1: not a Strawberry or Clementine database</source>
            <translation>%1: keine Datenbank von Strawberry oder Clementine</translation>
        </message>
        <message>
            <source>%1: a database schema this version cannot read (schema version %2)</source>
            <translation>%1: ein Datenbankschema, das diese Version nicht lesen kann (Schemaversion %2)</translation>
        </message>
    </context>
    <context>
        <name>PlayerLibraries</name>
        <message numerus="yes">
            <source>%1 playlist(s)</source>
            <translation>
                <numerusform>%1 Wiedergabeliste</numerusform>
                <numerusform>%1 Wiedergabelisten</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 Titel</numerusform>
                <numerusform>%1 Titel</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>RhythmboxReader</name>
        <message>
            <source>%1: out of memory</source>
            <translation>%1: nicht genug Arbeitsspeicher</translation>
        </message>
        <message>
            <source>%1: not readable at line %2: %3</source>
            <translation>%1: nicht lesbar in Zeile %2: %3</translation>
        </message>
        <message>
            <source>%1: not a Rhythmbox database</source>
            <translation>%1: keine Rhythmbox-Datenbank</translation>
        </message>
        <message>
            <source>%1: the file ends early; it may have been cut short while it was read</source>
            <translation>%1: die Datei endet zu früh; sie wurde vielleicht beim Lesen abgeschnitten</translation>
        </message>
        <message>
            <source>%1: not a Rhythmbox playlists file</source>
            <translation>%1: keine Wiedergabelisten-Datei von Rhythmbox</translation>
        </message>
    </context>
    <context>
        <name>SecretServiceStore</name>
        <message>
            <source>Secret Service (desktop keyring)</source>
            <translation>Secret Service (Schlüsselbund der Arbeitsumgebung)</translation>
        </message>
        <message>
            <source>the keyring that holds the password is locked</source>
            <translation>der Schlüsselbund mit dem Passwort ist gesperrt</translation>
        </message>
        <message>
            <source>there is no default keyring to store the password in</source>
            <translation>es gibt keinen Standard-Schlüsselbund, in dem das Passwort gespeichert werden kann</translation>
        </message>
        <message>
            <source>the default keyring is locked</source>
            <translation>der Standard-Schlüsselbund ist gesperrt</translation>
        </message>
    </context>
    <context>
        <name>SetupGuideModel</name>
        <message>
            <source>Open Orvella and tap Connect to Mac (the watch app's name for this computer).</source>
            <translation>Öffnen Sie Orvella und tippen Sie auf „Connect to Mac“ (so nennt die Uhr-App diesen Computer).</translation>
        </message>
        <message>
            <source>Orvella Vividu reads music folders (with M3U, XSPF or PLS playlists), library files exported from Music or iTunes, and the libraries of Rhythmbox, Strawberry and Clementine.</source>
            <translation>Orvella Vividu liest Musikordner (mit Wiedergabelisten im Format M3U, XSPF oder PLS), aus Musik oder iTunes exportierte Mediatheken und die Mediatheken von Rhythmbox, Strawberry und Clementine.</translation>
        </message>
        <message>
            <source>Use %1</source>
            <translation>%1 verwenden</translation>
        </message>
        <message>
            <source>Reading your Music library…</source>
            <translation>Ihre Musiksammlung wird gelesen …</translation>
        </message>
        <message>
            <source>Make sure your music files are on this computer, then Check again.</source>
            <translation>Prüfen Sie, ob Ihre Musikdateien auf diesem Computer liegen, und wählen Sie dann „Erneut prüfen“.</translation>
        </message>
        <message>
            <source>No music found in %1. Put your music files there, or choose where they are.</source>
            <translation>In %1 wurde keine Musik gefunden. Legen Sie Ihre Musikdateien dort ab oder wählen Sie aus, wo sie liegen.</translation>
        </message>
        <message>
            <source>No playlists ready. %1</source>
            <translation>Keine Wiedergabelisten bereit. %1</translation>
        </message>
        <message numerus="yes">
            <source>%1 found: use its %2 playlist(s)?</source>
            <translation>
                <numerusform>%1 gefunden: seine %2 Wiedergabeliste verwenden?</numerusform>
                <numerusform>%1 gefunden: seine %2 Wiedergabelisten verwenden?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s) ready</source>
            <translation>
                <numerusform>%n Wiedergabeliste bereit</numerusform>
                <numerusform>%n Wiedergabelisten bereit</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready yet: %n waiting for conversion. They appear as their songs are converted.</source>
            <translation>
                <numerusform>Noch keine Wiedergabelisten bereit: %n wartet auf die Umwandlung. Sie erscheinen, sobald ihre Titel umgewandelt sind.</numerusform>
                <numerusform>Noch keine Wiedergabelisten bereit: %n warten auf die Umwandlung. Sie erscheinen, sobald ihre Titel umgewandelt sind.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n song(s) found in %1, but no playlist files. Add .m3u playlists there, or set albumPlaylists to auto to offer its albums.</source>
            <translation>
                <numerusform>%n Titel in %1 gefunden, aber keine Wiedergabelisten-Dateien. Legen Sie dort .m3u-Wiedergabelisten ab oder setzen Sie albumPlaylists auf auto, um die Alben anzubieten.</numerusform>
                <numerusform>%n Titel in %1 gefunden, aber keine Wiedergabelisten-Dateien. Legen Sie dort .m3u-Wiedergabelisten ab oder setzen Sie albumPlaylists auf auto, um die Alben anzubieten.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported. %1</source>
            <translation>
                <numerusform>Keine Wiedergabelisten bereit: %n Titel wurde nicht gefunden oder wird nicht unterstützt. %1</numerusform>
                <numerusform>Keine Wiedergabelisten bereit: %n Titel wurden nicht gefunden oder werden nicht unterstützt. %1</numerusform>
            </translation>
        </message>
        <message>
            <source>Music library access</source>
            <translation>Zugriff auf die Musiksammlung</translation>
        </message>
    </context>
    <context>
        <name>SetupGuideView</name>
        <message>
            <source>Welcome to Orvella Vividu</source>
            <translation>Willkommen bei Orvella Vividu</translation>
        </message>
        <message>
            <source>Music library access</source>
            <translation>Zugriff auf die Musiksammlung</translation>
        </message>
        <message>
            <source>Check again</source>
            <translation>Erneut prüfen</translation>
        </message>
        <message>
            <source>Choose…</source>
            <translation>Wählen …</translation>
        </message>
        <message>
            <source>Next: on your Apple Watch</source>
            <translation>Danach: auf Ihrer Apple Watch</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Kopieren</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>Fertig</translation>
        </message>
        <message>
            <source>Library: %1</source>
            <translation>Mediathek: %1</translation>
        </message>
        <message>
            <source>Reads your music library again</source>
            <translation>Liest Ihre Musiksammlung erneut</translation>
        </message>
        <message>
            <source>Chooses another music folder or library</source>
            <translation>Wählt einen anderen Musikordner oder eine andere Mediathek</translation>
        </message>
        <message>
            <source>Copies the firewall commands</source>
            <translation>Kopiert die Firewall-Befehle</translation>
        </message>
        <message>
            <source>Closes the setup guide</source>
            <translation>Schließt die Einrichtungshilfe</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Bereit</translation>
        </message>
        <message>
            <source>Reading</source>
            <translation>Wird gelesen</translation>
        </message>
        <message>
            <source>Needs attention</source>
            <translation>Braucht Aufmerksamkeit</translation>
        </message>
        <message>
            <source>Next step</source>
            <translation>Nächster Schritt</translation>
        </message>
    </context>
    <context>
        <name>SetupWindowController</name>
        <message>
            <source>Welcome to Orvella Vividu</source>
            <translation>Willkommen bei Orvella Vividu</translation>
        </message>
    </context>
    <context>
        <name>StatusModel</name>
        <message>
            <source>Not ready yet: converting songs for the watch</source>
            <translation>Noch nicht bereit: Titel werden für die Uhr umgewandelt</translation>
        </message>
        <message>
            <source>Not ready yet: reading your library</source>
            <translation>Noch nicht bereit: Ihre Musiksammlung wird gelesen</translation>
        </message>
        <message>
            <source>Not ready: the library cannot be read</source>
            <translation>Nicht bereit: Die Musiksammlung kann nicht gelesen werden</translation>
        </message>
        <message>
            <source>Not ready: no playlists found</source>
            <translation>Nicht bereit: keine Wiedergabelisten gefunden</translation>
        </message>
        <message>
            <source>Not ready: no playlists in %1</source>
            <translation>Nicht bereit: keine Wiedergabelisten in %1</translation>
        </message>
        <message>
            <source>If a firewall is on, allow incoming connections to TCP port %1 — your watch connects over your Wi-Fi.</source>
            <translation>Falls eine Firewall aktiv ist, erlauben Sie eingehende Verbindungen zum TCP-Port %1 – Ihre Uhr verbindet sich über Ihr WLAN.</translation>
        </message>
        <message>
            <source>%1 and %2</source>
            <translation>%1 und %2</translation>
        </message>
        <message>
            <source>A firewall (%1) is on and drops the watch's connections until port %2 is open. Run in a terminal:</source>
            <translation>Eine Firewall (%1) ist aktiv und verwirft die Verbindungen der Uhr, bis Port %2 offen ist. Führen Sie in einem Terminal aus:</translation>
        </message>
        <message>
            <source>Unlock your keyring in your desktop's passwords and keys manager, or mend the password store named in the log: Orvella Vividu takes the password up by itself as soon as it can read it.</source>
            <translation>Entsperren Sie Ihren Schlüsselbund in der Passwortverwaltung Ihrer Arbeitsumgebung oder reparieren Sie den im Protokoll genannten Passwortspeicher: Orvella Vividu übernimmt das Passwort von selbst, sobald es lesbar ist.</translation>
        </message>
        <message>
            <source>There is no password to give a watch: %1. %2</source>
            <translation>Es gibt kein Passwort, das eine Uhr erhalten könnte: %1. %2</translation>
        </message>
        <message>
            <source>There is no password to give a watch. %1</source>
            <translation>Es gibt kein Passwort, das eine Uhr erhalten könnte. %1</translation>
        </message>
        <message>
            <source>Server not running</source>
            <translation>Server läuft nicht</translation>
        </message>
        <message>
            <source>Serving your Music library</source>
            <translation>Ihre Musiksammlung wird bereitgestellt</translation>
        </message>
        <message>
            <source>Not ready: no password for the watch</source>
            <translation>Nicht bereit: kein Passwort für die Uhr</translation>
        </message>
        <message>
            <source>Ready for Orvella to connect</source>
            <translation>Bereit für die Verbindung mit Orvella</translation>
        </message>
        <message>
            <source>Paired with “%1”</source>
            <translation>Gekoppelt mit „%1“</translation>
        </message>
        <message>
            <source>If your watch can't reach this computer: %1</source>
            <translation>Falls Ihre Uhr diesen Computer nicht erreicht: %1</translation>
        </message>
        <message>
            <source>If your watch can't reach this computer, check that a firewall allows incoming TCP port %1.</source>
            <translation>Falls Ihre Uhr diesen Computer nicht erreicht, prüfen Sie, ob eine Firewall eingehende Verbindungen zum TCP-Port %1 erlaubt.</translation>
        </message>
        <message>
            <source>Scan from the Orvella pairing page on your iPhone</source>
            <translation>Auf dem iPhone in Orvella auf der Seite zum Koppeln scannen</translation>
        </message>
        <message>
            <source>Hide QR Code</source>
            <translation>QR-Code ausblenden</translation>
        </message>
        <message>
            <source>Show QR Code</source>
            <translation>QR-Code anzeigen</translation>
        </message>
        <message>
            <source>Reading your Music library…</source>
            <translation>Ihre Musiksammlung wird gelesen …</translation>
        </message>
        <message>
            <source>No playlists ready yet: %1</source>
            <translation>Noch keine Wiedergabelisten bereit: %1</translation>
        </message>
        <message>
            <source>No playlists ready</source>
            <translation>Keine Wiedergabelisten bereit</translation>
        </message>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 Titel</numerusform>
                <numerusform>%1 Titel</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 found under another spelling of their path</source>
            <translation>%1 unter einer anderen Schreibweise ihres Pfads gefunden</translation>
        </message>
        <message>
            <source>%1 missing or unsupported</source>
            <translation>%1 fehlend oder nicht unterstützt</translation>
        </message>
        <message>
            <source>%1 in no playlist</source>
            <translation>%1 in keiner Wiedergabeliste</translation>
        </message>
        <message>
            <source>from %1</source>
            <translation>aus %1</translation>
        </message>
        <message>
            <source>Syncing to watch</source>
            <translation>Sync mit der Uhr</translation>
        </message>
        <message>
            <source>%1 +%2 more</source>
            <translation>%1 und %2 weitere</translation>
        </message>
        <message>
            <source>Turned off in your desktop's startup settings</source>
            <translation>In den Autostart-Einstellungen Ihrer Arbeitsumgebung ausgeschaltet</translation>
        </message>
        <message>
            <source>Open Startup Settings</source>
            <translation>Autostart-Einstellungen öffnen</translation>
        </message>
        <message>
            <source>Converting songs for the watch: %1 of %2</source>
            <translation>Titel werden für die Uhr umgewandelt: %1 von %2</translation>
        </message>
        <message numerus="yes">
            <source>%n protected (DRM) song(s) can't be shared (only their store's apps play them).</source>
            <translation>
                <numerusform>%n geschützter Titel (DRM) kann nicht freigegeben werden (nur die Apps seines Stores spielen ihn ab).</numerusform>
                <numerusform>%n geschützte Titel (DRM) können nicht freigegeben werden (nur die Apps ihres Stores spielen sie ab).</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n waiting for conversion</source>
            <translation>
                <numerusform>%n wartet auf die Umwandlung</numerusform>
                <numerusform>%n warten auf die Umwandlung</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported</source>
            <translation>
                <numerusform>Keine Wiedergabelisten bereit: %n Titel wurde nicht gefunden oder wird nicht unterstützt</numerusform>
                <numerusform>Keine Wiedergabelisten bereit: %n Titel wurden nicht gefunden oder werden nicht unterstützt</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Synced %n song(s) · %1 this session</source>
            <translation>
                <numerusform>%n Titel synchronisiert · %1 in dieser Sitzung</numerusform>
                <numerusform>%n Titel synchronisiert · %1 in dieser Sitzung</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Reading your Music library: %1 song(s)</source>
            <translation>
                <numerusform>Ihre Musiksammlung wird gelesen: %1 Titel</numerusform>
                <numerusform>Ihre Musiksammlung wird gelesen: %1 Titel</numerusform>
            </translation>
        </message>
        <message>
            <source>Refresh Library</source>
            <translation>Mediathek aktualisieren</translation>
        </message>
        <message>
            <source>More</source>
            <translation>Mehr</translation>
        </message>
        <message>
            <source>Choose Library…</source>
            <translation>Mediathek wählen …</translation>
        </message>
        <message>
            <source>Show Library Folder</source>
            <translation>Mediathek-Ordner anzeigen</translation>
        </message>
        <message>
            <source>Setup Guide</source>
            <translation>Einrichtungshilfe</translation>
        </message>
        <message>
            <source>Check for Updates…</source>
            <translation>Nach Updates suchen …</translation>
        </message>
        <message>
            <source>About Orvella Vividu</source>
            <translation>Über Orvella Vividu</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Beenden</translation>
        </message>
        <message>
            <source>The code holds the address %1, the user %2 and the password %3.</source>
            <translation>Der Code enthält die Adresse %1, den Benutzer %2 und das Passwort %3.</translation>
        </message>
    </context>
    <context>
        <name>StatusView</name>
        <message>
            <source>Read Again ✓</source>
            <translation>Neu gelesen ✓</translation>
        </message>
        <message>
            <source>Start at login</source>
            <translation>Bei der Anmeldung starten</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>Status</translation>
        </message>
        <message>
            <source>Pairing QR code</source>
            <translation>QR-Code zum Koppeln</translation>
        </message>
        <message>
            <source>Shows or hides the code the Orvella pairing page scans</source>
            <translation>Zeigt oder verbirgt den Code, den die Seite zum Koppeln in Orvella scannt</translation>
        </message>
        <message>
            <source>Connection line</source>
            <translation>Verbindungszeile</translation>
        </message>
        <message>
            <source>The address, user and password a watch connects with</source>
            <translation>Adresse, Benutzer und Passwort, mit denen sich eine Uhr verbindet</translation>
        </message>
        <message>
            <source>Reading the library</source>
            <translation>Mediathek wird gelesen</translation>
        </message>
        <message>
            <source>Conversion progress</source>
            <translation>Fortschritt der Umwandlung</translation>
        </message>
        <message>
            <source>Transfer progress</source>
            <translation>Fortschritt der Übertragung</translation>
        </message>
        <message>
            <source>Starts Orvella Vividu when you log in</source>
            <translation>Startet Orvella Vividu, wenn Sie sich anmelden</translation>
        </message>
        <message>
            <source>Reads your music library again</source>
            <translation>Liest Ihre Musiksammlung erneut</translation>
        </message>
        <message>
            <source>More commands</source>
            <translation>Weitere Befehle</translation>
        </message>
        <message>
            <source>Stops serving your music library and quits</source>
            <translation>Beendet die Bereitstellung Ihrer Musiksammlung und das Programm</translation>
        </message>
    </context>
    <context>
        <name>TerminalPrompt</name>
        <message>
            <source>Type a to allow or d to refuse: </source>
            <translation>Geben Sie a zum Erlauben oder d zum Ablehnen ein: </translation>
        </message>
        <message>
            <source>Allowed.
</source>
            <translation>Erlaubt.
</translation>
        </message>
        <message>
            <source>Not allowed.
</source>
            <translation>Nicht erlaubt.
</translation>
        </message>
    </context>
    <context>
        <name>UpdateChecker</name>
        <message>
            <source>The update information could not be read.</source>
            <translation>Die Informationen zur Aktualisierung konnten nicht gelesen werden.</translation>
        </message>
    </context>
    <context>
        <name>VividuConfigLoader</name>
        <message>
            <source>desktop keyring</source>
            <translation>Schlüsselbund der Arbeitsumgebung</translation>
        </message>
        <message>
            <source>private file store</source>
            <translation>private Dateispeicher</translation>
        </message>
        <message>
            <source>no Secret Service answers on the session bus</source>
            <translation>auf dem Sitzungsbus antwortet kein Secret Service</translation>
        </message>
        <message>
            <source>A stored password exists but can't be read. Delete the "%1" item for account "%2" with your desktop's passwords and keys manager (or the file of that name in the file store), and relaunch.</source>
            <translation>Ein gespeichertes Passwort ist vorhanden, kann aber nicht gelesen werden. Löschen Sie den Eintrag „%1“ für das Konto „%2“ in der Passwortverwaltung Ihrer Arbeitsumgebung (oder die Datei dieses Namens im Dateispeicher) und starten Sie neu.</translation>
        </message>
        <message>
            <source>The %1 is unavailable: %2</source>
            <translation>Der %1 ist nicht erreichbar: %2</translation>
        </message>
        <message>
            <source>settings file</source>
            <translation>Einstellungsdatei</translation>
        </message>
        <message>
            <source>the password is kept in the desktop keyring, and no Secret Service answers on the session bus</source>
            <translation>das Passwort liegt im Schlüsselbund der Arbeitsumgebung, und auf dem Sitzungsbus antwortet kein Secret Service</translation>
        </message>
        <message>
            <source>Could not move the password: %1</source>
            <translation>Das Passwort konnte nicht verschoben werden: %1</translation>
        </message>
        <message>
            <source>Could not create a password: the system's secure random source failed</source>
            <translation>Es konnte kein Passwort erzeugt werden: die sichere Zufallsquelle des Systems hat versagt</translation>
        </message>
        <message>
            <source>The password kept in the %1 is gone, so a new one was made: watches paired before must pair again.</source>
            <translation>Das aufbewahrte Passwort ist verschwunden (%1), daher wurde ein neues erzeugt: Bisher gekoppelte Uhren müssen neu gekoppelt werden.</translation>
        </message>
        <message>
            <source>The desktop keyring cannot store the password (%1); it is kept in a private file: %2</source>
            <translation>Der Schlüsselbund der Arbeitsumgebung kann das Passwort nicht speichern (%1); es wird in einer privaten Datei aufbewahrt: %2</translation>
        </message>
        <message>
            <source>Could not move the password from the settings file into the %1: %2</source>
            <translation>Das Passwort konnte nicht aus der Einstellungsdatei verschoben werden (%1): %2</translation>
        </message>
        <message>
            <source>Could not store the password in the %1: %2</source>
            <translation>Das Passwort konnte nicht gespeichert werden (%1): %2</translation>
        </message>
    </context>
    <context>
        <name>main</name>
        <message>
            <source>Nothing was changed: quit it first, or choose the library in it.</source>
            <translation>Nichts wurde geändert: Beenden Sie es zuerst, oder wählen Sie die Mediathek darin.</translation>
        </message>
        <message>
            <source>The password is now kept in the %1.
</source>
            <translation>Das Passwort wird jetzt hier aufbewahrt: %1.
</translation>
        </message>
        <message>
            <source>Orvella Vividu is already running (process %1).</source>
            <translation>Orvella Vividu läuft bereits (Prozess %1).</translation>
        </message>
        <message>
            <source>Orvella Vividu is already running.</source>
            <translation>Orvella Vividu läuft bereits.</translation>
        </message>
        <message>
            <source>no password to move: %1</source>
            <translation>kein Passwort zum Verschieben: %1</translation>
        </message>
        <message>
            <source>none is stored</source>
            <translation>keines ist gespeichert</translation>
        </message>
        <message>
            <source>could not move the password: %1</source>
            <translation>das Passwort konnte nicht verschoben werden: %1</translation>
        </message>
        <message>
            <source>cannot tell whether another bridge runs (%1); starting anyway</source>
            <translation>es lässt sich nicht feststellen, ob schon eine Brücke läuft (%1); der Start geht trotzdem weiter</translation>
        </message>
    </context>
    <context>
        <name>WhyLink</name>
        <message>
            <source>Why?</source>
            <translation>Warum?</translation>
        </message>
        <message>
            <source>Opens the support page about protected songs</source>
            <translation>Öffnet die Hilfeseite zu geschützten Titeln</translation>
        </message>
    </context>
    <context>
        <name>TrayWords</name>
        <message>
            <source>For an icon in the top bar, install the package gnome-shell-extension-appindicator, log out and in again, and turn on Ubuntu AppIndicators in the Extensions app.</source>
            <translation>Für ein Symbol in der oberen Leiste installieren Sie das Paket gnome-shell-extension-appindicator, melden sich ab und wieder an und schalten in der App „Erweiterungen“ Ubuntu AppIndicators ein.</translation>
        </message>
        <message>
            <source>For an icon in your panel, add a system tray (status notifier) to it.</source>
            <translation>Für ein Symbol in Ihrer Leiste fügen Sie ihr einen Systembereich (Statusbenachrichtigungen) hinzu.</translation>
        </message>
        <message>
            <source>Start it again from the app grid to bring the window back.</source>
            <translation>Starten Sie es erneut aus der App-Übersicht, um das Fenster zurückzuholen.</translation>
        </message>
        <message>
            <source>Start it again from the applications menu to bring the window back.</source>
            <translation>Starten Sie es erneut aus dem Anwendungsmenü, um das Fenster zurückzuholen.</translation>
        </message>
        <message>
            <source>Look for its icon in the top bar: a click opens its menu, and Open shows the status.</source>
            <translation>Suchen Sie das Symbol in der oberen Leiste: Ein Klick öffnet sein Menü, „Öffnen“ zeigt den Status.</translation>
        </message>
        <message>
            <source>Look for its icon in your panel's system tray: a click shows the status, a right click the menu.</source>
            <translation>Suchen Sie das Symbol im Systembereich Ihrer Leiste: Ein Klick zeigt den Status, ein Rechtsklick das Menü.</translation>
        </message>
        <message>
            <source>Tray icon</source>
            <translation>Symbol im Systembereich</translation>
        </message>
        <message>
            <source>Lives in your system tray</source>
            <translation>Wohnt in Ihrem Systembereich</translation>
        </message>
        <message>
            <source>Closing this guide leaves Orvella Vividu running quietly in the background.</source>
            <translation>Wenn Sie diese Anleitung schließen, läuft Orvella Vividu still im Hintergrund weiter.</translation>
        </message>
        <message>
            <source>GNOME shows no tray icons, so Orvella Vividu opens as a small window.</source>
            <translation>GNOME zeigt keine Symbole im Systembereich, daher öffnet sich Orvella Vividu als kleines Fenster.</translation>
        </message>
        <message>
            <source>Your panel shows no system tray, so Orvella Vividu opens as a small window.</source>
            <translation>Ihre Leiste hat keinen Systembereich, daher öffnet sich Orvella Vividu als kleines Fenster.</translation>
        </message>
        <message>
            <source>Window</source>
            <translation>Fenster</translation>
        </message>
        <message>
            <source>Lives in a small window</source>
            <translation>Wohnt in einem kleinen Fenster</translation>
        </message>
        <message>
            <source>It keeps serving your watch when the window is closed.</source>
            <translation>Es versorgt Ihre Uhr weiter, wenn das Fenster geschlossen ist.</translation>
        </message>
    </context>
    <context>
        <name>PlaylistCounts</name>
        <message numerus="yes">
            <source>%n album(s) as playlists</source>
            <translation>
                <numerusform>%n Album als Wiedergabeliste</numerusform>
                <numerusform>%n Alben als Wiedergabelisten</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n Wiedergabeliste</numerusform>
                <numerusform>%n Wiedergabelisten</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n still converting (%1 of %2 songs)</source>
            <translation>
                <numerusform>%n wird noch umgewandelt (%1 von %2 Titeln)</numerusform>
                <numerusform>%n werden noch umgewandelt (%1 von %2 Titeln)</numerusform>
            </translation>
        </message>
    </context>
</TS>
