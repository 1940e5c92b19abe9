<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Bitte ziehen Sie diese Datei in den Ordner Plugins von Photoshop oder Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Load user texture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My textures</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
