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
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Load selection</source>
        <translation>Load selection</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>Loads a selection saved earlier from a file.</translation>
    </message>
    <message>
        <source>Save selection</source>
        <translation>Save selection</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>Saves the current selection to a file, to load it again later.</translation>
    </message>
    <message>
        <source>Quick Selection</source>
        <translation>Quick Selection</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_QUICKBRUSH_HINT</source>
        <translation>Paint over an area: the selection grows to the parts of similar colour.</translation>
    </message>
    <message>
        <source>TIP_SelectEraser</source>
        <translation>Select Eraser</translation>
    </message>
    <message>
        <source>HELP_SelectEraser</source>
        <translation>Paint over a selected area to take its similar-coloured parts out of the selection.</translation>
    </message>
    <message>
        <source>Select Eraser</source>
        <translation>Select Eraser</translation>
    </message>
    <message>
        <source>Smudge Tool</source>
        <translation>Smudge Tool</translation>
    </message>
    <message>
        <source>Restore Brush</source>
        <translation>Restore Brush</translation>
    </message>
    <message>
        <source>BTN_COMPLEX_RESTOREBRUSH_HINT</source>
        <translation>Paint to bring back the original image where the result should not show.</translation>
    </message>
    <message>
        <source>WorkTextureTEXT</source>
        <translation>Fill the selection with a texture that follows the shading of the image.</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>WorkColorTEXT</source>
        <translation>Fill the selection with a plain colour that keeps the shading of the image.</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colorize</translation>
    </message>
    <message>
        <source>Repetition</source>
        <translation>Repetition</translation>
    </message>
    <message>
        <source>Reflection</source>
        <translation>Reflection</translation>
    </message>
    <message>
        <source>viewGridTEXT</source>
        <translation>Click a colour of the grid to take it.</translation>
    </message>
    <message>
        <source>frendlyColorTEXT</source>
        <translation>Click one of the colours that go with the current one to take it.</translation>
    </message>
    <message>
        <source>MonoColorBoxTEXT</source>
        <translation>The current colour. Double-click it to choose another one in the colour dialog.</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Deepness</source>
        <translation>Deepness</translation>
    </message>
    <message>
        <source>Warping</source>
        <translation>Warping</translation>
    </message>
    <message>
        <source>ButtonAllResetTEXT</source>
        <translation>Sets every parameter back to its default value.</translation>
    </message>
    <message>
        <source>Reset to Default Settings</source>
        <translation>Reset to Default Settings</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Error opening texture library</source>
        <translation>Error opening texture library</translation>
    </message>
</context>
</TS>
