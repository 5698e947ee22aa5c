<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Captions</name>
    <message>
        <source>New Note</source>
        <translation>Новая заметка</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Saved Notes</source>
        <translation>Сохранённые заметки</translation>
    </message>
    <message>
        <source>Delete All Saved Notes</source>
        <translation>Удалить все сохранённые заметки</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>&amp;New title:</source>
        <translation>&amp;Новое название:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
</context>
<context>
    <name>DraftKeeper</name>
    <message>
        <source>1 note that did not close properly is back in Saved Notes.</source>
        <translation>1 заметка, которая не была закрыта как следует, снова в «Сохранённых заметках».</translation>
    </message>
    <message numerus="yes">
        <source>%n notes that did not close properly are back in Saved Notes.</source>
        <translation>
            <numerusform>%n заметка, которая не была закрыта как следует, снова в «Сохранённых заметках».</numerusform>
            <numerusform>%n заметки, которые не были закрыты как следует, снова в «Сохранённых заметках».</numerusform>
            <numerusform>%n заметок, которые не были закрыты как следует, снова в «Сохранённых заметках».</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>NoteAccessibility</name>
    <message>
        <source>Plinnet note</source>
        <translation>Заметка Plinnet</translation>
    </message>
    <message>
        <source>The note&apos;s title. %1 renames the note; a double-click sets the default size.</source>
        <translation>Название заметки. %1 переименовывает заметку; двойной щелчок возвращает размер по умолчанию.</translation>
    </message>
    <message>
        <source>Note text</source>
        <translation>Текст заметки</translation>
    </message>
    <message>
        <source>What the note holds. %1 opens the menu; %2 starts a new note.</source>
        <translation>Содержимое заметки. %1 открывает меню; %2 создаёт новую заметку.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Изменить размер</translation>
    </message>
    <message>
        <source>Drag to change the note&apos;s size; %1 sets the default size.</source>
        <translation>Потяните, чтобы изменить размер заметки; %1 возвращает размер по умолчанию.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Closes the note; a note with text is kept in Saved Notes (%1).</source>
        <translation>Закрывает заметку; заметка с текстом сохраняется в «Сохранённых заметках» (%1).</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Hides the note to the tray (%1).</source>
        <translation>Прячет заметку в область уведомлений (%1).</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>Opens the note&apos;s menu (%1).</source>
        <translation>Открывает меню заметки (%1).</translation>
    </message>
</context>
<context>
    <name>NoteHost</name>
    <message>
        <source>A new note could not be started. %1</source>
        <translation>Не удалось запустить новую заметку. %1</translation>
    </message>
</context>
<context>
    <name>NoteLifecycle</name>
    <message>
        <source>The list of saved notes could not be read: %1

A saved note that was to open here stays in the list; this note opens empty.</source>
        <translation>Не удалось прочитать список сохранённых заметок: %1

Сохранённая заметка, которая должна была открыться здесь, остаётся в списке; эта заметка открывается пустой.</translation>
    </message>
    <message>
        <source>Plinnet old version text</source>
        <translation>Plinnet: текст старой версии</translation>
    </message>
    <message>
        <source>This is text of old version of the program. Save it so as you want.</source>
        <translation>Это текст из старой версии программы. Сохраните его так, как вам нужно.</translation>
    </message>
    <message>
        <source>The list of saved notes is full (%1 notes), so this note cannot be saved. It stays open; delete the saved notes you no longer need, then close it again.</source>
        <translation>Список сохранённых заметок заполнен (заметок: %1), поэтому эту заметку нельзя сохранить. Она остаётся открытой; удалите сохранённые заметки, которые больше не нужны, и закройте её снова.</translation>
    </message>
    <message>
        <source>This note could not be saved: %1

It stays open so that its text is not lost.</source>
        <translation>Не удалось сохранить эту заметку: %1

Она остаётся открытой, чтобы её текст не пропал.</translation>
    </message>
    <message>
        <source>The notes store is busy. This note will be saved and closed as soon as it is free.</source>
        <translation>Хранилище заметок занято. Эта заметка будет сохранена и закрыта, как только оно освободится.</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Вырезать</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>В&amp;ставить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Plinnet cannot open its notes store.

%1</source>
        <translation>Plinnet не может открыть хранилище заметок.

%1</translation>
    </message>
    <message>
        <source>%1 could not be started (%2).</source>
        <translation>Не удалось запустить %1 (%2).</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 не существует.</translation>
    </message>
    <message>
        <source>No saved note could be read back from it.</source>
        <translation>Из него не удалось прочитать ни одной сохранённой заметки.</translation>
    </message>
    <message>
        <source>1 saved note came back into a new store.</source>
        <translation>1 сохранённая заметка перенесена в новое хранилище.</translation>
    </message>
    <message numerus="yes">
        <source>%n saved notes came back into a new store.</source>
        <translation>
            <numerusform>%n сохранённая заметка перенесена в новое хранилище.</numerusform>
            <numerusform>%n сохранённые заметки перенесены в новое хранилище.</numerusform>
            <numerusform>%n сохранённых заметок перенесено в новое хранилище.</numerusform>
        </translation>
    </message>
    <message>
        <source>The notes store was damaged. It is kept, unchanged, as

%1

%2</source>
        <translation>Хранилище заметок было повреждено. Оно сохранено без изменений как

%1

%2</translation>
    </message>
    <message>
        <source>The notes store is damaged and could not be set right: %1

This note stays open so that its text is not lost.</source>
        <translation>Хранилище заметок повреждено, и исправить его не удалось: %1

Эта заметка остаётся открытой, чтобы её текст не потерялся.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Нет</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Вырезать</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>В&amp;ставить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>QtTrayService</name>
    <message>
        <source>This desktop has no system tray, so the note cannot be hidden there. It stays on the screen.</source>
        <translation>На этом рабочем столе нет области уведомлений, поэтому заметку нельзя туда спрятать. Она остаётся на экране.</translation>
    </message>
</context>
<context>
    <name>SavedNotesMenu</name>
    <message>
        <source>Are you sure you want to delete all notes?</source>
        <translation>Вы действительно хотите удалить все заметки?</translation>
    </message>
    <message>
        <source>The saved note could not be opened: %1</source>
        <translation>Не удалось открыть сохранённую заметку: %1</translation>
    </message>
    <message>
        <source>The saved notes could not be deleted: %1

They are all still in the list.</source>
        <translation>Не удалось удалить сохранённые заметки: %1

Они все по-прежнему в списке.</translation>
    </message>
    <message>
        <source>The saved note was deleted.</source>
        <translation>Сохранённая заметка удалена.</translation>
    </message>
    <message numerus="yes">
        <source>All %n saved notes were deleted.</source>
        <translation>
            <numerusform>Удалена %n сохранённая заметка.</numerusform>
            <numerusform>Удалены все %n сохранённые заметки.</numerusform>
            <numerusform>Удалены все %n сохранённых заметок.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>The note is back in Saved Notes.</source>
        <translation>Заметка снова в списке «Сохранённые заметки».</translation>
    </message>
    <message numerus="yes">
        <source>%n notes are back in Saved Notes.</source>
        <translation>
            <numerusform>%n заметка снова в списке «Сохранённые заметки».</numerusform>
            <numerusform>%n заметки снова в списке «Сохранённые заметки».</numerusform>
            <numerusform>%n заметок снова в списке «Сохранённые заметки».</numerusform>
        </translation>
    </message>
    <message>
        <source>Those notes are no longer kept, so they cannot come back.</source>
        <translation>Эти заметки больше не хранятся, поэтому вернуть их нельзя.</translation>
    </message>
    <message>
        <source>The deleted notes cannot come back: the list of saved notes would hold more than %1 notes. Delete the saved notes you no longer need, then bring them back by hand as the README says.</source>
        <translation>Удалённые заметки нельзя вернуть: в списке сохранённых заметок оказалось бы больше %1 заметок. Удалите ненужные сохранённые заметки, а затем верните эти вручную, как описано в README.</translation>
    </message>
    <message>
        <source>The deleted notes could not come back: %1

Their copy is still kept in the notes store.</source>
        <translation>Не удалось вернуть удалённые заметки: %1

Их копия по-прежнему хранится в хранилище заметок.</translation>
    </message>
</context>
<context>
    <name>StoreWait</name>
    <message>
        <source>The notes store is busy. Plinnet carries on as soon as it is free.</source>
        <translation>Хранилище заметок занято. Plinnet продолжит, как только оно освободится.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>
