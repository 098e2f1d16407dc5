<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
    <context>
        <name>ActivityTexts</name>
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
        <name>SetupGuideModel</name>
        <message>
            <source>Open Orvella and tap Connect to Mac.</source>
            <translation>Ouvrez Orvella et touchez « Connect to Mac ».</translation>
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
    </context>
    <context>
        <name>StatusModel</name>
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
        <message>
            <source>%1 playlists · %2 songs</source>
            <translation>%1 listes de lecture · %2 morceaux</translation>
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
    </context>
</TS>
