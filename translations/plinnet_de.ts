<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Captions</name>
    <message>
        <source>New Note</source>
        <translation>Neue Notiz</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Saved Notes</source>
        <translation>Gespeicherte Notizen</translation>
    </message>
    <message>
        <source>Delete All Saved Notes</source>
        <translation>Alle gespeicherten Notizen löschen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>&amp;New title:</source>
        <translation>&amp;Neuer Titel:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>DraftKeeper</name>
    <message>
        <source>1 note that did not close properly is back in Saved Notes.</source>
        <translation>1 Notiz, die nicht richtig geschlossen wurde, ist wieder unter „Gespeicherte Notizen“.</translation>
    </message>
    <message numerus="yes">
        <source>%n notes that did not close properly are back in Saved Notes.</source>
        <translation>
            <numerusform>%n Notiz, die nicht richtig geschlossen wurde, ist wieder unter „Gespeicherte Notizen“.</numerusform>
            <numerusform>%n Notizen, die nicht richtig geschlossen wurden, sind wieder unter „Gespeicherte Notizen“.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>NoteAccessibility</name>
    <message>
        <source>Plinnet note</source>
        <translation>Plinnet-Notiz</translation>
    </message>
    <message>
        <source>The note&apos;s title. %1 renames the note; a double-click sets the default size.</source>
        <translation>Der Titel der Notiz. %1 benennt die Notiz um; ein Doppelklick stellt die Standardgröße her.</translation>
    </message>
    <message>
        <source>Note text</source>
        <translation>Text der Notiz</translation>
    </message>
    <message>
        <source>What the note holds. %1 opens the menu; %2 starts a new note.</source>
        <translation>Der Inhalt der Notiz. %1 öffnet das Menü; %2 legt eine neue Notiz an.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>Drag to change the note&apos;s size; %1 sets the default size.</source>
        <translation>Ziehen ändert die Größe der Notiz; %1 stellt die Standardgröße her.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Closes the note; a note with text is kept in Saved Notes (%1).</source>
        <translation>Schließt die Notiz; eine Notiz mit Text bleibt unter „Gespeicherte Notizen“ erhalten (%1).</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Hides the note to the tray (%1).</source>
        <translation>Legt die Notiz im Infobereich ab (%1).</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Opens the note&apos;s menu (%1).</source>
        <translation>Öffnet das Menü der Notiz (%1).</translation>
    </message>
</context>
<context>
    <name>NoteHost</name>
    <message>
        <source>A new note could not be started. %1</source>
        <translation>Eine neue Notiz konnte nicht gestartet werden. %1</translation>
    </message>
</context>
<context>
    <name>NoteLifecycle</name>
    <message>
        <source>The list of saved notes could not be read: %1

A saved note that was to open here stays in the list; this note opens empty.</source>
        <translation>Die Liste der gespeicherten Notizen konnte nicht gelesen werden: %1

Eine gespeicherte Notiz, die sich hier öffnen sollte, bleibt in der Liste; diese Notiz öffnet sich leer.</translation>
    </message>
    <message>
        <source>Plinnet old version text</source>
        <translation>Plinnet – Text einer alten Version</translation>
    </message>
    <message>
        <source>This is text of old version of the program. Save it so as you want.</source>
        <translation>Dies ist ein Text aus einer alten Version des Programms. Speichern Sie ihn so, wie Sie möchten.</translation>
    </message>
    <message>
        <source>The list of saved notes is full (%1 notes), so this note cannot be saved. It stays open; delete the saved notes you no longer need, then close it again.</source>
        <translation>Die Liste der gespeicherten Notizen ist voll (%1 Notizen), daher kann diese Notiz nicht gespeichert werden. Sie bleibt geöffnet; löschen Sie die gespeicherten Notizen, die Sie nicht mehr brauchen, und schließen Sie sie dann erneut.</translation>
    </message>
    <message>
        <source>This note could not be saved: %1

It stays open so that its text is not lost.</source>
        <translation>Diese Notiz konnte nicht gespeichert werden: %1

Sie bleibt geöffnet, damit ihr Text nicht verloren geht.</translation>
    </message>
    <message>
        <source>The notes store is busy. This note will be saved and closed as soon as it is free.</source>
        <translation>Der Notizspeicher ist belegt. Diese Notiz wird gespeichert und geschlossen, sobald er frei ist.</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Plinnet cannot open its notes store.

%1</source>
        <translation>Plinnet kann seinen Notizspeicher nicht öffnen.

%1</translation>
    </message>
    <message>
        <source>%1 could not be started (%2).</source>
        <translation>%1 konnte nicht gestartet werden (%2).</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 existiert nicht.</translation>
    </message>
    <message>
        <source>No saved note could be read back from it.</source>
        <translation>Daraus ließ sich keine gespeicherte Notiz zurücklesen.</translation>
    </message>
    <message>
        <source>1 saved note came back into a new store.</source>
        <translation>1 gespeicherte Notiz ist in einem neuen Speicher zurück.</translation>
    </message>
    <message numerus="yes">
        <source>%n saved notes came back into a new store.</source>
        <translation>
            <numerusform>%n gespeicherte Notiz ist in einem neuen Speicher zurück.</numerusform>
            <numerusform>%n gespeicherte Notizen sind in einem neuen Speicher zurück.</numerusform>
        </translation>
    </message>
    <message>
        <source>The notes store was damaged. It is kept, unchanged, as

%1

%2</source>
        <translation>Der Notizspeicher war beschädigt. Er bleibt unverändert erhalten als

%1

%2</translation>
    </message>
    <message>
        <source>The notes store is damaged and could not be set right: %1

This note stays open so that its text is not lost.</source>
        <translation>Der Notizspeicher ist beschädigt und konnte nicht wiederhergestellt werden: %1

Diese Notiz bleibt geöffnet, damit ihr Text nicht verloren geht.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
</context>
<context>
    <name>QtTrayService</name>
    <message>
        <source>This desktop has no system tray, so the note cannot be hidden there. It stays on the screen.</source>
        <translation>Diese Arbeitsumgebung hat keinen Infobereich, daher kann die Notiz dort nicht abgelegt werden. Sie bleibt auf dem Bildschirm.</translation>
    </message>
</context>
<context>
    <name>SavedNotesMenu</name>
    <message>
        <source>Are you sure you want to delete all notes?</source>
        <translation>Möchten Sie wirklich alle Notizen löschen?</translation>
    </message>
    <message>
        <source>The saved note could not be opened: %1</source>
        <translation>Die gespeicherte Notiz konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The saved notes could not be deleted: %1

They are all still in the list.</source>
        <translation>Die gespeicherten Notizen konnten nicht gelöscht werden: %1

Sie sind alle noch in der Liste.</translation>
    </message>
    <message>
        <source>The saved note was deleted.</source>
        <translation>Die gespeicherte Notiz wurde gelöscht.</translation>
    </message>
    <message numerus="yes">
        <source>All %n saved notes were deleted.</source>
        <translation>
            <numerusform>Die %n gespeicherte Notiz wurde gelöscht.</numerusform>
            <numerusform>Alle %n gespeicherten Notizen wurden gelöscht.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>The note is back in Saved Notes.</source>
        <translation>Die Notiz ist wieder unter Gespeicherte Notizen.</translation>
    </message>
    <message numerus="yes">
        <source>%n notes are back in Saved Notes.</source>
        <translation>
            <numerusform>%n Notiz ist wieder unter Gespeicherte Notizen.</numerusform>
            <numerusform>%n Notizen sind wieder unter Gespeicherte Notizen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Those notes are no longer kept, so they cannot come back.</source>
        <translation>Diese Notizen werden nicht mehr aufbewahrt und können nicht zurückkommen.</translation>
    </message>
    <message>
        <source>The deleted notes cannot come back: the list of saved notes would hold more than %1 notes. Delete the saved notes you no longer need, then bring them back by hand as the README says.</source>
        <translation>Die gelöschten Notizen können nicht zurückkommen: Die Liste der gespeicherten Notizen hätte dann mehr als %1 Notizen. Löschen Sie die gespeicherten Notizen, die Sie nicht mehr brauchen, und holen Sie sie dann von Hand zurück, wie es in der README steht.</translation>
    </message>
    <message>
        <source>The deleted notes could not come back: %1

Their copy is still kept in the notes store.</source>
        <translation>Die gelöschten Notizen konnten nicht zurückkommen: %1

Ihre Kopie bleibt im Notizspeicher erhalten.</translation>
    </message>
</context>
<context>
    <name>StoreWait</name>
    <message>
        <source>The notes store is busy. Plinnet carries on as soon as it is free.</source>
        <translation>Der Notizspeicher ist belegt. Plinnet macht weiter, sobald er frei ist.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
