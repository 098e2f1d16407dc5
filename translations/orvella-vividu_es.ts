<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
    <context>
        <name>AboutPanel</name>
        <message>
            <source>&lt;p&gt;&lt;a href="%1"&gt;%1&lt;/a&gt;&lt;br&gt;&lt;a href="%2"&gt;Privacy&lt;/a&gt;&lt;br&gt;Made by Kestrand&lt;/p&gt;</source>
            <translation>&lt;p&gt;&lt;a href="%1"&gt;%1&lt;/a&gt;&lt;br&gt;&lt;a href="%2"&gt;Privacidad&lt;/a&gt;&lt;br&gt;Hecho por Kestrand&lt;/p&gt;</translation>
        </message>
        <message>
            <source>About Orvella Vividu</source>
            <translation>Acerca de Orvella Vividu</translation>
        </message>
        <message>
            <source>&lt;b&gt;Orvella Vividu&lt;/b&gt;&lt;br&gt;Version %1</source>
            <translation>&lt;b&gt;Orvella Vividu&lt;/b&gt;&lt;br&gt;Versión %1</translation>
        </message>
    </context>
    <context>
        <name>ActivityTexts</name>
        <message>
            <source>a Subsonic app</source>
            <translation>una app de Subsonic</translation>
        </message>
        <message>
            <source>Playing on %1: “%2” by %3</source>
            <translation>Reproduciendo en %1: «%2» de %3</translation>
        </message>
        <message>
            <source>Playing on %1: “%2”</source>
            <translation>Reproduciendo en %1: «%2»</translation>
        </message>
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
        <name>AppDelegate</name>
        <message>
            <source>Version %1 is available. Choose Check for Updates… to get it.</source>
            <translation>La versión %1 está disponible. Elige «Buscar actualizaciones…» para obtenerla.</translation>
        </message>
        <message>
            <source>Show Library Folder</source>
            <translation>Mostrar carpeta de la biblioteca</translation>
        </message>
        <message>
            <source>No file manager opened the library folder. It is:</source>
            <translation>Ningún gestor de archivos ha abierto la carpeta de la biblioteca. Está aquí:</translation>
        </message>
        <message>
            <source>Quit Orvella Vividu</source>
            <translation>Salir de Orvella Vividu</translation>
        </message>
        <message>
            <source>A song is being sent to your watch. Quit anyway?</source>
            <translation>Se está enviando una canción a tu reloj. ¿Salir de todos modos?</translation>
        </message>
    </context>
<context>
    <name>TrayIcon</name>
        <message>
            <source>Open</source>
            <translation>Abrir</translation>
        </message>
        <message>
            <source>Show QR Code</source>
            <translation>Mostrar código QR</translation>
        </message>
        <message>
            <source>Refresh Library</source>
            <translation>Actualizar biblioteca</translation>
        </message>
        <message>
            <source>Choose Library…</source>
            <translation>Elegir biblioteca…</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Salir</translation>
        </message>
        <message>
            <source>Syncing to watch %1%</source>
            <translation>Sincronizando con el reloj %1 %</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Listo</translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n lista de reproducción</numerusform>
                <numerusform>%n listas de reproducción</numerusform>
            </translation>
        </message>
</context>
<context>
    <name>LibraryChooser</name>
        <message>
            <source>Choose Library</source>
            <translation>Elegir biblioteca</translation>
        </message>
        <message>
            <source>Is your library a folder of music files, or a library file exported from Music or iTunes?</source>
            <translation>¿Tu biblioteca es una carpeta de archivos de música o un archivo de biblioteca exportado desde Música o iTunes?</translation>
        </message>
        <message>
            <source>Use a music player's library, a folder of music files, or a library file exported from Music or iTunes?</source>
            <translation>¿Usar la biblioteca de un reproductor de música, una carpeta de archivos de música o un archivo de biblioteca exportado desde Música o iTunes?</translation>
        </message>
        <message>
            <source>Music Folder…</source>
            <translation>Carpeta de música…</translation>
        </message>
        <message>
            <source>Library File…</source>
            <translation>Archivo de biblioteca…</translation>
        </message>
        <message>
            <source>Choose Your Music Folder</source>
            <translation>Elige tu carpeta de música</translation>
        </message>
        <message>
            <source>Choose Your Library File</source>
            <translation>Elige tu archivo de biblioteca</translation>
        </message>
        <message>
            <source>Library files (*.xml);;All files (*)</source>
            <translation>Archivos de biblioteca (*.xml);;Todos los archivos (*)</translation>
        </message>
</context>
<context>
    <name>UpdateDialog</name>
        <message>
            <source>Software Update</source>
            <translation>Actualización de software</translation>
        </message>
        <message>
            <source>You're up to date!</source>
            <translation>¡Estás al día!</translation>
        </message>
        <message>
            <source>Orvella Vividu %1 is currently the newest version available.</source>
            <translation>Orvella Vividu %1 es la versión más reciente disponible.</translation>
        </message>
        <message>
            <source>A new version of Orvella Vividu is available!</source>
            <translation>¡Hay una nueva versión de Orvella Vividu!</translation>
        </message>
        <message>
            <source>Orvella Vividu %1 is now available—you have %2.%3</source>
            <translation>Orvella Vividu %1 ya está disponible; tienes la %2.%3</translation>
        </message>
        <message>
            <source>Download</source>
            <translation>Descargar</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>Más tarde</translation>
        </message>
        <message>
            <source>Update Error!</source>
            <translation>¡Error al actualizar!</translation>
        </message>
        <message>
            <source>An error occurred while checking for updates: %1</source>
            <translation>Se ha producido un error al buscar actualizaciones: %1</translation>
        </message>
</context>
    <context>
        <name>AppState</name>
        <message>
            <source>Port %1 is in use by another program; trying again every few seconds</source>
            <translation>El puerto %1 lo usa otro programa; se reintentará cada pocos segundos</translation>
        </message>
        <message>
            <source>Port %1 is in use by another program (process %2); trying again every few seconds</source>
            <translation>El puerto %1 lo usa otro programa (proceso %2); se reintentará cada pocos segundos</translation>
        </message>
        <message>
            <source>Port %1 is in use by another program, “%3” (process %2); trying again every few seconds</source>
            <translation>El puerto %1 lo usa otro programa, «%3» (proceso %2); se reintentará cada pocos segundos</translation>
        </message>
        <message>
            <source>Server failed to start: %1</source>
            <translation>El servidor no ha podido iniciarse: %1</translation>
        </message>
    </context>
    <context>
        <name>ApprovalPrompt</name>
        <message>
            <source>Allow “%1” to connect?</source>
            <translation>¿Permitir que «%1» se conecte?</translation>
        </message>
        <message>
            <source>It will be able to browse and download your Music library playlists over your local network.</source>
            <translation>Podrá explorar y descargar las listas de reproducción de tu biblioteca de música a través de tu red local.</translation>
        </message>
        <message>
            <source>Allow</source>
            <translation>Permitir</translation>
        </message>
        <message>
            <source>Don't Allow</source>
            <translation>No permitir</translation>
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
            <translation>Uso: orvella-vividu [opciones]
Pone tu biblioteca de música a disposición de la app de reloj Orvella en tu red local.

  --headless        funcionar sin icono en la bandeja (lo predeterminado sin pantalla)
  --library RUTA    leer esta carpeta de música, archivo de biblioteca, playlists.xml de
                    Rhythmbox o base de datos de Strawberry o Clementine, y recordarla
  --port N          escuchar en el puerto N en lugar del %1 (el reloj espera el %1)
  --connection      mostrar la línea de conexión (URL, usuario, contraseña) y salir
  --qr              mostrar el código QR de conexión y salir
  --password-store file|secret-service
                    guardar la contraseña en el almacén de archivos privado o en el depósito
                    de claves del escritorio (la misma contraseña: un reloj vinculado sigue
                    funcionando) y salir
  --version         mostrar la versión y salir
  --help            mostrar esta ayuda y salir
</translation>
        </message>
        <message>
            <source>%1 needs a value</source>
            <translation>%1 necesita un valor</translation>
        </message>
        <message>
            <source>--library: %1 does not exist</source>
            <translation>--library: %1 no existe</translation>
        </message>
        <message>
            <source>--password-store: %1 is neither file nor secret-service</source>
            <translation>--password-store: %1 no es ni file ni secret-service</translation>
        </message>
        <message>
            <source>--port: %1 is not a port number</source>
            <translation>--port: %1 no es un número de puerto</translation>
        </message>
        <message>
            <source>unknown option %1 (see --help)</source>
            <translation>opción desconocida %1 (consulta --help)</translation>
        </message>
    </context>
    <context>
        <name>Converter</name>
        <message>
            <source>Songs in FLAC, Ogg and other formats need FFmpeg to reach the watch: install the ffmpeg package, then Refresh</source>
            <translation>Las canciones en FLAC, Ogg y otros formatos necesitan FFmpeg para llegar al reloj: instala el paquete ffmpeg y luego actualiza</translation>
        </message>
        <message>
            <source>The disk of the conversion cache is full (%1, %2 MB free, about %3 MB needed): conversions wait until there is room</source>
            <translation>El disco de la caché de conversión está lleno (%1, %2 MB libres, se necesitan unos %3 MB): las conversiones esperan hasta que haya espacio</translation>
        </message>
        <message>
            <source>ffmpeg was stopped by a signal while converting "%1"; it is tried again later</source>
            <translation>ffmpeg se detuvo por una señal al convertir «%1»; se volverá a intentar más tarde</translation>
        </message>
        <message>
            <source>the converted file was empty</source>
            <translation>el archivo convertido estaba vacío</translation>
        </message>
        <message>
            <source>A song could not be converted for a reason not its own (%1); it is tried again later</source>
            <translation>Una canción no se ha podido convertir por un motivo ajeno a ella (%1); se volverá a intentar más tarde</translation>
        </message>
        <message numerus="yes">
            <source>The conversion cache is full (setting convertCacheLimit, %1 bytes); %n song(s) wait</source>
            <translation>
                <numerusform>La caché de conversión está llena (ajuste convertCacheLimit, %1 bytes); %n canción espera</numerusform>
                <numerusform>La caché de conversión está llena (ajuste convertCacheLimit, %1 bytes); %n canciones esperan</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>FilePasswordStore</name>
        <message>
            <source>private file store in %1</source>
            <translation>almacén de archivos privado en %1</translation>
        </message>
    </context>
    <context>
        <name>HeadlessFrontEnd</name>
        <message>
            <source>The password can be read now: %1</source>
            <translation>Ya se puede leer la contraseña: %1</translation>
        </message>
        <message>
            <source>Sending “%1” (%2) to %3
</source>
            <translation>Enviando «%1» (%2) a %3
</translation>
        </message>
        <message>
            <source>Sent “%1”: %2 in %3 s, %4 MB/s
</source>
            <translation>«%1» enviada: %2 en %3 s, %4 MB/s
</translation>
        </message>
        <message>
            <source>Sent part of “%1”: %2
</source>
            <translation>Enviada una parte de «%1»: %2
</translation>
        </message>
        <message>
            <source>Stopped sending “%1” after %2 of %3
</source>
            <translation>Se detuvo el envío de «%1» tras %2 de %3
</translation>
        </message>
        <message>
            <source>A watch was paired.
</source>
            <translation>Se ha vinculado un reloj.
</translation>
        </message>
        <message>
            <source>Paired with “%1”.
</source>
            <translation>Vinculado con «%1».
</translation>
        </message>
        <message>
            <source>%1 from the setting lanAddress (in use)</source>
            <translation>%1 según el ajuste lanAddress (en uso)</translation>
        </message>
        <message>
            <source>%1 on %2%3</source>
            <translation>%1 en %2%3</translation>
        </message>
        <message>
            <source> (in use)</source>
            <translation> (en uso)</translation>
        </message>
        <message>
            <source>Addresses: %1</source>
            <translation>Direcciones: %1</translation>
        </message>
        <message>
            <source>none found</source>
            <translation>no se ha encontrado ninguna</translation>
        </message>
        <message>
            <source>Library: %1</source>
            <translation>Biblioteca: %1</translation>
        </message>
        <message>
            <source>Warning: %1</source>
            <translation>Aviso: %1</translation>
        </message>
        <message>
            <source>Password kept in the %1</source>
            <translation>Contraseña guardada: %1</translation>
        </message>
        <message>
            <source>Connect a watch by hand: %1
or scan this code from the Orvella pairing page on your iPhone:
</source>
            <translation>Conecta un reloj a mano: %1
o escanea este código desde la página de vinculación de Orvella en tu iPhone:
</translation>
        </message>
        <message>
            <source>Subsonic apps: server %1/apps, user %2, the same password</source>
            <translation>Apps de Subsonic: servidor %1/apps, usuario %2, la misma contraseña</translation>
        </message>
        <message>
            <source>To connect a watch by hand, run “orvella-vividu --connection” or “orvella-vividu --qr” in a terminal.
</source>
            <translation>Para conectar un reloj a mano, ejecuta «orvella-vividu --connection» o «orvella-vividu --qr» en una terminal.
</translation>
        </message>
        <message numerus="yes">
            <source>Converted %1 song(s) for the watch</source>
            <translation>
                <numerusform>%1 canción convertida para el reloj</numerusform>
                <numerusform>%1 canciones convertidas para el reloj</numerusform>
            </translation>
        </message>
        <message>
            <source>; %1 could not be converted (the log says why)</source>
            <translation>; %1 no se han podido convertir (el registro dice por qué)</translation>
        </message>
    </context>
    <context>
        <name>CredentialWait</name>
        <message>
            <source>The desktop keyring did not answer within %1 s</source>
            <translation>El depósito de claves del escritorio no respondió en %1 s</translation>
        </message>
    </context>
    <context>
        <name>LibraryLoad</name>
        <message>
            <source>%1 is empty: the disk or share that holds the music is not mounted</source>
            <translation>%1 está vacía: el disco o la carpeta compartida que contiene la música no está montado</translation>
        </message>
    </context>
    <context>
        <name>LibraryService</name>
        <message>
            <source>The music folder is not reachable: %1</source>
            <translation>No se puede acceder a la carpeta de música: %1</translation>
        </message>
        <message>
            <source>Could not read your music library. Check the path in brackets, or choose another library (setting libraryPath), then Refresh. (%1)</source>
            <translation>No se ha podido leer tu biblioteca de música. Comprueba la ruta entre paréntesis o elige otra biblioteca (ajuste libraryPath) y luego actualiza. (%1)</translation>
        </message>
    </context>
    <context>
        <name>LibrarySource</name>
        <message>
            <source>: %1 is a file, not a folder</source>
            <translation>: %1 es un archivo, no una carpeta</translation>
        </message>
        <message>
            <source>: no such file or folder</source>
            <translation>: no existe el archivo o la carpeta</translation>
        </message>
    </context>
    <context>
        <name>LibraryXmlReader</name>
        <message>
            <source>out of memory</source>
            <translation>no hay memoria suficiente</translation>
        </message>
        <message>
            <source>not a readable library file (line 1: Document is empty)</source>
            <translation>no es un archivo de biblioteca legible (línea 1: el documento está vacío)</translation>
        </message>
        <message>
            <source>the library file ends early (line %1); it may have been cut short while being copied</source>
            <translation>el archivo de biblioteca termina antes de tiempo (línea %1); puede que se cortara al copiarlo</translation>
        </message>
        <message>
            <source>the library file ends early; it may have been cut short while it was read</source>
            <translation>el archivo de biblioteca termina antes de tiempo; puede que se cortara mientras se leía</translation>
        </message>
        <message>
            <source>not a readable library file (line %1: %2)</source>
            <translation>no es un archivo de biblioteca legible (línea %1: %2)</translation>
        </message>
        <message>
            <source>not a Music library file</source>
            <translation>no es un archivo de biblioteca de Música</translation>
        </message>
    </context>
    <context>
        <name>Autostart</name>
        <message>
            <source>Start at login failed: %1</source>
            <translation>Ha fallado el inicio al iniciar sesión: %1</translation>
        </message>
    </context>
    <context>
        <name>MusicFolderReader</name>
        <message>
            <source>%1: no such folder</source>
            <translation>%1: no existe esa carpeta</translation>
        </message>
        <message>
            <source>%1: not a folder</source>
            <translation>%1: no es una carpeta</translation>
        </message>
        <message>
            <source>%1: permission denied</source>
            <translation>%1: permiso denegado</translation>
        </message>
    </context>
    <context>
        <name>PairService</name>
        <message>
            <source>The pairing request expired before it was answered; the watch can ask again.</source>
            <translation>La solicitud de vinculación caducó antes de recibir respuesta; el reloj puede volver a pedirla.</translation>
        </message>
    </context>
    <context>
        <name>PasswordStoreError</name>
        <message>
            <source>an item already exists</source>
            <translation>ya existe un elemento</translation>
        </message>
        <message>
            <source>password store error %1</source>
            <translation>error %1 del almacén de contraseñas</translation>
        </message>
    </context>
    <context>
        <name>PlayerDatabaseReader</name>
        <message>
            <source>%1: the database is busy (the player is saving); trying again later</source>
            <translation>%1: la base de datos está ocupada (el reproductor está guardando); se volverá a intentar más tarde</translation>
        </message>
        <message>
            <source>%1: the database ends early; it may have been cut short while it was read</source>
            <translation>%1: la base de datos termina antes de tiempo; puede que se cortara mientras se leía</translation>
        </message>
        <message>
            <source>%1: no such file</source>
            <translation>%1: no existe ese archivo</translation>
        </message>
        <message>
            <source>%1: not a Strawberry or Clementine database</source>
            <translation>%1: no es una base de datos de Strawberry ni de Clementine</translation>
        </message>
        <message>
            <source>%1: a database schema this version cannot read (schema version %2)</source>
            <translation>%1: un esquema de base de datos que esta versión no sabe leer (versión de esquema %2)</translation>
        </message>
    </context>
    <context>
        <name>PlayerLibraries</name>
        <message numerus="yes">
            <source>%1 playlist(s)</source>
            <translation>
                <numerusform>%1 lista de reproducción</numerusform>
                <numerusform>%1 listas de reproducción</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 canción</numerusform>
                <numerusform>%1 canciones</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>RhythmboxReader</name>
        <message>
            <source>%1: out of memory</source>
            <translation>%1: no hay memoria suficiente</translation>
        </message>
        <message>
            <source>%1: not readable at line %2: %3</source>
            <translation>%1: no se puede leer en la línea %2: %3</translation>
        </message>
        <message>
            <source>%1: not a Rhythmbox database</source>
            <translation>%1: no es una base de datos de Rhythmbox</translation>
        </message>
        <message>
            <source>%1: the file ends early; it may have been cut short while it was read</source>
            <translation>%1: el archivo termina antes de tiempo; puede que se cortara mientras se leía</translation>
        </message>
        <message>
            <source>%1: not a Rhythmbox playlists file</source>
            <translation>%1: no es un archivo de listas de Rhythmbox</translation>
        </message>
    </context>
    <context>
        <name>SecretServiceStore</name>
        <message>
            <source>Secret Service (desktop keyring)</source>
            <translation>Secret Service (depósito de claves del escritorio)</translation>
        </message>
        <message>
            <source>the keyring that holds the password is locked</source>
            <translation>el depósito de claves que guarda la contraseña está bloqueado</translation>
        </message>
        <message>
            <source>there is no default keyring to store the password in</source>
            <translation>no hay ningún depósito de claves predeterminado donde guardar la contraseña</translation>
        </message>
        <message>
            <source>the default keyring is locked</source>
            <translation>el depósito de claves predeterminado está bloqueado</translation>
        </message>
    </context>
    <context>
        <name>SetupGuideModel</name>
        <message>
            <source>Open Orvella and tap Connect to Mac (the watch app's name for this computer).</source>
            <translation>Abre Orvella y toca «Connect to Mac» (así llama la app del reloj a este ordenador).</translation>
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
        <message>
            <source>Music library access</source>
            <translation>Acceso a la biblioteca de música</translation>
        </message>
    </context>
    <context>
        <name>SetupGuideView</name>
        <message>
            <source>Welcome to Orvella Vividu</source>
            <translation>Te damos la bienvenida a Orvella Vividu</translation>
        </message>
        <message>
            <source>Music library access</source>
            <translation>Acceso a la biblioteca de música</translation>
        </message>
        <message>
            <source>Check again</source>
            <translation>Comprobar de nuevo</translation>
        </message>
        <message>
            <source>Choose…</source>
            <translation>Elegir…</translation>
        </message>
        <message>
            <source>Next: on your Apple Watch</source>
            <translation>Después: en tu Apple Watch</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copiar</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>Hecho</translation>
        </message>
        <message>
            <source>Library: %1</source>
            <translation>Biblioteca: %1</translation>
        </message>
        <message>
            <source>Reads your music library again</source>
            <translation>Vuelve a leer tu biblioteca de música</translation>
        </message>
        <message>
            <source>Chooses another music folder or library</source>
            <translation>Elige otra carpeta de música u otra biblioteca</translation>
        </message>
        <message>
            <source>Copies the firewall commands</source>
            <translation>Copia las órdenes del cortafuegos</translation>
        </message>
        <message>
            <source>Closes the setup guide</source>
            <translation>Cierra la guía de configuración</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Listo</translation>
        </message>
        <message>
            <source>Reading</source>
            <translation>Leyendo</translation>
        </message>
        <message>
            <source>Needs attention</source>
            <translation>Requiere atención</translation>
        </message>
        <message>
            <source>Next step</source>
            <translation>Siguiente paso</translation>
        </message>
    </context>
    <context>
        <name>SetupWindowController</name>
        <message>
            <source>Welcome to Orvella Vividu</source>
            <translation>Te damos la bienvenida a Orvella Vividu</translation>
        </message>
    </context>
    <context>
        <name>StatusModel</name>
        <message>
            <source>Not ready yet: converting songs for the watch</source>
            <translation>Aún no está listo: convirtiendo canciones para el reloj</translation>
        </message>
        <message>
            <source>Not ready yet: reading your library</source>
            <translation>Aún no está listo: leyendo tu biblioteca</translation>
        </message>
        <message>
            <source>Not ready: the library cannot be read</source>
            <translation>No está listo: no se puede leer la biblioteca</translation>
        </message>
        <message>
            <source>Not ready: no playlists found</source>
            <translation>No está listo: no se encontraron listas de reproducción</translation>
        </message>
        <message>
            <source>Not ready: no playlists in %1</source>
            <translation>No está listo: no hay listas de reproducción en %1</translation>
        </message>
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
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 canción</numerusform>
                <numerusform>%1 canciones</numerusform>
            </translation>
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
        <message>
            <source>Refresh Library</source>
            <translation>Actualizar biblioteca</translation>
        </message>
        <message>
            <source>More</source>
            <translation>Más</translation>
        </message>
        <message>
            <source>Choose Library…</source>
            <translation>Elegir biblioteca…</translation>
        </message>
        <message>
            <source>Show Library Folder</source>
            <translation>Mostrar carpeta de la biblioteca</translation>
        </message>
        <message>
            <source>Setup Guide</source>
            <translation>Guía de configuración</translation>
        </message>
        <message>
            <source>Check for Updates…</source>
            <translation>Buscar actualizaciones…</translation>
        </message>
        <message>
            <source>About Orvella Vividu</source>
            <translation>Acerca de Orvella Vividu</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Salir</translation>
        </message>
        <message>
            <source>The code holds the address %1, the user %2 and the password %3.</source>
            <translation>El código contiene la dirección %1, el usuario %2 y la contraseña %3.</translation>
        </message>
    </context>
    <context>
        <name>StatusView</name>
        <message>
            <source>Read Again ✓</source>
            <translation>Leída de nuevo ✓</translation>
        </message>
        <message>
            <source>Start at login</source>
            <translation>Abrir al iniciar sesión</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>Estado</translation>
        </message>
        <message>
            <source>Pairing QR code</source>
            <translation>Código QR de vinculación</translation>
        </message>
        <message>
            <source>Shows or hides the code the Orvella pairing page scans</source>
            <translation>Muestra u oculta el código que escanea la página de vinculación de Orvella</translation>
        </message>
        <message>
            <source>Connection line</source>
            <translation>Línea de conexión</translation>
        </message>
        <message>
            <source>The address, user and password a watch connects with</source>
            <translation>La dirección, el usuario y la contraseña con los que se conecta un reloj</translation>
        </message>
        <message>
            <source>Reading the library</source>
            <translation>Leyendo la biblioteca</translation>
        </message>
        <message>
            <source>Conversion progress</source>
            <translation>Progreso de la conversión</translation>
        </message>
        <message>
            <source>Transfer progress</source>
            <translation>Progreso de la transferencia</translation>
        </message>
        <message>
            <source>Starts Orvella Vividu when you log in</source>
            <translation>Abre Orvella Vividu al iniciar sesión</translation>
        </message>
        <message>
            <source>Reads your music library again</source>
            <translation>Vuelve a leer tu biblioteca de música</translation>
        </message>
        <message>
            <source>More commands</source>
            <translation>Más órdenes</translation>
        </message>
        <message>
            <source>Stops serving your music library and quits</source>
            <translation>Deja de compartir tu biblioteca de música y sale</translation>
        </message>
    </context>
    <context>
        <name>TerminalPrompt</name>
        <message>
            <source>Type a to allow or d to refuse: </source>
            <translation>Escribe a para permitir o d para rechazar: </translation>
        </message>
        <message>
            <source>Allowed.
</source>
            <translation>Permitido.
</translation>
        </message>
        <message>
            <source>Not allowed.
</source>
            <translation>No permitido.
</translation>
        </message>
    </context>
    <context>
        <name>UpdateChecker</name>
        <message>
            <source>The update information could not be read.</source>
            <translation>No se ha podido leer la información de actualización.</translation>
        </message>
    </context>
    <context>
        <name>VividuConfigLoader</name>
        <message>
            <source>desktop keyring</source>
            <translation>depósito de claves del escritorio</translation>
        </message>
        <message>
            <source>private file store</source>
            <translation>almacén de archivos privado</translation>
        </message>
        <message>
            <source>no Secret Service answers on the session bus</source>
            <translation>ningún Secret Service responde en el bus de sesión</translation>
        </message>
        <message>
            <source>A stored password exists but can't be read. Delete the "%1" item for account "%2" with your desktop's passwords and keys manager (or the file of that name in the file store), and relaunch.</source>
            <translation>Hay una contraseña guardada, pero no se puede leer. Borra el elemento «%1» de la cuenta «%2» en el gestor de contraseñas y claves de tu escritorio (o el archivo con ese nombre en el almacén de archivos) y vuelve a abrir la aplicación.</translation>
        </message>
        <message>
            <source>The %1 is unavailable: %2</source>
            <translation>El %1 no está disponible: %2</translation>
        </message>
        <message>
            <source>settings file</source>
            <translation>archivo de ajustes</translation>
        </message>
        <message>
            <source>the password is kept in the desktop keyring, and no Secret Service answers on the session bus</source>
            <translation>la contraseña está en el depósito de claves del escritorio y ningún Secret Service responde en el bus de sesión</translation>
        </message>
        <message>
            <source>Could not move the password: %1</source>
            <translation>No se ha podido mover la contraseña: %1</translation>
        </message>
        <message>
            <source>Could not create a password: the system's secure random source failed</source>
            <translation>No se ha podido crear una contraseña: ha fallado la fuente aleatoria segura del sistema</translation>
        </message>
        <message>
            <source>The password kept in the %1 is gone, so a new one was made: watches paired before must pair again.</source>
            <translation>La contraseña guardada aquí ha desaparecido (%1), así que se ha creado una nueva: los relojes vinculados antes deben vincularse de nuevo.</translation>
        </message>
        <message>
            <source>The desktop keyring cannot store the password (%1); it is kept in a private file: %2</source>
            <translation>El depósito de claves del escritorio no puede guardar la contraseña (%1); se guarda en un archivo privado: %2</translation>
        </message>
        <message>
            <source>Could not move the password from the settings file into the %1: %2</source>
            <translation>No se ha podido mover la contraseña del archivo de ajustes a este almacén (%1): %2</translation>
        </message>
        <message>
            <source>Could not store the password in the %1: %2</source>
            <translation>No se ha podido guardar la contraseña (%1): %2</translation>
        </message>
    </context>
    <context>
        <name>main</name>
        <message>
            <source>Nothing was changed: quit it first, or choose the library in it.</source>
            <translation>No se ha cambiado nada: ciérrelo primero o elija la biblioteca en él.</translation>
        </message>
        <message>
            <source>The password is now kept in the %1.
</source>
            <translation>La contraseña se guarda ahora aquí: %1.
</translation>
        </message>
        <message>
            <source>Orvella Vividu is already running (process %1).</source>
            <translation>Orvella Vividu ya está en marcha (proceso %1).</translation>
        </message>
        <message>
            <source>Orvella Vividu is already running.</source>
            <translation>Orvella Vividu ya está en marcha.</translation>
        </message>
        <message>
            <source>no password to move: %1</source>
            <translation>no hay contraseña que mover: %1</translation>
        </message>
        <message>
            <source>none is stored</source>
            <translation>no hay ninguna guardada</translation>
        </message>
        <message>
            <source>could not move the password: %1</source>
            <translation>no se ha podido mover la contraseña: %1</translation>
        </message>
        <message>
            <source>cannot tell whether another bridge runs (%1); starting anyway</source>
            <translation>no se puede saber si ya funciona otro puente (%1); se inicia de todos modos</translation>
        </message>
    </context>
    <context>
        <name>WhyLink</name>
        <message>
            <source>Why?</source>
            <translation>¿Por qué?</translation>
        </message>
        <message>
            <source>Opens the support page about protected songs</source>
            <translation>Abre la página de ayuda sobre canciones protegidas</translation>
        </message>
    </context>
    <context>
        <name>TrayWords</name>
        <message>
            <source>For an icon in the top bar, install the package gnome-shell-extension-appindicator, log out and in again, and turn on Ubuntu AppIndicators in the Extensions app.</source>
            <translation>Para tener un icono en la barra superior, instala el paquete gnome-shell-extension-appindicator, cierra la sesión y vuelve a entrar, y activa Ubuntu AppIndicators en la aplicación Extensiones.</translation>
        </message>
        <message>
            <source>For an icon in your panel, add a system tray (status notifier) to it.</source>
            <translation>Para tener un icono en tu panel, añádele una bandeja del sistema (área de notificación).</translation>
        </message>
        <message>
            <source>Start it again from the app grid to bring the window back.</source>
            <translation>Ábrelo de nuevo desde la cuadrícula de aplicaciones para recuperar la ventana.</translation>
        </message>
        <message>
            <source>Start it again from the applications menu to bring the window back.</source>
            <translation>Ábrelo de nuevo desde el menú de aplicaciones para recuperar la ventana.</translation>
        </message>
        <message>
            <source>Look for its icon in the top bar: a click opens its menu, and Open shows the status.</source>
            <translation>Busca su icono en la barra superior: un clic abre su menú, y Abrir muestra el estado.</translation>
        </message>
        <message>
            <source>Look for its icon in your panel's system tray: a click shows the status, a right click the menu.</source>
            <translation>Busca su icono en la bandeja del sistema de tu panel: un clic muestra el estado y un clic derecho, el menú.</translation>
        </message>
        <message>
            <source>Tray icon</source>
            <translation>Icono de la bandeja del sistema</translation>
        </message>
        <message>
            <source>Lives in your system tray</source>
            <translation>Vive en la bandeja del sistema</translation>
        </message>
        <message>
            <source>Closing this guide leaves Orvella Vividu running quietly in the background.</source>
            <translation>Al cerrar esta guía, Orvella Vividu sigue funcionando discretamente en segundo plano.</translation>
        </message>
        <message>
            <source>GNOME shows no tray icons, so Orvella Vividu opens as a small window.</source>
            <translation>GNOME no muestra iconos de bandeja, así que Orvella Vividu se abre como una ventana pequeña.</translation>
        </message>
        <message>
            <source>Your panel shows no system tray, so Orvella Vividu opens as a small window.</source>
            <translation>Tu panel no tiene bandeja del sistema, así que Orvella Vividu se abre como una ventana pequeña.</translation>
        </message>
        <message>
            <source>Window</source>
            <translation>Ventana</translation>
        </message>
        <message>
            <source>Lives in a small window</source>
            <translation>Vive en una ventana pequeña</translation>
        </message>
        <message>
            <source>It keeps serving your watch when the window is closed.</source>
            <translation>Sigue sirviendo a tu reloj cuando la ventana está cerrada.</translation>
        </message>
    </context>
    <context>
        <name>PlaylistCounts</name>
        <message numerus="yes">
            <source>%n album(s) as playlists</source>
            <translation>
                <numerusform>%n álbum como lista de reproducción</numerusform>
                <numerusform>%n álbumes como listas de reproducción</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n lista de reproducción</numerusform>
                <numerusform>%n listas de reproducción</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n still converting (%1 of %2 songs)</source>
            <translation>
                <numerusform>%n aún en conversión (%1 de %2 canciones)</numerusform>
                <numerusform>%n aún en conversión (%1 de %2 canciones)</numerusform>
            </translation>
        </message>
    </context>
</TS>
