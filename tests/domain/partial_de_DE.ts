<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A German translation that words one id only: the rest shows English beneath it. -->
<TS version="2.1" language="de_DE">
<context>
    <name>DefLanguages</name>
    <message>
        <source>LID_PC_60100_16</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
