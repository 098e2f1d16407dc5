<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
    <context>
        <name>ActivityTexts</name>
        <message numerus="yes">
            <source>Last watch request: %n min ago</source>
            <translation>
                <numerusform>Last watch request: %n min ago</numerusform>
                <numerusform>Last watch request: %n min ago</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n hr ago</source>
            <translation>
                <numerusform>Last watch request: %n hr ago</numerusform>
                <numerusform>Last watch request: %n hr ago</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n day(s) ago</source>
            <translation>
                <numerusform>Last watch request: %n day ago</numerusform>
                <numerusform>Last watch request: %n days ago</numerusform>
            </translation>
        </message>
    </context>
    <context>
    <name>TrayIcon</name>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n playlist</numerusform>
                <numerusform>%n playlists</numerusform>
            </translation>
        </message>
</context>
    <context>
        <name>ByteCountText</name>
        <message numerus="yes">
            <source>%n byte(s)</source>
            <translation>
                <numerusform>%n byte</numerusform>
                <numerusform>%n bytes</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>Converter</name>
        <message numerus="yes">
            <source>The conversion cache is full (setting convertCacheLimit, %1 bytes); %n song(s) wait</source>
            <translation>
                <numerusform>The conversion cache is full (setting convertCacheLimit, %1 bytes); %n song waits</numerusform>
                <numerusform>The conversion cache is full (setting convertCacheLimit, %1 bytes); %n songs wait</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>HeadlessFrontEnd</name>
        <message numerus="yes">
            <source>Converted %1 song(s) for the watch</source>
            <translation>
                <numerusform>Converted %1 song for the watch</numerusform>
                <numerusform>Converted %1 songs for the watch</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>PlayerLibraries</name>
        <message numerus="yes">
            <source>%1 playlist(s)</source>
            <translation>
                <numerusform>%1 playlist</numerusform>
                <numerusform>%1 playlists</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 song</numerusform>
                <numerusform>%1 songs</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>SetupGuideModel</name>
        <message numerus="yes">
            <source>%1 found: use its %2 playlist(s)?</source>
            <translation>
                <numerusform>%1 found: use its %2 playlist?</numerusform>
                <numerusform>%1 found: use its %2 playlists?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s) ready</source>
            <translation>
                <numerusform>%n playlist ready</numerusform>
                <numerusform>%n playlists ready</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready yet: %n waiting for conversion. They appear as their songs are converted.</source>
            <translation>
                <numerusform>No playlists ready yet: %n waiting for conversion. They appear as their songs are converted.</numerusform>
                <numerusform>No playlists ready yet: %n waiting for conversion. They appear as their songs are converted.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n song(s) found in %1, but no playlist files. Add .m3u playlists there, or set albumPlaylists to auto to offer its albums.</source>
            <translation>
                <numerusform>%n song found in %1, but no playlist files. Add .m3u playlists there, or set albumPlaylists to auto to offer its albums.</numerusform>
                <numerusform>%n songs found in %1, but no playlist files. Add .m3u playlists there, or set albumPlaylists to auto to offer its albums.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported. %1</source>
            <translation>
                <numerusform>No playlists ready: %n song couldn't be found or aren't supported. %1</numerusform>
                <numerusform>No playlists ready: %n songs couldn't be found or aren't supported. %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>StatusModel</name>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 song</numerusform>
                <numerusform>%1 songs</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n protected (DRM) song(s) can't be shared (only their store's apps play them).</source>
            <translation>
                <numerusform>%n protected (DRM) song can't be shared (only their store's apps play them).</numerusform>
                <numerusform>%n protected (DRM) songs can't be shared (only their store's apps play them).</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n waiting for conversion</source>
            <translation>
                <numerusform>%n waiting for conversion</numerusform>
                <numerusform>%n waiting for conversion</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported</source>
            <translation>
                <numerusform>No playlists ready: %n song couldn't be found or aren't supported</numerusform>
                <numerusform>No playlists ready: %n songs couldn't be found or aren't supported</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Synced %n song(s) · %1 this session</source>
            <translation>
                <numerusform>Synced %n song · %1 this session</numerusform>
                <numerusform>Synced %n songs · %1 this session</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Reading your Music library: %1 song(s)</source>
            <translation>
                <numerusform>Reading your Music library: %1 song</numerusform>
                <numerusform>Reading your Music library: %1 songs</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>PlaylistCounts</name>
        <message numerus="yes">
            <source>%n album(s) as playlists</source>
            <translation>
                <numerusform>%n album as a playlist</numerusform>
                <numerusform>%n albums as playlists</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n playlist</numerusform>
                <numerusform>%n playlists</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n still converting (%1 of %2 songs)</source>
            <translation>
                <numerusform>%n still converting (%1 of %2 songs)</numerusform>
                <numerusform>%n still converting (%1 of %2 songs)</numerusform>
            </translation>
        </message>
    </context>
</TS>
