<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ZoMainWindow</name>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quit</translation>
    </message>
</context>
</TS>
