<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Translations returned exactly as stored: spacing and line breaks, an empty text (which
     Qt reads as missing), one of two keys that share an English default, and a key of
     another module that uses the same lookup. -->
<TS version="2.1" language="fr">
<context>
    <name>Quendal</name>
    <message>
        <source>ModLocalisation.Text_Assistant_OutputDevices_DeviceName</source>
        <translation>  Nom du périphérique&#13;&#10; </translation>
    </message>
    <message>
        <source>ModLocalisation.Text_Out_MultiThruUsedIfBullet2</source>
        <translation></translation>
    </message>
    <message>
        <source>ModLocalisation.Text_Out_MonoMixer3</source>
        <translation>En général, la sortie intégrée.</translation>
    </message>
    <message>
        <source>ModLibraryColumns.kLibraryKind_ProtectedAACAudioFile</source>
        <translation>Fichier audio AAC protégé</translation>
    </message>
</context>
</TS>
