<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>PluginErrorMessage</name>
    <message>
        <source>Installation</source>
        <translation>Installation</translation>
    </message>
    <message>
        <source>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</source>
        <translation>Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.</translation>
    </message>
</context>
<context>
    <name>ZipViewUiClass</name>
    <message>
        <source>Load user texture</source>
        <translation>Load user texture</translation>
    </message>
    <message>
        <source>Return to parameter panel</source>
        <translation>Return to parameter panel</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Rescan the folder</source>
        <translation>Rescan the folder</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>My textures</source>
        <translation>My textures</translation>
    </message>
    <message>
        <source>Folder not found. Perhaps it was deleted or renamed.</source>
        <translation>Folder not found. Perhaps it was deleted or renamed.</translation>
    </message>
</context>
<context>
    <name>TexturePrew</name>
    <message>
        <source>Image size must be not less 50x50 px.</source>
        <translation>Image size must be not less 50x50 px.</translation>
    </message>
</context>
</TS>
