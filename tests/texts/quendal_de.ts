<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A translation that replaces exactly one text: every other text must keep its default. -->
<TS version="2.1" language="de">
<context>
    <name>Quendal</name>
    <message>
        <source>ModLocalisation.Text_Prefs_AutoGain</source>
        <translation>Automatische Verstärkung</translation>
    </message>
</context>
</TS>
