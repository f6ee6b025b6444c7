<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ZomTaskItemView</name>
    <message>
        <source>Converting is in progress, please don&apos;t start PowerPoint,
otherwise the conversion may fail.</source>
        <translation>Converting is in progress.
The status bar shows the progress and the time left.</translation>
    </message>
</context>
<context>
    <name>ZoUninstallPPTMsg</name>
    <message>
        <source>Veraz Avorava and  Presentation Recording are not supported as Microsoft PowerPoint is not installed, but it is still available to convert PPT file to video.</source>
        <translation>LibreOffice Impress was not found, so presentations cannot be converted, and Veraz Avorava and Presentation Recording are not available. Install the package libreoffice-impress and start the program again.</translation>
    </message>
</context>
<context>
    <name>preference</name>
    <message>
        <source>Show the prompt info of not installing PowerPoint</source>
        <translation>Show the notice when LibreOffice Impress is missing</translation>
    </message>
    <message>
        <source>Open Office SP1 Upgrade Prompt</source>
        <translation>Office 2007 SP1 upgrade prompt (not used on Linux)</translation>
    </message>
</context>
<context>
    <name>ZoProfilePropertyWidget</name>
    <message>
        <source>My Documents\My Music</source>
        <translation>Select Background Music</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>You need to upgrade the driver of the graphics card and install the latest AMD Media Codec Package.</source>
        <translation>The graphics card&apos;s video encoder is not available. Install its VA-API driver (package mesa-va-drivers).</translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <source>You need to upgrade the driver of the graphics card and install the latest AMD Media Codec Package.</source>
        <translation>The graphics card&apos;s video encoder is not available. Install its VA-API driver (package mesa-va-drivers).</translation>
    </message>
</context>
</TS>
