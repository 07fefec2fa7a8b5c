<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Ask</name>
    <message>
        <source>Remove the 1 item on this shelf?</source>
        <translation>Das eine Objekt auf dieser Ablage entfernen?</translation>
    </message>
    <message numerus="yes">
        <source>Remove all %n items on this shelf?</source>
        <translation>
            <numerusform>Das %n Objekt auf dieser Ablage entfernen?</numerusform>
            <numerusform>Alle %n Objekte auf dieser Ablage entfernen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete this shelf and its 1 item?</source>
        <translation>Diese Ablage und ihr eines Objekt löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Delete this shelf and its %n items?</source>
        <translation>
            <numerusform>Diese Ablage und ihr %n Objekt löschen?</numerusform>
            <numerusform>Diese Ablage und ihre %n Objekte löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Delete the shelf</source>
        <translation>Ablage löschen</translation>
    </message>
</context>
<context>
    <name>ConfirmBar</name>
    <message>
        <source>Your own files stay where they are. Pictures and other things Dovrel keeps itself are deleted.</source>
        <translation>Ihre eigenen Dateien bleiben, wo sie sind. Bilder und anderes, das Dovrel selbst aufbewahrt, wird gelöscht.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>DovrelApp</name>
    <message>
        <source>Show or hide the shelf</source>
        <translation>Ablage zeigen oder verbergen</translation>
    </message>
</context>
<context>
    <name>DragAllBar</name>
    <message>
        <source>Drag all items</source>
        <translation>Alle Objekte ziehen</translation>
    </message>
    <message numerus="yes">
        <source>Drag to hand over all %n items on the shelf at once.</source>
        <translation>
            <numerusform>Ziehen, um das %n Objekt der Ablage zu übergeben.</numerusform>
            <numerusform>Ziehen, um alle %n Objekte der Ablage auf einmal zu übergeben.</numerusform>
        </translation>
    </message>
    <message>
        <source>Drag all (%1)</source>
        <translation>Alle ziehen (%1)</translation>
    </message>
</context>
<context>
    <name>EmptyState</name>
    <message>
        <source>Drop files, pictures, text or links here</source>
        <translation>Dateien, Bilder, Text oder Links hier ablegen</translation>
    </message>
</context>
<context>
    <name>FileInfo</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>HotKeyHelp</name>
    <message>
        <source>Add the shortcut</source>
        <translation>Tastenkürzel hinzufügen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>This desktop passes Ctrl+Alt+D to Dovrel only while one of its windows is active. Add it to the desktop&apos;s own shortcuts to use it everywhere.</source>
        <translation>Diese Arbeitsumgebung gibt Strg+Alt+D nur an Dovrel weiter, solange eines seiner Fenster aktiv ist. Fügen Sie es den Tastenkürzeln der Arbeitsumgebung hinzu, um es überall zu verwenden.</translation>
    </message>
    <message>
        <source>Ctrl+Alt+D is set up in the desktop&apos;s shortcuts.</source>
        <translation>Strg+Alt+D ist in den Tastenkürzeln der Arbeitsumgebung eingerichtet.</translation>
    </message>
    <message>
        <source>The desktop&apos;s shortcut &quot;%1&quot; already uses Ctrl+Alt+D. To use Dovrel&apos;s everywhere, bind the command &quot;dovrel toggle&quot; to other keys in the desktop&apos;s keyboard settings.</source>
        <translation>Das Tastenkürzel „%1“ der Arbeitsumgebung verwendet bereits Strg+Alt+D. Um das von Dovrel überall zu verwenden, legen Sie den Befehl „dovrel toggle“ in den Tastatureinstellungen der Arbeitsumgebung auf andere Tasten.</translation>
    </message>
    <message>
        <source>This desktop passes Ctrl+Alt+D to Dovrel only while one of its windows is active. To use it everywhere, bind the command &quot;dovrel toggle&quot; to Ctrl+Alt+D in the desktop&apos;s keyboard settings.</source>
        <translation>Diese Arbeitsumgebung gibt Strg+Alt+D nur an Dovrel weiter, solange eines seiner Fenster aktiv ist. Um es überall zu verwenden, legen Sie den Befehl „dovrel toggle“ in den Tastatureinstellungen der Arbeitsumgebung auf Strg+Alt+D.</translation>
    </message>
</context>
<context>
    <name>ItemMenu</name>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Send to %1</source>
        <translation>An %1 senden</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in the file manager</source>
        <translation>Im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>Copy the path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>To JPEG</source>
        <translation>In JPEG</translation>
    </message>
    <message>
        <source>To PNG</source>
        <translation>In PNG</translation>
    </message>
    <message>
        <source>To HEIC</source>
        <translation>In HEIC</translation>
    </message>
    <message>
        <source>Smaller (1600 px, JPEG)</source>
        <translation>Kleiner (1600 px, JPEG)</translation>
    </message>
    <message>
        <source>Much smaller (800 px, JPEG)</source>
        <translation>Viel kleiner (800 px, JPEG)</translation>
    </message>
    <message>
        <source>Make a ZIP</source>
        <translation>ZIP erstellen</translation>
    </message>
    <message>
        <source>Convert the picture</source>
        <translation>Bild umwandeln</translation>
    </message>
    <message>
        <source>Make a PDF</source>
        <translation>PDF erstellen</translation>
    </message>
    <message>
        <source>Move to the top</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Remove from the shelf</source>
        <translation>Von der Ablage entfernen</translation>
    </message>
    <message>
        <source>Rename on the shelf…</source>
        <translation>Auf der Ablage umbenennen …</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>Bearbeiten …</translation>
    </message>
</context>
<context>
    <name>ItemRow</name>
    <message numerus="yes">
        <source>Text, %n characters</source>
        <translation>
            <numerusform>Text, %n Zeichen</numerusform>
            <numerusform>Text, %n Zeichen</numerusform>
        </translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>A place to put files, pictures, text and links down for a moment while you move between windows, desktops and full-screen apps. Start dragging anything and the shelf appears at the edge of the screen; drop it there, go where it belongs, and drag it out again.</source>
        <translation>Ein Ort, um Dateien, Bilder, Text und Links kurz abzulegen, während Sie zwischen Fenstern, Arbeitsflächen und Vollbild-Apps wechseln. Beginnen Sie, irgendetwas zu ziehen, und die Ablage erscheint am Bildschirmrand; legen Sie es dort ab, gehen Sie dorthin, wo es hingehört, und ziehen Sie es wieder heraus.</translation>
    </message>
    <message>
        <source>Show the shelf</source>
        <translation>Ablage zeigen</translation>
    </message>
    <message>
        <source>Quit Dovrel</source>
        <translation>Dovrel beenden</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Request a feature</source>
        <translation>Eine Funktion wünschen</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>The first %1 of %n pages are shown.</source>
        <translation>
            <numerusform>Die ersten %1 von %n Seite werden gezeigt.</numerusform>
            <numerusform>Die ersten %1 von %n Seiten werden gezeigt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Only the beginning of the file is shown.</source>
        <translation>Nur der Anfang der Datei wird gezeigt.</translation>
    </message>
    <message>
        <source>The folder is empty.</source>
        <translation>Der Ordner ist leer.</translation>
    </message>
    <message numerus="yes">
        <source>The first %n entries are shown.</source>
        <translation>
            <numerusform>Der erste %n Eintrag wird gezeigt.</numerusform>
            <numerusform>Die ersten %n Einträge werden gezeigt.</numerusform>
        </translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>ResultMessage</name>
    <message>
        <source>%1: added to the shelf.</source>
        <translation>%1: zur Ablage hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 could not be made.</source>
        <translation>%1 konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>%1: %2 of %3</source>
        <translation>%1: %2 von %3</translation>
    </message>
    <message>
        <source>; waiting: </source>
        <translation>; wartet: </translation>
    </message>
    <message>
        <source>Waiting: </source>
        <translation>Wartet: </translation>
    </message>
</context>
<context>
    <name>SaveNotice</name>
    <message>
        <source>Show the copy in the file manager</source>
        <translation>Kopie im Dateimanager zeigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Show the folder in the file manager</source>
        <translation>Ordner im Dateimanager zeigen</translation>
    </message>
</context>
<context>
    <name>SearchRow</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
</context>
<context>
    <name>SelectionBar</name>
    <message>
        <source>To JPEG</source>
        <translation>In JPEG</translation>
    </message>
    <message>
        <source>To PNG</source>
        <translation>In PNG</translation>
    </message>
    <message>
        <source>Smaller (1600 px)</source>
        <translation>Kleiner (1600 px)</translation>
    </message>
    <message>
        <source>Smaller pictures</source>
        <translation>Kleinere Bilder</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Tap items to pick them</source>
        <translation>Objekte antippen, um sie auszuwählen</translation>
    </message>
    <message numerus="yes">
        <source>%n picked</source>
        <translation>
            <numerusform>%n ausgewählt</numerusform>
            <numerusform>%n ausgewählt</numerusform>
        </translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Copy text and paths</source>
        <translation>Text und Pfade kopieren</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>1 week</source>
        <translation>1 Woche</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>Ablage</translation>
    </message>
    <message>
        <source>Show the shelf when I start dragging</source>
        <translation>Ablage zeigen, wenn ich zu ziehen beginne</translation>
    </message>
    <message>
        <source>Collect by itself</source>
        <translation>Von selbst sammeln</translation>
    </message>
    <message>
        <source>Put what I copy on the shelf</source>
        <translation>Was ich kopiere, auf die Ablage legen</translation>
    </message>
    <message>
        <source>Only shelves that are not pinned.</source>
        <translation>Nur Ablagen, die nicht angeheftet sind.</translation>
    </message>
    <message>
        <source>Start Dovrel when I log in</source>
        <translation>Dovrel bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Request a feature</source>
        <translation>Eine Funktion wünschen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Clear items after</source>
        <translation>Objekte leeren nach</translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Watch a folder: off</source>
        <translation>Ordner beobachten: aus</translation>
    </message>
    <message>
        <source>Watching &quot;%1&quot;</source>
        <translation>„%1“ wird beobachtet</translation>
    </message>
    <message>
        <source>Choose a folder…</source>
        <translation>Ordner wählen …</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern …</translation>
    </message>
    <message>
        <source>Text, links, files and pictures you copy appear on the shelf. Passwords copied from password managers are skipped.</source>
        <translation>Text, Links, Dateien und Bilder, die Sie kopieren, erscheinen auf der Ablage. Aus Passwortmanagern kopierte Passwörter werden übergangen.</translation>
    </message>
    <message>
        <source>New files in that folder (for example Screenshots or Downloads) appear on the shelf as they arrive.</source>
        <translation>Neue Dateien in diesem Ordner (zum Beispiel Bildschirmfotos oder Downloads) erscheinen auf der Ablage, sobald sie ankommen.</translation>
    </message>
    <message>
        <source>%1 shows or hides the shelf in any app.</source>
        <translation>%1 zeigt oder verbirgt die Ablage in jeder App.</translation>
    </message>
    <message>
        <source>The desktop keeps %1 for itself, so %2 shows or hides the shelf in any app. For another key, have the desktop&apos;s keyboard shortcuts run the command &quot;dovrel toggle&quot;.</source>
        <translation>Die Arbeitsumgebung behält %1 für sich, daher zeigt oder verbirgt %2 die Ablage in jeder App. Für eine andere Taste lassen Sie die Tastenkürzel der Arbeitsumgebung den Befehl „dovrel toggle“ ausführen.</translation>
    </message>
    <message>
        <source>The desktop keeps %1 for itself. For a key that shows or hides the shelf in any app, have the desktop&apos;s keyboard shortcuts run the command &quot;dovrel toggle&quot;.</source>
        <translation>Die Arbeitsumgebung behält %1 für sich. Für eine Taste, die die Ablage in jeder App zeigt oder verbirgt, lassen Sie die Tastenkürzel der Arbeitsumgebung den Befehl „dovrel toggle“ ausführen.</translation>
    </message>
</context>
<context>
    <name>ShelfHeader</name>
    <message>
        <source>Add a text note</source>
        <translation>Textnotiz hinzufügen</translation>
    </message>
    <message>
        <source>Clear the shelf</source>
        <translation>Ablage leeren</translation>
    </message>
    <message>
        <source>Hide the shelf</source>
        <translation>Ablage verbergen</translation>
    </message>
    <message>
        <source>Done selecting</source>
        <translation>Auswahl beenden</translation>
    </message>
    <message>
        <source>Select several items</source>
        <translation>Mehrere Objekte auswählen</translation>
    </message>
    <message>
        <source>Select items</source>
        <translation>Objekte auswählen</translation>
    </message>
    <message>
        <source>Pinned: kept after a restart</source>
        <translation>Angeheftet: bleibt nach einem Neustart erhalten</translation>
    </message>
    <message>
        <source>Pin: keep this shelf after a restart</source>
        <translation>Anheften: diese Ablage nach einem Neustart behalten</translation>
    </message>
    <message>
        <source>Pinned</source>
        <translation>Angeheftet</translation>
    </message>
    <message>
        <source>Pin this shelf</source>
        <translation>Diese Ablage anheften</translation>
    </message>
    <message>
        <source>Kept after a restart. Unpins the shelf.</source>
        <translation>Bleibt nach einem Neustart erhalten. Löst die Ablage.</translation>
    </message>
    <message>
        <source>Keeps this shelf after a restart.</source>
        <translation>Behält diese Ablage nach einem Neustart.</translation>
    </message>
    <message>
        <source>New shelf</source>
        <translation>Neue Ablage</translation>
    </message>
    <message>
        <source>Rename this shelf…</source>
        <translation>Diese Ablage umbenennen …</translation>
    </message>
    <message>
        <source>Delete this shelf</source>
        <translation>Diese Ablage löschen</translation>
    </message>
    <message>
        <source>, pinned</source>
        <translation>, angeheftet</translation>
    </message>
</context>
<context>
    <name>ShelfView</name>
    <message>
        <source>Nothing matches &quot;%1&quot;.</source>
        <translation>Nichts passt zu „%1“.</translation>
    </message>
</context>
<context>
    <name>SortOrder</name>
    <message>
        <source>Oldest first</source>
        <translation>Älteste zuerst</translation>
    </message>
    <message>
        <source>By name</source>
        <translation>Nach Name</translation>
    </message>
    <message>
        <source>By kind</source>
        <translation>Nach Art</translation>
    </message>
    <message>
        <source>Newest first</source>
        <translation>Neueste zuerst</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>Your earlier shelves could not be opened. A copy was kept as “%1”, so nothing in it is lost.</source>
        <translation>Ihre bisherigen Ablagen konnten nicht geöffnet werden. Eine Kopie wurde als „%1“ aufbewahrt, sodass nichts darin verloren ist.</translation>
    </message>
    <message>
        <source>Changes can&apos;t be saved right now. Your earlier shelves could not be read, so they are left exactly as they were.</source>
        <translation>Änderungen können gerade nicht gesichert werden. Ihre bisherigen Ablagen konnten nicht gelesen werden und bleiben daher genau so, wie sie waren.</translation>
    </message>
    <message>
        <source>Changes can&apos;t be saved right now. Check that there is free space on this device.</source>
        <translation>Änderungen können gerade nicht gesichert werden. Prüfen Sie, ob auf diesem Gerät freier Speicherplatz ist.</translation>
    </message>
    <message>
        <source>Copies Dovrel no longer needs were not deleted: its folder “%1” is a link to another folder, so Dovrel deletes nothing there and your files in it stay as they are.</source>
        <translation>Kopien, die Dovrel nicht mehr braucht, wurden nicht gelöscht: Sein Ordner „%1“ ist eine Verknüpfung auf einen anderen Ordner, daher löscht Dovrel dort nichts, und Ihre Dateien darin bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>Copies Dovrel no longer needs were not deleted: another drive or folder is mounted in its folder “%1”, so Dovrel deletes nothing there and your files in it stay as they are.</source>
        <translation>Kopien, die Dovrel nicht mehr braucht, wurden nicht gelöscht: In seinem Ordner „%1“ ist ein anderes Laufwerk oder ein anderer Ordner eingehängt, daher löscht Dovrel dort nichts, und Ihre Dateien darin bleiben, wie sie sind.</translation>
    </message>
</context>
<context>
    <name>TextDialog</name>
    <message>
        <source>Name on the shelf</source>
        <translation>Name auf der Ablage</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Only the name shown on the shelf changes; the file itself keeps its name.</source>
        <translation>Nur der Name auf der Ablage ändert sich; die Datei selbst behält ihren Namen.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Change the text or link.</source>
        <translation>Text oder Link ändern.</translation>
    </message>
    <message>
        <source>Add a text note</source>
        <translation>Textnotiz hinzufügen</translation>
    </message>
    <message>
        <source>Text, a link or a snippet</source>
        <translation>Text, ein Link oder ein Schnipsel</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Rename this shelf</source>
        <translation>Diese Ablage umbenennen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Show or hide the shelf</source>
        <translation>Ablage zeigen oder verbergen</translation>
    </message>
    <message>
        <source>New shelf</source>
        <translation>Neue Ablage</translation>
    </message>
    <message>
        <source>Request a feature</source>
        <translation>Eine Funktion wünschen</translation>
    </message>
    <message>
        <source>Quit Dovrel</source>
        <translation>Dovrel beenden</translation>
    </message>
</context>
</TS>
