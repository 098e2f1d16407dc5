<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
    <context>
        <name>AboutPanel</name>
        <message>
            <source>&lt;p&gt;&lt;a href="%1"&gt;%1&lt;/a&gt;&lt;br&gt;&lt;a href="%2"&gt;Privacy&lt;/a&gt;&lt;br&gt;Made by Kestrand&lt;/p&gt;</source>
            <translation>&lt;p&gt;&lt;a href="%1"&gt;%1&lt;/a&gt;&lt;br&gt;&lt;a href="%2"&gt;Confidentialité&lt;/a&gt;&lt;br&gt;Conçu par Kestrand&lt;/p&gt;</translation>
        </message>
        <message>
            <source>About Orvella Vividu</source>
            <translation>À propos d’Orvella Vividu</translation>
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
            <translation>une app Subsonic</translation>
        </message>
        <message>
            <source>Playing on %1: “%2” by %3</source>
            <translation>Lecture dans %1 : « %2 » de %3</translation>
        </message>
        <message>
            <source>Playing on %1: “%2”</source>
            <translation>Lecture dans %1 : « %2 »</translation>
        </message>
        <message>
            <source>No watch has connected yet</source>
            <translation>Aucune montre ne s’est encore connectée</translation>
        </message>
        <message>
            <source>Last watch request: just now</source>
            <translation>Dernière requête de la montre : à l’instant</translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n min ago</source>
            <translation>
                <numerusform>Dernière requête de la montre : il y a %n min</numerusform>
                <numerusform>Dernière requête de la montre : il y a %n min</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n hr ago</source>
            <translation>
                <numerusform>Dernière requête de la montre : il y a %n h</numerusform>
                <numerusform>Dernière requête de la montre : il y a %n h</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Last watch request: %n day(s) ago</source>
            <translation>
                <numerusform>Dernière requête de la montre : il y a %n jour</numerusform>
                <numerusform>Dernière requête de la montre : il y a %n jours</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>AppDelegate</name>
        <message>
            <source>Version %1 is available. Choose Check for Updates… to get it.</source>
            <translation>La version %1 est disponible. Choisissez « Rechercher des mises à jour… » pour l’obtenir.</translation>
        </message>
        <message>
            <source>Show Library Folder</source>
            <translation>Afficher le dossier de la bibliothèque</translation>
        </message>
        <message>
            <source>No file manager opened the library folder. It is:</source>
            <translation>Aucun gestionnaire de fichiers n’a ouvert le dossier de la bibliothèque. Il se trouve ici :</translation>
        </message>
        <message>
            <source>Quit Orvella Vividu</source>
            <translation>Quitter Orvella Vividu</translation>
        </message>
        <message>
            <source>A song is being sent to your watch. Quit anyway?</source>
            <translation>Un morceau est en cours d’envoi vers votre montre. Quitter quand même ?</translation>
        </message>
    </context>
<context>
    <name>TrayIcon</name>
        <message>
            <source>Open</source>
            <translation>Ouvrir</translation>
        </message>
        <message>
            <source>Show QR Code</source>
            <translation>Afficher le code QR</translation>
        </message>
        <message>
            <source>Refresh Library</source>
            <translation>Actualiser la bibliothèque</translation>
        </message>
        <message>
            <source>Choose Library…</source>
            <translation>Choisir la bibliothèque…</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Quitter</translation>
        </message>
        <message>
            <source>Syncing to watch %1%</source>
            <translation>Synchronisation avec la montre %1 %</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Prêt</translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n liste de lecture</numerusform>
                <numerusform>%n listes de lecture</numerusform>
            </translation>
        </message>
</context>
<context>
    <name>LibraryChooser</name>
        <message>
            <source>Choose Library</source>
            <translation>Choisir la bibliothèque</translation>
        </message>
        <message>
            <source>Is your library a folder of music files, or a library file exported from Music or iTunes?</source>
            <translation>Votre bibliothèque est-elle un dossier de fichiers de musique, ou un fichier de bibliothèque exporté depuis Musique ou iTunes ?</translation>
        </message>
        <message>
            <source>Use a music player's library, a folder of music files, or a library file exported from Music or iTunes?</source>
            <translation>Utiliser la bibliothèque d’un lecteur de musique, un dossier de fichiers de musique, ou un fichier de bibliothèque exporté depuis Musique ou iTunes ?</translation>
        </message>
        <message>
            <source>Music Folder…</source>
            <translation>Dossier de musique…</translation>
        </message>
        <message>
            <source>Library File…</source>
            <translation>Fichier de bibliothèque…</translation>
        </message>
        <message>
            <source>Choose Your Music Folder</source>
            <translation>Choisir votre dossier de musique</translation>
        </message>
        <message>
            <source>Choose Your Library File</source>
            <translation>Choisir votre fichier de bibliothèque</translation>
        </message>
        <message>
            <source>Library files (*.xml);;All files (*)</source>
            <translation>Fichiers de bibliothèque (*.xml);;Tous les fichiers (*)</translation>
        </message>
</context>
<context>
    <name>UpdateDialog</name>
        <message>
            <source>Software Update</source>
            <translation>Mise à jour du logiciel</translation>
        </message>
        <message>
            <source>You're up to date!</source>
            <translation>Vous êtes à jour !</translation>
        </message>
        <message>
            <source>Orvella Vividu %1 is currently the newest version available.</source>
            <translation>Orvella Vividu %1 est actuellement la version la plus récente.</translation>
        </message>
        <message>
            <source>A new version of Orvella Vividu is available!</source>
            <translation>Une nouvelle version d’Orvella Vividu est disponible !</translation>
        </message>
        <message>
            <source>Orvella Vividu %1 is now available—you have %2.%3</source>
            <translation>Orvella Vividu %1 est disponible — vous avez la version %2.%3</translation>
        </message>
        <message>
            <source>Download</source>
            <translation>Télécharger</translation>
        </message>
        <message>
            <source>Later</source>
            <translation>Plus tard</translation>
        </message>
        <message>
            <source>Update Error!</source>
            <translation>Erreur de mise à jour !</translation>
        </message>
        <message>
            <source>An error occurred while checking for updates: %1</source>
            <translation>Une erreur s’est produite lors de la recherche de mises à jour : %1</translation>
        </message>
</context>
    <context>
        <name>AppState</name>
        <message>
            <source>Port %1 is in use by another program; trying again every few seconds</source>
            <translation>Le port %1 est utilisé par un autre programme ; nouvel essai toutes les quelques secondes</translation>
        </message>
        <message>
            <source>Port %1 is in use by another program (process %2); trying again every few seconds</source>
            <translation>Le port %1 est utilisé par un autre programme (processus %2) ; nouvel essai toutes les quelques secondes</translation>
        </message>
        <message>
            <source>Port %1 is in use by another program, “%3” (process %2); trying again every few seconds</source>
            <translation>Le port %1 est utilisé par un autre programme, « %3 » (processus %2) ; nouvel essai toutes les quelques secondes</translation>
        </message>
        <message>
            <source>Server failed to start: %1</source>
            <translation>Le serveur n’a pas pu démarrer : %1</translation>
        </message>
    </context>
    <context>
        <name>ApprovalPrompt</name>
        <message>
            <source>Allow “%1” to connect?</source>
            <translation>Autoriser « %1 » à se connecter ?</translation>
        </message>
        <message>
            <source>It will be able to browse and download your Music library playlists over your local network.</source>
            <translation>Elle pourra parcourir et télécharger les listes de lecture de votre bibliothèque musicale sur votre réseau local.</translation>
        </message>
        <message>
            <source>Allow</source>
            <translation>Autoriser</translation>
        </message>
        <message>
            <source>Don't Allow</source>
            <translation>Ne pas autoriser</translation>
        </message>
    </context>
    <context>
        <name>ByteCountText</name>
        <message>
            <source>Zero KB</source>
            <translation>0 Ko</translation>
        </message>
        <message>
            <source>%1 KB</source>
            <translation>%1 Ko</translation>
        </message>
        <message>
            <source>%1 MB</source>
            <translation>%1 Mo</translation>
        </message>
        <message>
            <source>%1 GB</source>
            <translation>%1 Go</translation>
        </message>
        <message>
            <source>%1 TB</source>
            <translation>%1 To</translation>
        </message>
        <message numerus="yes">
            <source>%n byte(s)</source>
            <translation>
                <numerusform>%n octet</numerusform>
                <numerusform>%n octets</numerusform>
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
            <translation>Utilisation : orvella-vividu [options]
Rend votre bibliothèque musicale accessible à l’application de montre Orvella sur votre réseau local.

  --headless        fonctionner sans icône de notification (par défaut sans écran)
  --library CHEMIN  lire ce dossier de musique, ce fichier de bibliothèque, ce playlists.xml
                    de Rhythmbox ou cette base Strawberry ou Clementine, et s’en souvenir
  --port N          écouter sur le port N au lieu de %1 (la montre attend %1)
  --connection      afficher la ligne de connexion (URL, utilisateur, mot de passe) et quitter
  --qr              afficher le code QR de connexion et quitter
  --password-store file|secret-service
                    conserver le mot de passe dans le stockage de fichiers privé ou le trousseau
                    du bureau (le même mot de passe : une montre associée continue de
                    fonctionner), et quitter
  --version         afficher la version et quitter
  --help            afficher cette aide et quitter
</translation>
        </message>
        <message>
            <source>%1 needs a value</source>
            <translation>%1 demande une valeur</translation>
        </message>
        <message>
            <source>--library: %1 does not exist</source>
            <translation>--library : %1 n’existe pas</translation>
        </message>
        <message>
            <source>--password-store: %1 is neither file nor secret-service</source>
            <translation>--password-store : %1 n’est ni file ni secret-service</translation>
        </message>
        <message>
            <source>--port: %1 is not a port number</source>
            <translation>--port : %1 n’est pas un numéro de port</translation>
        </message>
        <message>
            <source>unknown option %1 (see --help)</source>
            <translation>option inconnue %1 (voir --help)</translation>
        </message>
    </context>
    <context>
        <name>Converter</name>
        <message>
            <source>Songs in FLAC, Ogg and other formats need FFmpeg to reach the watch: install the ffmpeg package, then Refresh</source>
            <translation>Les morceaux en FLAC, Ogg et autres formats ont besoin de FFmpeg pour arriver sur la montre : installez le paquet ffmpeg, puis actualisez</translation>
        </message>
        <message>
            <source>The disk of the conversion cache is full (%1, %2 MB free, about %3 MB needed): conversions wait until there is room</source>
            <translation>Le disque du cache de conversion est plein (%1, %2 Mo libres, environ %3 Mo nécessaires) : les conversions attendent qu’il y ait de la place</translation>
        </message>
        <message>
            <source>ffmpeg was stopped by a signal while converting "%1"; it is tried again later</source>
            <translation>ffmpeg a été arrêté par un signal pendant la conversion de « %1 » ; nouvel essai plus tard</translation>
        </message>
        <message>
            <source>the converted file was empty</source>
            <translation>le fichier converti était vide</translation>
        </message>
        <message>
            <source>A song could not be converted for a reason not its own (%1); it is tried again later</source>
            <translation>Un morceau n’a pas pu être converti pour une raison qui ne tient pas à lui (%1) ; nouvel essai plus tard</translation>
        </message>
        <message numerus="yes">
            <source>The conversion cache is full (setting convertCacheLimit, %1 bytes); %n song(s) wait</source>
            <translation>
                <numerusform>Le cache de conversion est plein (réglage convertCacheLimit, %1 octets) ; %n morceau attend</numerusform>
                <numerusform>Le cache de conversion est plein (réglage convertCacheLimit, %1 octets) ; %n morceaux attendent</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>FilePasswordStore</name>
        <message>
            <source>private file store in %1</source>
            <translation>stockage de fichiers privé dans %1</translation>
        </message>
    </context>
    <context>
        <name>HeadlessFrontEnd</name>
        <message>
            <source>The password can be read now: %1</source>
            <translation>Le mot de passe est lisible à présent : %1</translation>
        </message>
        <message>
            <source>Sending “%1” (%2) to %3
</source>
            <translation>Envoi de « %1 » (%2) vers %3
</translation>
        </message>
        <message>
            <source>Sent “%1”: %2 in %3 s, %4 MB/s
</source>
            <translation>« %1 » envoyé : %2 en %3 s, %4 Mo/s
</translation>
        </message>
        <message>
            <source>Sent part of “%1”: %2
</source>
            <translation>Partie de « %1 » envoyée : %2
</translation>
        </message>
        <message>
            <source>Stopped sending “%1” after %2 of %3
</source>
            <translation>Envoi de « %1 » interrompu après %2 sur %3
</translation>
        </message>
        <message>
            <source>A watch was paired.
</source>
            <translation>Une montre a été associée.
</translation>
        </message>
        <message>
            <source>Paired with “%1”.
</source>
            <translation>Associé à « %1 ».
</translation>
        </message>
        <message>
            <source>%1 from the setting lanAddress (in use)</source>
            <translation>%1 d’après le réglage lanAddress (utilisée)</translation>
        </message>
        <message>
            <source>%1 on %2%3</source>
            <translation>%1 sur %2%3</translation>
        </message>
        <message>
            <source> (in use)</source>
            <translation> (utilisée)</translation>
        </message>
        <message>
            <source>Addresses: %1</source>
            <translation>Adresses : %1</translation>
        </message>
        <message>
            <source>none found</source>
            <translation>aucune trouvée</translation>
        </message>
        <message>
            <source>Library: %1</source>
            <translation>Bibliothèque : %1</translation>
        </message>
        <message>
            <source>Warning: %1</source>
            <translation>Attention : %1</translation>
        </message>
        <message>
            <source>Password kept in the %1</source>
            <translation>Mot de passe conservé : %1</translation>
        </message>
        <message>
            <source>Connect a watch by hand: %1
or scan this code from the Orvella pairing page on your iPhone:
</source>
            <translation>Connecter une montre à la main : %1
ou scannez ce code depuis la page d’association d’Orvella sur votre iPhone :
</translation>
        </message>
        <message>
            <source>Subsonic apps: server %1/apps, user %2, the same password</source>
            <translation>Apps Subsonic : serveur %1/apps, utilisateur %2, le même mot de passe</translation>
        </message>
        <message>
            <source>To connect a watch by hand, run “orvella-vividu --connection” or “orvella-vividu --qr” in a terminal.
</source>
            <translation>Pour connecter une montre à la main, exécutez « orvella-vividu --connection » ou « orvella-vividu --qr » dans un terminal.
</translation>
        </message>
        <message numerus="yes">
            <source>Converted %1 song(s) for the watch</source>
            <translation>
                <numerusform>%1 morceau converti pour la montre</numerusform>
                <numerusform>%1 morceaux convertis pour la montre</numerusform>
            </translation>
        </message>
        <message>
            <source>; %1 could not be converted (the log says why)</source>
            <translation> ; %1 n’ont pas pu être convertis (le journal indique pourquoi)</translation>
        </message>
    </context>
    <context>
        <name>CredentialWait</name>
        <message>
            <source>The desktop keyring did not answer within %1 s</source>
            <translation>Le trousseau du bureau n’a pas répondu en %1 s</translation>
        </message>
    </context>
    <context>
        <name>LibraryLoad</name>
        <message>
            <source>%1 is empty: the disk or share that holds the music is not mounted</source>
            <translation>%1 est vide : le disque ou le partage qui contient la musique n’est pas monté</translation>
        </message>
    </context>
    <context>
        <name>LibraryService</name>
        <message>
            <source>The music folder is not reachable: %1</source>
            <translation>Le dossier de musique n’est pas accessible : %1</translation>
        </message>
        <message>
            <source>Could not read your music library. Check the path in brackets, or choose another library (setting libraryPath), then Refresh. (%1)</source>
            <translation>Impossible de lire votre bibliothèque musicale. Vérifiez le chemin entre parenthèses, ou choisissez une autre bibliothèque (réglage libraryPath), puis actualisez. (%1)</translation>
        </message>
    </context>
    <context>
        <name>LibrarySource</name>
        <message>
            <source>: %1 is a file, not a folder</source>
            <translation> : %1 est un fichier, pas un dossier</translation>
        </message>
        <message>
            <source>: no such file or folder</source>
            <translation> : fichier ou dossier introuvable</translation>
        </message>
    </context>
    <context>
        <name>LibraryXmlReader</name>
        <message>
            <source>out of memory</source>
            <translation>mémoire insuffisante</translation>
        </message>
        <message>
            <source>not a readable library file (line 1: Document is empty)</source>
            <translation>fichier de bibliothèque illisible (ligne 1 : le document est vide)</translation>
        </message>
        <message>
            <source>the library file ends early (line %1); it may have been cut short while being copied</source>
            <translation>le fichier de bibliothèque s’arrête trop tôt (ligne %1) ; il a peut-être été tronqué pendant la copie</translation>
        </message>
        <message>
            <source>the library file ends early; it may have been cut short while it was read</source>
            <translation>le fichier de bibliothèque s’arrête trop tôt ; il a peut-être été tronqué pendant sa lecture</translation>
        </message>
        <message>
            <source>not a readable library file (line %1: %2)</source>
            <translation>fichier de bibliothèque illisible (ligne %1 : %2)</translation>
        </message>
        <message>
            <source>not a Music library file</source>
            <translation>pas un fichier de bibliothèque de Musique</translation>
        </message>
    </context>
    <context>
        <name>Autostart</name>
        <message>
            <source>Start at login failed: %1</source>
            <translation>Échec du lancement à l’ouverture de session : %1</translation>
        </message>
    </context>
    <context>
        <name>MusicFolderReader</name>
        <message>
            <source>%1: no such folder</source>
            <translation>%1 : dossier introuvable</translation>
        </message>
        <message>
            <source>%1: not a folder</source>
            <translation>%1 : ce n’est pas un dossier</translation>
        </message>
        <message>
            <source>%1: permission denied</source>
            <translation>%1 : accès refusé</translation>
        </message>
    </context>
    <context>
        <name>PairService</name>
        <message>
            <source>The pairing request expired before it was answered; the watch can ask again.</source>
            <translation>La demande d’association a expiré avant d’obtenir une réponse ; la montre peut la renouveler.</translation>
        </message>
    </context>
    <context>
        <name>PasswordStoreError</name>
        <message>
            <source>an item already exists</source>
            <translation>un élément existe déjà</translation>
        </message>
        <message>
            <source>password store error %1</source>
            <translation>erreur %1 du stockage de mots de passe</translation>
        </message>
    </context>
    <context>
        <name>PlayerDatabaseReader</name>
        <message>
            <source>%1: the database is busy (the player is saving); trying again later</source>
            <translation>%1 : la base de données est occupée (le lecteur enregistre) ; nouvel essai plus tard</translation>
        </message>
        <message>
            <source>%1: the database ends early; it may have been cut short while it was read</source>
            <translation>%1 : la base de données s’arrête trop tôt ; elle a peut-être été tronquée pendant sa lecture</translation>
        </message>
        <message>
            <source>%1: no such file</source>
            <translation>%1 : fichier introuvable</translation>
        </message>
        <message>
            <source>%1: not a Strawberry or Clementine database</source>
            <translation>%1 : pas une base de données Strawberry ou Clementine</translation>
        </message>
        <message>
            <source>%1: a database schema this version cannot read (schema version %2)</source>
            <translation>%1 : un schéma de base de données que cette version ne sait pas lire (version de schéma %2)</translation>
        </message>
    </context>
    <context>
        <name>PlayerLibraries</name>
        <message numerus="yes">
            <source>%1 playlist(s)</source>
            <translation>
                <numerusform>%1 liste de lecture</numerusform>
                <numerusform>%1 listes de lecture</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 morceau</numerusform>
                <numerusform>%1 morceaux</numerusform>
            </translation>
        </message>
    </context>
    <context>
        <name>RhythmboxReader</name>
        <message>
            <source>%1: out of memory</source>
            <translation>%1 : mémoire insuffisante</translation>
        </message>
        <message>
            <source>%1: not readable at line %2: %3</source>
            <translation>%1 : illisible à la ligne %2 : %3</translation>
        </message>
        <message>
            <source>%1: not a Rhythmbox database</source>
            <translation>%1 : pas une base de données Rhythmbox</translation>
        </message>
        <message>
            <source>%1: the file ends early; it may have been cut short while it was read</source>
            <translation>%1 : le fichier s’arrête trop tôt ; il a peut-être été tronqué pendant sa lecture</translation>
        </message>
        <message>
            <source>%1: not a Rhythmbox playlists file</source>
            <translation>%1 : pas un fichier de listes de lecture Rhythmbox</translation>
        </message>
    </context>
    <context>
        <name>SecretServiceStore</name>
        <message>
            <source>Secret Service (desktop keyring)</source>
            <translation>Secret Service (trousseau du bureau)</translation>
        </message>
        <message>
            <source>the keyring that holds the password is locked</source>
            <translation>le trousseau qui contient le mot de passe est verrouillé</translation>
        </message>
        <message>
            <source>there is no default keyring to store the password in</source>
            <translation>aucun trousseau par défaut où enregistrer le mot de passe</translation>
        </message>
        <message>
            <source>the default keyring is locked</source>
            <translation>le trousseau par défaut est verrouillé</translation>
        </message>
    </context>
    <context>
        <name>SetupGuideModel</name>
        <message>
            <source>Open Orvella and tap Connect to Mac (the watch app's name for this computer).</source>
            <translation>Ouvrez Orvella et touchez « Connect to Mac » (le nom que l’app de la montre donne à cet ordinateur).</translation>
        </message>
        <message>
            <source>Orvella Vividu reads music folders (with M3U, XSPF or PLS playlists), library files exported from Music or iTunes, and the libraries of Rhythmbox, Strawberry and Clementine.</source>
            <translation>Orvella Vividu lit les dossiers de musique (avec des listes de lecture M3U, XSPF ou PLS), les bibliothèques exportées depuis Musique ou iTunes, et les bibliothèques de Rhythmbox, Strawberry et Clementine.</translation>
        </message>
        <message>
            <source>Use %1</source>
            <translation>Utiliser %1</translation>
        </message>
        <message>
            <source>Reading your Music library…</source>
            <translation>Lecture de votre bibliothèque musicale…</translation>
        </message>
        <message>
            <source>Make sure your music files are on this computer, then Check again.</source>
            <translation>Vérifiez que vos fichiers de musique se trouvent sur cet ordinateur, puis cliquez sur « Vérifier à nouveau ».</translation>
        </message>
        <message>
            <source>No music found in %1. Put your music files there, or choose where they are.</source>
            <translation>Aucune musique trouvée dans %1. Placez-y vos fichiers de musique ou choisissez où ils se trouvent.</translation>
        </message>
        <message>
            <source>No playlists ready. %1</source>
            <translation>Aucune liste de lecture prête. %1</translation>
        </message>
        <message numerus="yes">
            <source>%1 found: use its %2 playlist(s)?</source>
            <translation>
                <numerusform>%1 trouvé : utiliser sa liste de lecture (%2) ?</numerusform>
                <numerusform>%1 trouvé : utiliser ses %2 listes de lecture ?</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s) ready</source>
            <translation>
                <numerusform>%n liste de lecture prête</numerusform>
                <numerusform>%n listes de lecture prêtes</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready yet: %n waiting for conversion. They appear as their songs are converted.</source>
            <translation>
                <numerusform>Aucune liste de lecture prête pour l’instant : %n en attente de conversion. Elles apparaissent à mesure que leurs morceaux sont convertis.</numerusform>
                <numerusform>Aucune liste de lecture prête pour l’instant : %n en attente de conversion. Elles apparaissent à mesure que leurs morceaux sont convertis.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n song(s) found in %1, but no playlist files. Add .m3u playlists there, or set albumPlaylists to auto to offer its albums.</source>
            <translation>
                <numerusform>%n morceau trouvé dans %1, mais aucun fichier de liste de lecture. Ajoutez-y des listes .m3u, ou réglez albumPlaylists sur auto pour proposer ses albums.</numerusform>
                <numerusform>%n morceaux trouvés dans %1, mais aucun fichier de liste de lecture. Ajoutez-y des listes .m3u, ou réglez albumPlaylists sur auto pour proposer ses albums.</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported. %1</source>
            <translation>
                <numerusform>Aucune liste de lecture prête : %n morceau est introuvable ou non pris en charge. %1</numerusform>
                <numerusform>Aucune liste de lecture prête : %n morceaux sont introuvables ou non pris en charge. %1</numerusform>
            </translation>
        </message>
        <message>
            <source>Music library access</source>
            <translation>Accès à la bibliothèque musicale</translation>
        </message>
    </context>
    <context>
        <name>SetupGuideView</name>
        <message>
            <source>Welcome to Orvella Vividu</source>
            <translation>Bienvenue dans Orvella Vividu</translation>
        </message>
        <message>
            <source>Music library access</source>
            <translation>Accès à la bibliothèque musicale</translation>
        </message>
        <message>
            <source>Check again</source>
            <translation>Vérifier à nouveau</translation>
        </message>
        <message>
            <source>Choose…</source>
            <translation>Choisir…</translation>
        </message>
        <message>
            <source>Next: on your Apple Watch</source>
            <translation>Ensuite : sur votre Apple Watch</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copier</translation>
        </message>
        <message>
            <source>Done</source>
            <translation>Terminé</translation>
        </message>
        <message>
            <source>Library: %1</source>
            <translation>Bibliothèque : %1</translation>
        </message>
        <message>
            <source>Reads your music library again</source>
            <translation>Relit votre bibliothèque musicale</translation>
        </message>
        <message>
            <source>Chooses another music folder or library</source>
            <translation>Choisit un autre dossier de musique ou une autre bibliothèque</translation>
        </message>
        <message>
            <source>Copies the firewall commands</source>
            <translation>Copie les commandes du pare-feu</translation>
        </message>
        <message>
            <source>Closes the setup guide</source>
            <translation>Ferme le guide de configuration</translation>
        </message>
        <message>
            <source>Ready</source>
            <translation>Prêt</translation>
        </message>
        <message>
            <source>Reading</source>
            <translation>Lecture en cours</translation>
        </message>
        <message>
            <source>Needs attention</source>
            <translation>Demande votre attention</translation>
        </message>
        <message>
            <source>Next step</source>
            <translation>Étape suivante</translation>
        </message>
    </context>
    <context>
        <name>SetupWindowController</name>
        <message>
            <source>Welcome to Orvella Vividu</source>
            <translation>Bienvenue dans Orvella Vividu</translation>
        </message>
    </context>
    <context>
        <name>StatusModel</name>
        <message>
            <source>Not ready yet: converting songs for the watch</source>
            <translation>Pas encore prêt : conversion des morceaux pour la montre</translation>
        </message>
        <message>
            <source>Not ready yet: reading your library</source>
            <translation>Pas encore prêt : lecture de votre bibliothèque</translation>
        </message>
        <message>
            <source>Not ready: the library cannot be read</source>
            <translation>Pas prêt : la bibliothèque ne peut pas être lue</translation>
        </message>
        <message>
            <source>Not ready: no playlists found</source>
            <translation>Pas prêt : aucune liste de lecture trouvée</translation>
        </message>
        <message>
            <source>Not ready: no playlists in %1</source>
            <translation>Pas prêt : aucune liste de lecture dans %1</translation>
        </message>
        <message>
            <source>If a firewall is on, allow incoming connections to TCP port %1 — your watch connects over your Wi-Fi.</source>
            <translation>Si un pare-feu est actif, autorisez les connexions entrantes sur le port TCP %1 — votre montre se connecte par votre Wi-Fi.</translation>
        </message>
        <message>
            <source>%1 and %2</source>
            <translation>%1 et %2</translation>
        </message>
        <message>
            <source>A firewall (%1) is on and drops the watch's connections until port %2 is open. Run in a terminal:</source>
            <translation>Un pare-feu (%1) est actif et bloque les connexions de la montre tant que le port %2 n’est pas ouvert. Exécutez dans un terminal :</translation>
        </message>
        <message>
            <source>Unlock your keyring in your desktop's passwords and keys manager, or mend the password store named in the log: Orvella Vividu takes the password up by itself as soon as it can read it.</source>
            <translation>Déverrouillez votre trousseau dans le gestionnaire de mots de passe et de clés de votre bureau, ou réparez le stockage de mots de passe indiqué dans le journal : Orvella Vividu reprend le mot de passe de lui-même dès qu’il peut le lire.</translation>
        </message>
        <message>
            <source>There is no password to give a watch: %1. %2</source>
            <translation>Aucun mot de passe à donner à une montre : %1. %2</translation>
        </message>
        <message>
            <source>There is no password to give a watch. %1</source>
            <translation>Aucun mot de passe à donner à une montre. %1</translation>
        </message>
        <message>
            <source>Server not running</source>
            <translation>Le serveur ne fonctionne pas</translation>
        </message>
        <message>
            <source>Serving your Music library</source>
            <translation>Votre bibliothèque musicale est partagée</translation>
        </message>
        <message>
            <source>Not ready: no password for the watch</source>
            <translation>Pas prêt : aucun mot de passe pour la montre</translation>
        </message>
        <message>
            <source>Ready for Orvella to connect</source>
            <translation>Prêt pour la connexion d’Orvella</translation>
        </message>
        <message>
            <source>Paired with “%1”</source>
            <translation>Associé à « %1 »</translation>
        </message>
        <message>
            <source>If your watch can't reach this computer: %1</source>
            <translation>Si votre montre n’atteint pas cet ordinateur : %1</translation>
        </message>
        <message>
            <source>If your watch can't reach this computer, check that a firewall allows incoming TCP port %1.</source>
            <translation>Si votre montre n’atteint pas cet ordinateur, vérifiez qu’aucun pare-feu ne bloque les connexions entrantes sur le port TCP %1.</translation>
        </message>
        <message>
            <source>Scan from the Orvella pairing page on your iPhone</source>
            <translation>Scannez depuis la page d’association d’Orvella sur votre iPhone</translation>
        </message>
        <message>
            <source>Hide QR Code</source>
            <translation>Masquer le code QR</translation>
        </message>
        <message>
            <source>Show QR Code</source>
            <translation>Afficher le code QR</translation>
        </message>
        <message>
            <source>Reading your Music library…</source>
            <translation>Lecture de votre bibliothèque musicale…</translation>
        </message>
        <message>
            <source>No playlists ready yet: %1</source>
            <translation>Aucune liste de lecture prête pour l’instant : %1</translation>
        </message>
        <message>
            <source>No playlists ready</source>
            <translation>Aucune liste de lecture prête</translation>
        </message>
        <message numerus="yes">
            <source>%1 song(s)</source>
            <translation>
                <numerusform>%1 morceau</numerusform>
                <numerusform>%1 morceaux</numerusform>
            </translation>
        </message>
        <message>
            <source>%1 found under another spelling of their path</source>
            <translation>%1 trouvés sous une autre graphie de leur chemin</translation>
        </message>
        <message>
            <source>%1 missing or unsupported</source>
            <translation>%1 manquants ou non pris en charge</translation>
        </message>
        <message>
            <source>%1 in no playlist</source>
            <translation>%1 dans aucune liste de lecture</translation>
        </message>
        <message>
            <source>from %1</source>
            <translation>depuis %1</translation>
        </message>
        <message>
            <source>Syncing to watch</source>
            <translation>Synchronisation avec la montre</translation>
        </message>
        <message>
            <source>%1 +%2 more</source>
            <translation>%1 et %2 de plus</translation>
        </message>
        <message>
            <source>Turned off in your desktop's startup settings</source>
            <translation>Désactivé dans les réglages de démarrage de votre bureau</translation>
        </message>
        <message>
            <source>Open Startup Settings</source>
            <translation>Ouvrir les réglages de démarrage</translation>
        </message>
        <message>
            <source>Converting songs for the watch: %1 of %2</source>
            <translation>Conversion des morceaux pour la montre : %1 sur %2</translation>
        </message>
        <message numerus="yes">
            <source>%n protected (DRM) song(s) can't be shared (only their store's apps play them).</source>
            <translation>
                <numerusform>%n morceau protégé (DRM) ne peut pas être partagé (seules les applications de sa boutique le lisent).</numerusform>
                <numerusform>%n morceaux protégés (DRM) ne peuvent pas être partagés (seules les applications de leur boutique les lisent).</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n waiting for conversion</source>
            <translation>
                <numerusform>%n en attente de conversion</numerusform>
                <numerusform>%n en attente de conversion</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>No playlists ready: %n song(s) couldn't be found or aren't supported</source>
            <translation>
                <numerusform>Aucune liste de lecture prête : %n morceau est introuvable ou non pris en charge</numerusform>
                <numerusform>Aucune liste de lecture prête : %n morceaux sont introuvables ou non pris en charge</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Synced %n song(s) · %1 this session</source>
            <translation>
                <numerusform>%n morceau synchronisé · %1 pendant cette session</numerusform>
                <numerusform>%n morceaux synchronisés · %1 pendant cette session</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>Reading your Music library: %1 song(s)</source>
            <translation>
                <numerusform>Lecture de votre bibliothèque musicale : %1 morceau</numerusform>
                <numerusform>Lecture de votre bibliothèque musicale : %1 morceaux</numerusform>
            </translation>
        </message>
        <message>
            <source>Refresh Library</source>
            <translation>Actualiser la bibliothèque</translation>
        </message>
        <message>
            <source>More</source>
            <translation>Plus</translation>
        </message>
        <message>
            <source>Choose Library…</source>
            <translation>Choisir la bibliothèque…</translation>
        </message>
        <message>
            <source>Show Library Folder</source>
            <translation>Afficher le dossier de la bibliothèque</translation>
        </message>
        <message>
            <source>Setup Guide</source>
            <translation>Guide de configuration</translation>
        </message>
        <message>
            <source>Check for Updates…</source>
            <translation>Rechercher des mises à jour…</translation>
        </message>
        <message>
            <source>About Orvella Vividu</source>
            <translation>À propos d’Orvella Vividu</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>Quitter</translation>
        </message>
        <message>
            <source>The code holds the address %1, the user %2 and the password %3.</source>
            <translation>Le code contient l’adresse %1, l’utilisateur %2 et le mot de passe %3.</translation>
        </message>
    </context>
    <context>
        <name>StatusView</name>
        <message>
            <source>Read Again ✓</source>
            <translation>Relue ✓</translation>
        </message>
        <message>
            <source>Start at login</source>
            <translation>Lancer à l’ouverture de session</translation>
        </message>
        <message>
            <source>Status</source>
            <translation>État</translation>
        </message>
        <message>
            <source>Pairing QR code</source>
            <translation>Code QR d’association</translation>
        </message>
        <message>
            <source>Shows or hides the code the Orvella pairing page scans</source>
            <translation>Affiche ou masque le code que scanne la page d’association d’Orvella</translation>
        </message>
        <message>
            <source>Connection line</source>
            <translation>Ligne de connexion</translation>
        </message>
        <message>
            <source>The address, user and password a watch connects with</source>
            <translation>L’adresse, l’utilisateur et le mot de passe avec lesquels une montre se connecte</translation>
        </message>
        <message>
            <source>Reading the library</source>
            <translation>Lecture de la bibliothèque</translation>
        </message>
        <message>
            <source>Conversion progress</source>
            <translation>Progression de la conversion</translation>
        </message>
        <message>
            <source>Transfer progress</source>
            <translation>Progression du transfert</translation>
        </message>
        <message>
            <source>Starts Orvella Vividu when you log in</source>
            <translation>Lance Orvella Vividu à l’ouverture de votre session</translation>
        </message>
        <message>
            <source>Reads your music library again</source>
            <translation>Relit votre bibliothèque musicale</translation>
        </message>
        <message>
            <source>More commands</source>
            <translation>Autres commandes</translation>
        </message>
        <message>
            <source>Stops serving your music library and quits</source>
            <translation>Arrête le partage de votre bibliothèque musicale et quitte</translation>
        </message>
    </context>
    <context>
        <name>TerminalPrompt</name>
        <message>
            <source>Type a to allow or d to refuse: </source>
            <translation>Tapez a pour autoriser ou d pour refuser : </translation>
        </message>
        <message>
            <source>Allowed.
</source>
            <translation>Autorisé.
</translation>
        </message>
        <message>
            <source>Not allowed.
</source>
            <translation>Non autorisé.
</translation>
        </message>
    </context>
    <context>
        <name>UpdateChecker</name>
        <message>
            <source>The update information could not be read.</source>
            <translation>Les informations de mise à jour n’ont pas pu être lues.</translation>
        </message>
    </context>
    <context>
        <name>VividuConfigLoader</name>
        <message>
            <source>desktop keyring</source>
            <translation>trousseau du bureau</translation>
        </message>
        <message>
            <source>private file store</source>
            <translation>stockage de fichiers privé</translation>
        </message>
        <message>
            <source>no Secret Service answers on the session bus</source>
            <translation>aucun Secret Service ne répond sur le bus de session</translation>
        </message>
        <message>
            <source>A stored password exists but can't be read. Delete the "%1" item for account "%2" with your desktop's passwords and keys manager (or the file of that name in the file store), and relaunch.</source>
            <translation>Un mot de passe enregistré existe mais ne peut pas être lu. Supprimez l’élément « %1 » du compte « %2 » dans le gestionnaire de mots de passe et de clés de votre bureau (ou le fichier de ce nom dans le stockage de fichiers), puis relancez.</translation>
        </message>
        <message>
            <source>The %1 is unavailable: %2</source>
            <translation>Le %1 est indisponible : %2</translation>
        </message>
        <message>
            <source>settings file</source>
            <translation>fichier de réglages</translation>
        </message>
        <message>
            <source>the password is kept in the desktop keyring, and no Secret Service answers on the session bus</source>
            <translation>le mot de passe est conservé dans le trousseau du bureau, et aucun Secret Service ne répond sur le bus de session</translation>
        </message>
        <message>
            <source>Could not move the password: %1</source>
            <translation>Impossible de déplacer le mot de passe : %1</translation>
        </message>
        <message>
            <source>Could not create a password: the system's secure random source failed</source>
            <translation>Impossible de créer un mot de passe : la source aléatoire sûre du système a échoué</translation>
        </message>
        <message>
            <source>The password kept in the %1 is gone, so a new one was made: watches paired before must pair again.</source>
            <translation>Le mot de passe conservé ici a disparu (%1), un nouveau a donc été créé : les montres associées auparavant doivent être associées à nouveau.</translation>
        </message>
        <message>
            <source>The desktop keyring cannot store the password (%1); it is kept in a private file: %2</source>
            <translation>Le trousseau du bureau ne peut pas enregistrer le mot de passe (%1) ; il est conservé dans un fichier privé : %2</translation>
        </message>
        <message>
            <source>Could not move the password from the settings file into the %1: %2</source>
            <translation>Impossible de déplacer le mot de passe du fichier de réglages vers ce stockage (%1) : %2</translation>
        </message>
        <message>
            <source>Could not store the password in the %1: %2</source>
            <translation>Impossible d’enregistrer le mot de passe (%1) : %2</translation>
        </message>
    </context>
    <context>
        <name>main</name>
        <message>
            <source>Nothing was changed: quit it first, or choose the library in it.</source>
            <translation>Rien n’a été modifié : quittez-le d’abord, ou choisissez la bibliothèque dans celui-ci.</translation>
        </message>
        <message>
            <source>The password is now kept in the %1.
</source>
            <translation>Le mot de passe est désormais conservé ici : %1.
</translation>
        </message>
        <message>
            <source>Orvella Vividu is already running (process %1).</source>
            <translation>Orvella Vividu est déjà en cours d’exécution (processus %1).</translation>
        </message>
        <message>
            <source>Orvella Vividu is already running.</source>
            <translation>Orvella Vividu est déjà en cours d’exécution.</translation>
        </message>
        <message>
            <source>no password to move: %1</source>
            <translation>aucun mot de passe à déplacer : %1</translation>
        </message>
        <message>
            <source>none is stored</source>
            <translation>aucun n’est enregistré</translation>
        </message>
        <message>
            <source>could not move the password: %1</source>
            <translation>impossible de déplacer le mot de passe : %1</translation>
        </message>
        <message>
            <source>cannot tell whether another bridge runs (%1); starting anyway</source>
            <translation>impossible de savoir si un autre pont fonctionne déjà (%1) ; démarrage malgré tout</translation>
        </message>
    </context>
    <context>
        <name>WhyLink</name>
        <message>
            <source>Why?</source>
            <translation>Pourquoi ?</translation>
        </message>
        <message>
            <source>Opens the support page about protected songs</source>
            <translation>Ouvre la page d’aide sur les morceaux protégés</translation>
        </message>
    </context>
    <context>
        <name>TrayWords</name>
        <message>
            <source>For an icon in the top bar, install the package gnome-shell-extension-appindicator, log out and in again, and turn on Ubuntu AppIndicators in the Extensions app.</source>
            <translation>Pour une icône dans la barre supérieure, installez le paquet gnome-shell-extension-appindicator, fermez la session puis rouvrez-la, et activez Ubuntu AppIndicators dans l’application Extensions.</translation>
        </message>
        <message>
            <source>For an icon in your panel, add a system tray (status notifier) to it.</source>
            <translation>Pour une icône dans votre panneau, ajoutez-y une zone de notification.</translation>
        </message>
        <message>
            <source>Start it again from the app grid to bring the window back.</source>
            <translation>Relancez-le depuis la grille des applications pour faire revenir la fenêtre.</translation>
        </message>
        <message>
            <source>Start it again from the applications menu to bring the window back.</source>
            <translation>Relancez-le depuis le menu des applications pour faire revenir la fenêtre.</translation>
        </message>
        <message>
            <source>Look for its icon in the top bar: a click opens its menu, and Open shows the status.</source>
            <translation>Cherchez son icône dans la barre supérieure : un clic ouvre son menu, et Ouvrir affiche l’état.</translation>
        </message>
        <message>
            <source>Look for its icon in your panel's system tray: a click shows the status, a right click the menu.</source>
            <translation>Cherchez son icône dans la zone de notification de votre panneau : un clic affiche l’état, un clic droit le menu.</translation>
        </message>
        <message>
            <source>Tray icon</source>
            <translation>Icône de la zone de notification</translation>
        </message>
        <message>
            <source>Lives in your system tray</source>
            <translation>Réside dans la zone de notification</translation>
        </message>
        <message>
            <source>Closing this guide leaves Orvella Vividu running quietly in the background.</source>
            <translation>Fermer ce guide laisse Orvella Vividu fonctionner discrètement en arrière-plan.</translation>
        </message>
        <message>
            <source>GNOME shows no tray icons, so Orvella Vividu opens as a small window.</source>
            <translation>GNOME n’affiche pas d’icônes de notification : Orvella Vividu s’ouvre donc dans une petite fenêtre.</translation>
        </message>
        <message>
            <source>Your panel shows no system tray, so Orvella Vividu opens as a small window.</source>
            <translation>Votre panneau n’a pas de zone de notification : Orvella Vividu s’ouvre donc dans une petite fenêtre.</translation>
        </message>
        <message>
            <source>Window</source>
            <translation>Fenêtre</translation>
        </message>
        <message>
            <source>Lives in a small window</source>
            <translation>Réside dans une petite fenêtre</translation>
        </message>
        <message>
            <source>It keeps serving your watch when the window is closed.</source>
            <translation>Il continue de servir votre montre quand la fenêtre est fermée.</translation>
        </message>
    </context>
    <context>
        <name>PlaylistCounts</name>
        <message numerus="yes">
            <source>%n album(s) as playlists</source>
            <translation>
                <numerusform>%n album en liste de lecture</numerusform>
                <numerusform>%n albums en listes de lecture</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n playlist(s)</source>
            <translation>
                <numerusform>%n liste de lecture</numerusform>
                <numerusform>%n listes de lecture</numerusform>
            </translation>
        </message>
        <message numerus="yes">
            <source>%n still converting (%1 of %2 songs)</source>
            <translation>
                <numerusform>%n encore en conversion (%1 morceaux sur %2)</numerusform>
                <numerusform>%n encore en conversion (%1 morceaux sur %2)</numerusform>
            </translation>
        </message>
    </context>
</TS>
