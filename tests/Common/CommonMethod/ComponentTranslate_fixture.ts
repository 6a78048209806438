<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>LiveViewFailed</source>
        <translation>Live-Ansicht fehlgeschlagen</translation>
    </message>
    <message>
        <source>NoTranslationElement</source>
    </message>
    <message>
        <source>Unfinished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AddingDeviceFailed</source>
        <translation>Ger&#xe4;t hinzuf&#252;gen fehlgeschlagen &amp; abgebrochen</translation>
    </message>
</context>
<context>
    <name>clientframework::CAlarmTab</name>
    <message numerus="yes">
        <source>%n alarms</source>
        <translation>
            <numerusform>%n Alarm</numerusform>
            <numerusform>%n Alarme</numerusform>
        </translation>
    </message>
    <message>
        <source>Shared</source>
        <translation>first file</translation>
    </message>
</context>
</TS>
