<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
    <context>
        <name>ActivityTexts</name>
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
        <name>SetupGuideModel</name>
        <message>
            <source>Open Orvella and tap Connect to Mac.</source>
            <translation>Öffnen Sie Orvella und tippen Sie auf „Connect to Mac“.</translation>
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
    </context>
    <context>
        <name>StatusModel</name>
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
        <message>
            <source>%1 playlists · %2 songs</source>
            <translation>%1 Wiedergabelisten · %2 Titel</translation>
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
            <translation>Wird mit der Uhr synchronisiert</translation>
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
    </context>
</TS>
