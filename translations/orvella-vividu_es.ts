<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
    <context>
        <name>ActivityTexts</name>
        <message>
            <source>No watch has connected yet</source>
            <translation>Aún no se ha conectado ningún reloj</translation>
        </message>
        <message>
            <source>Last watch request: just now</source>
            <translation>Última petición del reloj: ahora mismo</translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n min ago</source>
            <translation>
                <numerusform>Última petición del reloj: hace %n min</numerusform>
                <numerusform>Última petición del reloj: hace %n min</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n hr ago</source>
            <translation>
                <numerusform>Última petición del reloj: hace %n h</numerusform>
                <numerusform>Última petición del reloj: hace %n h</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n day(s) ago</source>
            <translation>
                <numerusform>Última petición del reloj: hace %n día</numerusform>
                <numerusform>Última petición del reloj: hace %n días</numerusform>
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
                <numerusform>%n byte</numerusform>
                <numerusform>%n bytes</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>SetupGuideModel</name>
        <message>
            <source>Open Orvella and tap Connect to Mac.</source>
            <translation>Abre Orvella y toca «Connect to Mac».</translation>
        </message>
        <message>
            <source>Orvella Vividu reads music folders (with M3U, XSPF or PLS playlists), library files exported from Music or iTunes, and the libraries of Rhythmbox, Strawberry and Clementine.</source>
            <translation>Orvella Vividu lee carpetas de música (con listas de reproducción M3U, XSPF o PLS), bibliotecas exportadas desde Música o iTunes y las bibliotecas de Rhythmbox, Strawberry y Clementine.</translation>
        </message>
        <message>
            <source>Use %1</source>
            <translation>Usar %1</translation>
        </message>
        <message>
            <source>Reading your Music library…</source>
            <translation>Leyendo tu biblioteca de música…</translation>
        </message>
        <message>
            <source>Make sure your music files are on this computer, then Check again.</source>
            <translation>Comprueba que tus archivos de música estén en este ordenador y pulsa «Comprobar de nuevo».</translation>
        </message>
        <message>
            <source>No music found in %1. Put your music files there, or choose where they are.</source>
            <translation>No se ha encontrado música en %1. Pon ahí tus archivos de música o elige dónde están.</translation>
        </message>
        <message>
            <source>No playlists ready. %1</source>
            <translation>No hay listas de reproducción listas. %1</translation>
        </message>
        <message numerus="yes">
            <source>%1 found: use its %2 playlist(s)?</source>
            <translation>
                <numerusform>Se ha encontrado %1: ¿usar su %2 lista de reproducción?</numerusform>
                <numerusform>Se ha encontrado %1: ¿usar sus %2 listas de reproducción?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s) ready</source>
            <translation>
                <numerusform>%n lista de reproducción lista</numerusform>
                <numerusform>%n listas de reproducción listas</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready yet: %n waiting for conversion. They appear as their songs are converted.</source>
            <translation>
                <numerusform>Aún no hay listas de reproducción listas: %n espera la conversión. Aparecerán a medida que se conviertan sus canciones.</numerusform>
                <numerusform>Aún no hay listas de reproducción listas: %n esperan la conversión. Aparecerán a medida que se conviertan sus canciones.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n song(s) found in %1, but no playlist files. Add .m3u playlists there, or set albumPlaylists to auto to offer its albums.</source>
            <translation>
                <numerusform>Se ha encontrado %n canción en %1, pero ningún archivo de lista de reproducción. Añade ahí listas .m3u o pon albumPlaylists en auto para ofrecer sus álbumes.</numerusform>
                <numerusform>Se han encontrado %n canciones en %1, pero ningún archivo de lista de reproducción. Añade ahí listas .m3u o pon albumPlaylists en auto para ofrecer sus álbumes.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported. %1</source>
            <translation>
                <numerusform>No hay listas de reproducción listas: %n canción no se ha encontrado o no es compatible. %1</numerusform>
                <numerusform>No hay listas de reproducción listas: %n canciones no se han encontrado o no son compatibles. %1</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>StatusModel</name>
        <message>
            <source>If a firewall is on, allow incoming connections to TCP port %1 — your watch connects over your Wi-Fi.</source>
            <translation>Si hay un cortafuegos activo, permite las conexiones entrantes al puerto TCP %1: tu reloj se conecta por tu wifi.</translation>
        </message>
        <message>
            <source>%1 and %2</source>
            <translation>%1 y %2</translation>
        </message>
        <message>
            <source>A firewall (%1) is on and drops the watch's connections until port %2 is open. Run in a terminal:</source>
            <translation>Hay un cortafuegos (%1) activo que descarta las conexiones del reloj hasta que se abra el puerto %2. Ejecuta en una terminal:</translation>
        </message>
        <message>
            <source>Unlock your keyring in your desktop's passwords and keys manager, or mend the password store named in the log: Orvella Vividu takes the password up by itself as soon as it can read it.</source>
            <translation>Desbloquea tu depósito de claves en el gestor de contraseñas y claves de tu escritorio o repara el almacén de contraseñas indicado en el registro: Orvella Vividu recupera la contraseña por sí solo en cuanto puede leerla.</translation>
        </message>
        <message>
            <source>There is no password to give a watch: %1. %2</source>
            <translation>No hay ninguna contraseña para dar a un reloj: %1. %2</translation>
        </message>
        <message>
            <source>There is no password to give a watch. %1</source>
            <translation>No hay ninguna contraseña para dar a un reloj. %1</translation>
        </message>
        <message>
            <source>Server not running</source>
            <translation>El servidor no está en marcha</translation>
        </message>
        <message>
            <source>Serving your Music library</source>
            <translation>Compartiendo tu biblioteca de música</translation>
        </message>
        <message>
            <source>Not ready: no password for the watch</source>
            <translation>No está listo: no hay contraseña para el reloj</translation>
        </message>
        <message>
            <source>Ready for Orvella to connect</source>
            <translation>Listo para que Orvella se conecte</translation>
        </message>
        <message>
            <source>Paired with “%1”</source>
            <translation>Vinculado con «%1»</translation>
        </message>
        <message>
            <source>If your watch can't reach this computer: %1</source>
            <translation>Si tu reloj no llega a este ordenador: %1</translation>
        </message>
        <message>
            <source>If your watch can't reach this computer, check that a firewall allows incoming TCP port %1.</source>
            <translation>Si tu reloj no llega a este ordenador, comprueba que el cortafuegos permita conexiones entrantes al puerto TCP %1.</translation>
        </message>
        <message>
            <source>Scan from the Orvella pairing page on your iPhone</source>
            <translation>Escanéalo desde la página de vinculación de Orvella en tu iPhone</translation>
        </message>
        <message>
            <source>Hide QR Code</source>
            <translation>Ocultar código QR</translation>
        </message>
        <message>
            <source>Show QR Code</source>
            <translation>Mostrar código QR</translation>
        </message>
        <message>
            <source>Reading your Music library…</source>
            <translation>Leyendo tu biblioteca de música…</translation>
        </message>
        <message>
            <source>No playlists ready yet: %1</source>
            <translation>Aún no hay listas de reproducción listas: %1</translation>
        </message>
        <message>
            <source>No playlists ready</source>
            <translation>No hay listas de reproducción listas</translation>
        </message>
        <message>
            <source>%1 playlists · %2 songs</source>
            <translation>%1 listas de reproducción · %2 canciones</translation>
        </message>
        <message>
            <source>%1 found under another spelling of their path</source>
            <translation>%1 encontradas con otra grafía de su ruta</translation>
        </message>
        <message>
            <source>%1 missing or unsupported</source>
            <translation>%1 ausentes o no compatibles</translation>
        </message>
        <message>
            <source>%1 in no playlist</source>
            <translation>%1 fuera de toda lista</translation>
        </message>
        <message>
            <source>from %1</source>
            <translation>de %1</translation>
        </message>
        <message>
            <source>Syncing to watch</source>
            <translation>Sincronizando con el reloj</translation>
        </message>
        <message>
            <source>%1 +%2 more</source>
            <translation>%1 y %2 más</translation>
        </message>
        <message>
            <source>Turned off in your desktop's startup settings</source>
            <translation>Desactivado en la configuración de inicio de tu escritorio</translation>
        </message>
        <message>
            <source>Open Startup Settings</source>
            <translation>Abrir configuración de inicio</translation>
        </message>
        <message>
            <source>Converting songs for the watch: %1 of %2</source>
            <translation>Convirtiendo canciones para el reloj: %1 de %2</translation>
        </message>
        <message numerus="yes">
            <source>%n protected (DRM) song(s) can't be shared (only their store's apps play them).</source>
            <translation>
                <numerusform>%n canción protegida (DRM) no se puede compartir (solo la reproducen las apps de su tienda).</numerusform>
                <numerusform>%n canciones protegidas (DRM) no se pueden compartir (solo las reproducen las apps de su tienda).</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n waiting for conversion</source>
            <translation>
                <numerusform>%n espera la conversión</numerusform>
                <numerusform>%n esperan la conversión</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported</source>
            <translation>
                <numerusform>No hay listas de reproducción listas: %n canción no se ha encontrado o no es compatible</numerusform>
                <numerusform>No hay listas de reproducción listas: %n canciones no se han encontrado o no son compatibles</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Synced %n song(s) · %1 this session</source>
            <translation>
                <numerusform>%n canción sincronizada · %1 en esta sesión</numerusform>
                <numerusform>%n canciones sincronizadas · %1 en esta sesión</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Reading your Music library: %1 song(s)</source>
            <translation>
                <numerusform>Leyendo tu biblioteca de música: %1 canción</numerusform>
                <numerusform>Leyendo tu biblioteca de música: %1 canciones</numerusform>
            </translation>
        </message>
    </context>
</TS>
